// libFuzzer harness of the two readers of tab-separated text tables: any bytes read as a
// localization text table twice (over itself, as the zone file lies over the English one)
// into a sorted text array and looked up, and parsed by the byte reader, whose cells must
// stay inside the buffer. Built only by the "fuzz" preset:
//
//   cmake --preset fuzz && cmake --build --preset fuzz
//   build/fuzz/text_table_fuzz -max_total_time=60 build/fuzz/text-corpus
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/TextArray.h"
#include "masterdata/LuaToMBParser.h"

namespace {

class Bounds : public LuaToMB::Parser {
public:
    std::uint8_t* begin = nullptr;
    std::uint8_t* end = nullptr;
    void AppendText(std::uint8_t* p, std::uint8_t* e) override {
        if (p < begin || e > end || e < p) std::abort();
        MakeNewline(p, static_cast<int>(e - p));
    }
    void AppendLine() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Plumo::TextInfoArray array = Plumo::TextArray::LoadTextArray(text, text);
    for (std::size_t i = 1; i < array.size(); ++i)
        if (Plumo::TextArray::LCompare(array[i - 1].name, array[i].name) >= 0) std::abort();
    (void)Plumo::TextArray::Find(&array, "ui.start");
    std::vector<std::uint8_t> copy(data, data + size);
    Bounds bounds;
    bounds.begin = copy.data();
    bounds.end = copy.data() + copy.size();
    bounds.Parse(bounds.begin, bounds.end);
    return 0;
}
