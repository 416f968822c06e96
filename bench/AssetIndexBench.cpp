// The asset name index: building it over 35,000 names in 20 packages, and 1,000,000
// look-ups, each against a plain std::unordered_map of lower-cased names in the same run.
// The counter "ratio" of a case is its time per iteration over the baseline's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "assets/AssetBundleManager.h"
#include "assets/PkgFunctions.h"
#include "engine/Runtime.h"
#include "platform/Jux3Writer.h"
#include "ScratchRoots.h"

namespace {

// Writes a set of packages to a scratch directory once, then times building and querying the asset
// index against a plain hash map over the same names. Every benchmark fetches the shared content
// before its timed loop, so writing the packages is never measured. The baselines leave their time
// per iteration in two globals, which the index cases divide by, so each baseline has to run
// before its partner.
constexpr int kPackages = 20;
constexpr int kNames = 35000;
constexpr int kLookups = 1000000;

// The running number keeps each name unique while the folders repeat: 100 gives
// Data/Level3/Entry_100, since 100 % 97 is 3.
std::string NameOf(int i) { return "Data/Level" + std::to_string(i % 97) + "/Entry_" + std::to_string(i); }

std::string Lower(std::string s) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// 20 packages of 1,750 names each in the update directory of a scratch data path.
struct Content {
    bench::ScratchRoots roots{"tarvel-bench-index"};
    std::vector<std::string> names;
    std::vector<std::string> probes;  // mixed case, every fifth one absent

    Content() {
        for (int p = 0; p < kPackages; ++p) {
            jux::Jux3Writer writer;
            // Deals the names out in turn: package 3 gets 3, 23, 43 and so on up to 34983. The
            // entries are empty because only their names matter here.
            for (int i = p; i < kNames; i += kPackages) {
                writer.Add(NameOf(i), 0, jux::Jux3Storage::Stored, "");
            }
            // The temporary stream closes at the end of this statement, so each package is
            // complete on disk before roots.Use() is called.
            std::ofstream(roots.update() / ("p" + std::to_string(p) + ".jux3"), std::ios::binary) << writer.Build();
        }
        for (int i = 0; i < kNames; ++i) names.push_back(NameOf(i));
        for (int i = 0; i < 4096; ++i) {
            // 7919 shares no factor with 35,000, so the present probes are all different names,
            // scattered over the packages. Probe 5 is name 4595 in lower case, because 5 is odd;
            // probe 4 is an absent name.
            std::string probe = (i % 5 == 4) ? "Data/Missing/" + std::to_string(i) : NameOf((i * 7919) % kNames);
            if (i % 2) probe = Lower(probe);
            probes.push_back(probe);
        }
        roots.Use();
    }
};

// Built on the first call and kept until the program ends, so all cases share one set of packages.
Content& TheContent() {
    static Content content;
    return content;
}

// Zero until the baseline has run; Report() then gives a ratio of 0 instead of dividing by it.
double gBuildBaseline = 0;
double gLookupBaseline = 0;

void Report(benchmark::State& state, double seconds, double baseline) {
    state.counters["ratio"] = baseline > 0 ? seconds / baseline : 0;
}

void BM_Build_Baseline(benchmark::State& state) {
    Content& c = TheContent();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::unordered_map<std::string, int> map;
        for (int p = 0; p < kPackages; ++p)
            for (int i = p; i < kNames; i += kPackages) map.emplace(Lower(c.names[static_cast<std::size_t>(i)]), i);
        benchmark::DoNotOptimize(map.size());
        // Read before the map goes out of scope, so freeing its nodes is not part of the total.
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    gBuildBaseline = total / static_cast<double>(state.iterations());
    Report(state, gBuildBaseline, gBuildBaseline);
}

void BM_Build_Index(benchmark::State& state) {
    TheContent();
    engine::Runtime runtime;  // the index is built while playing
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Plumo::AssetBundleManager::Init();
        benchmark::DoNotOptimize(Plumo::AssetBundleManager::mPkgAssetInfosDic());
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        // Undoes Init() before the next pass. It is outside the hand-kept total and, through the
        // pause, outside the library's timer too.
        Plumo::AssetBundleManager::Free();
        state.ResumeTiming();
    }
    Report(state, total / static_cast<double>(state.iterations()), gBuildBaseline);
}

void BM_Lookup_Baseline(benchmark::State& state) {
    Content& c = TheContent();
    std::unordered_map<std::string, int> map;
    for (int i = 0; i < kNames; ++i) map.emplace(Lower(c.names[static_cast<std::size_t>(i)]), i);
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::size_t found = 0;
        // Lower-casing is timed on purpose as part of a look-up. The mask wraps the index because
        // there are 4096 probes, a power of two; a million look-ups make 244 full rounds and 576
        // more.
        for (int i = 0; i < kLookups; ++i) found += map.count(Lower(c.probes[static_cast<std::size_t>(i) & 4095]));
        benchmark::DoNotOptimize(found);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    gLookupBaseline = total / static_cast<double>(state.iterations());
    Report(state, gLookupBaseline, gLookupBaseline);
}

void BM_Lookup_Index(benchmark::State& state) {
    Content& c = TheContent();
    engine::Runtime runtime;
    Plumo::AssetBundleManager::Init();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::size_t found = 0;
        for (int i = 0; i < kLookups; ++i)
            found += Plumo::AssetBundleManager::Exists(c.probes[static_cast<std::size_t>(i) & 4095]);
        benchmark::DoNotOptimize(found);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    Plumo::AssetBundleManager::Free();
    Report(state, total / static_cast<double>(state.iterations()), gLookupBaseline);
}

}  // namespace

// Cases run in the order they are registered, so each baseline stands before the case that divides
// by it.
BENCHMARK(BM_Build_Baseline)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Build_Index)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Lookup_Baseline)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Lookup_Index)->Unit(benchmark::kMillisecond)->Iterations(3);
