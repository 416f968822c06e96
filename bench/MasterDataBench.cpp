// Cost of loading a master-data table: 20,000 rows of 8 integer columns decoded, parsed
// and built into typed rows (RawTable::LoadConfig and MBContext), against a plain split of
// the same bytes into std::string cells converted with std::stoi (the baseline). Both
// report seconds per row ("per_row"); their ratio is the loader's cost against the split.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "assets/RawAsset.h"
#include "foundation/MBDefineInt.h"
#include "masterdata/MBContext.h"
#include "masterdata/MBLoadAssistor.h"
#include "masterdata/RawTable.h"

namespace {

// Generates one tab-separated text and turns it into typed rows in two ways. The baseline walks
// the characters itself and converts each finished line. The loader case wraps the same bytes in
// an asset, parses them into a RawTable and lets MBContext build the rows through LoadBenchRow.
// Both finish in PerRow, so their figures compare directly.
constexpr int kRows = 20000;
constexpr int kColumns = 8;

const std::string& TableText() {
    static const std::string text = [] {
        std::string t = "id\ta\tb\tc\td\te\tf\tg\n";
        for (int i = 0; i < kRows; ++i) {
            t += std::to_string(100000 + i);
            // Column c stays between 0 and c * 1000 + 6, and the largest product fits an int. Row
            // 0 starts 100000, 1, 730: 104729 % 1007 is 1 and 209458 % 2007 is 730.
            for (int c = 1; c < kColumns; ++c) t += "\t" + std::to_string((i * 7919 + c * 104729) % (c * 1000 + 7));
            t += "\n";
        }
        return t;
    }();
    return text;
}

class TextAsset : public Plumo::RawAsset {
public:
    std::string name() override { return "mb/bench"; }
    // Points straight into the static text, which is built once and not changed afterwards, so the
    // pointer holds for as long as the benchmarks run.
    const std::uint8_t* bytep() override { return reinterpret_cast<const std::uint8_t*>(TableText().data()); }
    std::int32_t byteCount() override { return static_cast<std::int32_t>(TableText().size()); }
};

class BenchRow : public Plumo::MBDefineInt<BenchRow> {
public:
    std::int32_t a = 0, b = 0, c = 0, d = 0, e = 0, f = 0, g = 0;
};

// The indices follow the order of info.mapping in BM_MasterDataLoad, where id comes last, and not
// the order of the text, where id comes first. A change to one list needs the same change in the
// other.
std::unique_ptr<Plumo::MBLine> LoadBenchRow(Plumo::MBContext& data) {
    auto row = std::make_unique<BenchRow>();
    row->a = data.GetInt32(0);
    row->b = data.GetInt32(1);
    row->c = data.GetInt32(2);
    row->d = data.GetInt32(3);
    row->e = data.GetInt32(4);
    row->f = data.GetInt32(5);
    row->g = data.GetInt32(6);
    row->id = data.GetInt32(7);
    return row;
}

void PerRow(benchmark::State& state) {
    // The rate counts the rows of all iterations and is then inverted: 10 iterations in 0.2 s are
    // 1,000,000 rows per second, reported as 1 microsecond per row.
    state.counters["per_row"] = benchmark::Counter(
        static_cast<double>(kRows), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

struct PlainRow {
    std::int32_t id, a, b, c, d, e, f, g;
};

void BM_Baseline_SplitStoi(benchmark::State& state) {
    const std::string& text = TableText();
    for (auto _ : state) {
        std::vector<PlainRow> rows;
        rows.reserve(kRows);
        std::vector<std::string> cells;
        cells.reserve(kColumns);
        std::string cell;
        bool title = true;
        for (const char ch : text) {
            if (ch == '\t') {
                cells.push_back(std::move(cell));
                // A moved-from string has an unspecified value, so it is cleared before the next
                // cell is gathered.
                cell.clear();
            } else if (ch == '\n') {
                cells.push_back(std::move(cell));
                cell.clear();
                // The title line is skipped because std::stoi throws on a cell such as "id". Every
                // line of the text ends in a newline, so no row is left over after the loop.
                if (!title && cells.size() == kColumns)
                    rows.push_back(PlainRow{std::stoi(cells[0]), std::stoi(cells[1]), std::stoi(cells[2]),
                                            std::stoi(cells[3]), std::stoi(cells[4]), std::stoi(cells[5]),
                                            std::stoi(cells[6]), std::stoi(cells[7])});
                title = false;
                cells.clear();
            } else {
                cell += ch;
            }
        }
        benchmark::DoNotOptimize(rows.data());
        benchmark::ClobberMemory();
    }
    PerRow(state);
}
BENCHMARK(BM_Baseline_SplitStoi);

void BM_MasterDataLoad(benchmark::State& state) {
    Plumo::MBLoadAssistor::RawConfig config;
    // The fields are listed in the column order of the text's title line.
    for (const char* name : {"id", "a", "b", "c", "d", "e", "f", "g"}) config.fields.push_back({name, "int", 0, false});
    config.files = {"bench"};
    const Plumo::Excel::RawTable::Files files = {std::make_shared<TextAsset>()};
    Plumo::MBInfo info;
    info.name = "bench";
    info.mType = &typeid(BenchRow);
    info.mTable = &BenchRow::GetView();
    info.mapping = {"a", "b", "c", "d", "e", "f", "g", "id"};
    info.fnLoad = &LoadBenchRow;
    info.fnCopy = &Plumo::MBInfo::CopyRow<BenchRow>;
    for (auto _ : state) {
        // LoadEnter and LoadLeave bracket each load, so every iteration goes through the whole
        // sequence again.
        Plumo::MBContext::LoadEnter();
        Plumo::Excel::RawTable table;
        table.LoadConfig("mb/json/bench", config, files);
        Plumo::MBContext context;
        // The context keeps plain pointers, so info and table have to outlive it; table is
        // declared first and is therefore destroyed after it.
        context.info = &info;
        context.table = &table;
        context.Load();
        Plumo::MBContext::LoadLeave();
        benchmark::DoNotOptimize(BenchRow::Count());
    }
    // Every iteration loads the same 20,000 distinct ids, 100000 to 119999, so another count means
    // that rows were lost or piled up across loads.
    if (BenchRow::Count() != kRows) state.SkipWithError("wrong row count");
    PerRow(state);
}
BENCHMARK(BM_MasterDataLoad);

}  // namespace
