// Cost of the UTF-8 decoder: 1 MB of mixed-script text decoded to UTF-16, against a plain
// byte-copy loop over the same text (the baseline). Both report seconds per source byte
// ("per_byte"), so their ratio is the decoder's cost in byte copies.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/UTF8.h"

namespace {

constexpr std::size_t kTextBytes = 1 << 20;

// Lines in several scripts, so the text mixes ASCII runs with two-, three- and four-byte
// characters the way localized tables do.
const std::vector<std::uint8_t>& MixedText() {
    static const std::vector<std::uint8_t> text = [] {
        const char* const lines[] = {
            "level_001\tClear the board in 20 moves!\n",
            "shop_title\tBoutique : pièces, étoiles et bonus spéciaux\n",
            "farm_tip\tСоберите урожай и продайте сок на рынке\n",
            "greeting\tΚαλώς ήρθατε στη φάρμα\n",
            "task_daily\t每日任务：消除五十个泡泡\n",
            "boss_intro\tボスが現れた！泡を当てて倒そう\n",
            "reward\t🎁 Bonus x3 🍓🍋🍇 ⭐⭐⭐\n",
            "notice\tمرحبا بك في المزرعة\n",
        };
        std::vector<std::uint8_t> bytes;
        bytes.reserve(kTextBytes + 256);
        for (std::size_t i = 0; bytes.size() < kTextBytes; ++i) {
            const std::string line = lines[i % (sizeof lines / sizeof lines[0])];
            if (bytes.size() + line.size() > kTextBytes) break;  // whole lines only
            bytes.insert(bytes.end(), line.begin(), line.end());
        }
        bytes.resize(kTextBytes, '\n');
        return bytes;
    }();
    return text;
}

void PerByte(benchmark::State& state, std::size_t bytes) {
    state.counters["per_byte"] = benchmark::Counter(
        static_cast<double>(bytes), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Baseline_ByteCopy(benchmark::State& state) {
    const auto& text = MixedText();
    std::vector<std::uint8_t> copy(text.size());
    for (auto _ : state) {
        const std::uint8_t* src = text.data();
        std::uint8_t* dst = copy.data();
        for (std::size_t i = 0, n = text.size(); i < n; ++i) dst[i] = src[i];
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    PerByte(state, text.size());
}
BENCHMARK(BM_Baseline_ByteCopy);

void BM_Utf8_DecodeMixed(benchmark::State& state) {
    const auto& text = MixedText();
    std::vector<char16_t> units(text.size());
    const int count = static_cast<int>(text.size());
    int written = 0;
    for (auto _ : state) {
        written = Plumo::UTF8::Decode(units.data(), count, text.data(), count);
        benchmark::DoNotOptimize(written);
        benchmark::ClobberMemory();
    }
    if (written == 0) state.SkipWithError("the text did not decode");
    PerByte(state, text.size());
}
BENCHMARK(BM_Utf8_DecodeMixed);

}  // namespace
