// Reading 1,000 raw entries of a package through data requests (the start-up budget, both
// load threads, frames run until every request is done), against LoadRaw of the same
// entries on the main thread, in the same run. The counter "ratio" of a case is its time
// per iteration over the baseline's; the target for the requests is at most 1.5.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/shell/GameGlobal.h"
#include "assets/AssetBundleManager.h"
#include "assets/AssetBundleWorker.h"
#include "assets/Request.h"
#include "engine/Runtime.h"
#include "platform/Jux3Writer.h"
#include "ScratchRoots.h"

namespace {

constexpr int kEntries = 1000;

std::string NameOf(int i) { return "data/entry_" + std::to_string(i); }

// One package of 1,000 deflated entries of 16 KiB in the update directory of a scratch
// data path.
struct Content {
    bench::ScratchRoots roots{"tarvel-bench-async"};

    Content() {
        jux::Jux3Writer writer;
        for (int i = 0; i < kEntries; ++i) {
            std::string content;
            for (int line = 0; content.size() < 16384; ++line)
                content += "row " + std::to_string(line) + ", entry " + std::to_string(i) + ", value " +
                           std::to_string((line * 7919 + i) % 100003) + "\n";
            writer.Add(NameOf(i), 0, jux::Jux3Storage::Deflated, content);
        }
        std::ofstream(roots.update() / "bench.jux3", std::ios::binary) << writer.Build();
        roots.Use();
    }
};

Content& TheContent() {
    static Content content;
    return content;
}

double gBaseline = 0;

void BM_ReadRaw_MainThread(benchmark::State& state) {
    TheContent();
    engine::Runtime runtime;
    Plumo::AssetBundleManager::Init();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::int64_t bytes = 0;
        for (int i = 0; i < kEntries; ++i) {
            Plumo::RawData raw = Plumo::AssetBundleManager::LoadRaw(NameOf(i));
            bytes += raw.byteCount();
            raw.Dispose();
        }
        benchmark::DoNotOptimize(bytes);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    Plumo::AssetBundleManager::Free();
    gBaseline = total / static_cast<double>(state.iterations());
    state.counters["ratio"] = 1.0;
}

void BM_ReadRaw_DataRequests(benchmark::State& state) {
    TheContent();
    engine::Runtime runtime;
    GameGlobal::IsAppStarted = false;  // the start-up budget
    Plumo::AssetBundleManager::Init();
    Plumo::AssetBundleWorker::Init();
    Plumo::AssetBundleWorker::EnableWork2(true);
    runtime.RunFrame();
    double total = 0;
    std::int64_t frames = 0;
    std::vector<Plumo::RequestHandle> requests;
    requests.reserve(kEntries);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kEntries; ++i) requests.push_back(Plumo::AssetBundleManager::LoadAsync(NameOf(i)));
        std::int64_t bytes = 0;
        for (std::size_t done = 0; done < requests.size(); ++frames) {
            runtime.RunFrame();
            while (done < requests.size() && requests[done].IsDone()) {
                bytes += requests[done]->data().raw()->byteCount();
                ++done;
            }
        }
        benchmark::DoNotOptimize(bytes);
        requests.clear();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    runtime.Quit();
    Plumo::AssetBundleManager::Free();
    state.counters["ratio"] = gBaseline > 0 ? total / static_cast<double>(state.iterations()) / gBaseline : 0;
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_ReadRaw_MainThread)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ReadRaw_DataRequests)->Unit(benchmark::kMillisecond)->Iterations(10);
