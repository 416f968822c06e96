// Warm text lookups of localization: Find("ui.<key>") over one file of 2,000 keys, already
// read, against std::unordered_map::find of the same identifiers in the same run. Both
// copy the found text out. The counter "ratio" of a case is its time per iteration over
// the baseline's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "ScratchRoots.h"
#include "app/GameApp.h"
#include "foundation/shell/GameAppHooks.h"
#include "assets/AssetBundleManager.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "masterdata/MBLocalization.h"
#include "platform/Jux3Writer.h"

namespace {

// Packs 2,000 generated texts into a scratch bundle, then times a million lookups per iteration,
// through an unordered_map in one case and through MBLocalization in the other. Both cases take
// their identifiers from the one shared Content and walk them in the same order. The map case
// leaves its time in gBaseline, and the localization case divides its own time by it.
constexpr int kKeys = 2000;
constexpr int kLookups = 1000000;

// 7 and the prime 10007 share no factor, so the 2,000 indices give 2,000 different keys: 1429
// gives key_10003 and 1430 wraps round to key_3.
std::string KeyOf(int i) { return "key_" + std::to_string(i * 7 % 10007); }
std::string TextOf(int i) { return "Text " + std::to_string(i); }

struct Content {
    bench::ScratchRoots roots{"tarvel-bench-l10n"};
    std::vector<std::string> ids;
    std::string file;

    Content() {
        for (int i = 0; i < kKeys; ++i) {
            file += KeyOf(i) + "\t" + TextOf(i) + "\n";
            ids.push_back("ui." + KeyOf(i));
        }
        jux::Jux3Writer writer;
        writer.Add("l10n-stable/en_us/text/ui", 0, jux::Jux3Storage::Stored, file);
        // The stream is a temporary, so the bundle is flushed and closed when this statement ends,
        // before the roots are put to use.
        std::ofstream(roots.update() / "l10n.jux3", std::ios::binary) << writer.Build();
        roots.Use();
    }
};

Content& TheContent() {
    static Content content;
    return content;
}

// Seconds per iteration of the map case. While it is 0, because that case has not run, the
// localization case reports a ratio of 0.
double gBaseline = 0;

void BM_Find_Baseline(benchmark::State& state) {
    Content& c = TheContent();
    std::unordered_map<std::string, std::string> map;
    for (int i = 0; i < kKeys; ++i) map.emplace(c.ids[static_cast<std::size_t>(i)], TextOf(i));
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::size_t length = 0;
        for (int i = 0; i < kLookups; ++i) {
            // Every id was put in the map above, so the iterator needs no check against end().
            // Each id is looked up 500 times per iteration.
            const auto it = map.find(c.ids[static_cast<std::size_t>(i % kKeys)]);
            std::string text = it->second;
            length += text.size();
        }
        benchmark::DoNotOptimize(length);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    gBaseline = total / static_cast<double>(state.iterations());
    state.counters["ratio"] = 1.0;
}

void BM_Find_Localization(benchmark::State& state) {
    // When this case runs alone, this call writes the bundle and sets the roots before the
    // managers below start.
    Content& c = TheContent();
    engine::Runtime runtime;
    GameAppHooks::Reset();
    Plumo::AssetBundleManager::Init();
    engine::SceneObject::Create("root")->AddComponent<GameApp>(GameChoose::Browse);
    MBLocalization::Init();
    benchmark::DoNotOptimize(MBLocalization::Find(c.ids[0]));  // warm: the file is read
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::size_t length = 0;
        for (int i = 0; i < kLookups; ++i) length += MBLocalization::Find(c.ids[static_cast<std::size_t>(i % kKeys)])->size();
        benchmark::DoNotOptimize(length);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    MBLocalization::Free();
    Plumo::AssetBundleManager::Free();
    // For example, 0.3 s over 3 iterations is 0.1 s each, and against a baseline of 0.05 s the
    // ratio is 2.
    state.counters["ratio"] = gBaseline > 0 ? total / static_cast<double>(state.iterations()) / gBaseline : 0;
}

}  // namespace

// Benchmarks run in the order they are registered by default, so the baseline has to stay above
// the case that divides by it.
BENCHMARK(BM_Find_Baseline)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Find_Localization)->Unit(benchmark::kMillisecond)->Iterations(3);
