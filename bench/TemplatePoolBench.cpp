// Cost of reusing a pooled instance against a fresh copy: 1,000 cycles of spawning a small
// template through the objects pool and recycling it, against instantiating the same
// template and destroying the copy at once (the baseline). BM_TemplatePool_ReuseRatio runs
// both in every iteration and reports "reuse_ratio" (reuse / fresh copy) and the
// baseline's nanoseconds per cycle.
#include <benchmark/benchmark.h>

#include <fstream>

#include "AlternateRuns.h"
#include "ScratchRoots.h"
#include "assets/AssetBundleManager.h"
#include "assets/TemplateManager.h"
#include "assets/TemplatePoolExtensions.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"

namespace {

constexpr int kCycles = 1000;

constexpr const char* kTemplate = R"({"name": "spark", "children": [
    {"name": "glow", "position": [1, 0]}, {"name": "core", "children": [{"name": "dot"}]}]})";

void BM_TemplatePool_ReuseRatio(benchmark::State& state) {
    bench::ScratchRoots roots("template-pool-bench");
    std::filesystem::create_directories(roots.root / "content" / "Resources" / "tpl");
    std::ofstream(roots.root / "content" / "Resources" / "tpl" / "spark.tpl") << kTemplate;
    roots.Use();
    engine::Runtime runtime;
    Plumo::AssetBundleManager::Reset();
    Plumo::AssetBundleManager::Init();
    TemplateManager::Init();
    auto* tpl = Plumo::AssetBundleManager::Load<engine::Template>("tpl/spark");
    engine::SceneObject* parent = engine::SceneObject::Create("parent");
    if (!tpl || !TemplatePoolExtensions::SpawnSceneObject(parent, "tpl/spark")) {
        state.SkipWithError("the template does not load");
        return;
    }
    const auto seconds = benchsupport::Alternate(
        state, {[&] {
                    for (int i = 0; i < kCycles; ++i) {
                        engine::SceneObject* object = TemplatePoolExtensions::SpawnSceneObject(parent, "tpl/spark");
                        if (!object) return false;
                        TemplatePoolExtensions::GreenRecycle(object);
                    }
                    return true;
                },
                [&] {
                    for (int i = 0; i < kCycles; ++i) {
                        engine::SceneObject* object = tpl->Instantiate(parent);
                        if (!object) return false;
                        engine::Object::DestroyImmediate(object);
                    }
                    return true;
                }});
    state.counters["reuse_ratio"] = seconds[0] / seconds[1];
    state.counters["fresh_ns"] = benchsupport::PerOperationNs(state, seconds[1], kCycles);
    engine::Object::DestroyImmediate(&TemplateManager::mInstance->sceneObject());
    Plumo::AssetBundleManager::Reset();
}
BENCHMARK(BM_TemplatePool_ReuseRatio)->Unit(benchmark::kMillisecond);

}  // namespace
