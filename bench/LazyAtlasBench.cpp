// Cost of the texture pool's lazy sweep (TickLazyAtlas) after a draw-call change, with 6,
// 50 and 200 lazy atlases over 100 textures, each drawn by one of 100 active draw calls
// (so nothing unloads and every iteration sweeps the same list), against a plain loop that
// puts the drawn textures in a std::unordered_set and tests each atlas's texture against it
// (the baseline). BM_LazyAtlas_SweepRatio runs both in every iteration and reports
// "sweep_ratio" (sweep / plain loop) and the baseline's nanoseconds per sweep.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "AlternateRuns.h"
#include "assets/AssetPoolManager.h"
#include "assets/AssetPool_Texture.h"
#include "engine/Assets.h"
#include "engine/Material.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/Texture2D.h"
#include "engine/UiAtlas.h"
#include "engine/UiDrawCalls.h"
#include "engine/UiPanel.h"
#include "engine/UiTexture.h"
#include "foundation/shell/GameGlobal.h"

namespace {

constexpr int kTextures = 100;

void BM_LazyAtlas_SweepRatio(benchmark::State& state) {
    const int atlasCount = static_cast<int>(state.range(0));
    engine::Runtime runtime;
    GameGlobal::IsEnableAtlasAutoUnload = true;
    AssetPoolManager::Init();
    AssetPool_Texture& pool = *AssetPoolManager::mTexturesPool;

    // 100 textures, each drawn by one texture widget: 100 active draw calls.
    std::vector<engine::Texture2D*> textures;
    engine::SceneObject* panel = engine::SceneObject::Create("panel");
    panel->AddComponent<engine::UiPanel>();
    for (int i = 0; i < kTextures; ++i) {
        textures.push_back(engine::Assets::Create<engine::Texture2D>(2, 2, engine::TextureFormat::RGBA32, false, false));
        auto* widget = engine::SceneObject::Create("t" + std::to_string(i), panel)->AddComponent<engine::UiTexture>();
        widget->SetMainTexture(textures.back());
    }
    runtime.RunFrame();
    // The lazy atlases, loaded: atlas i over texture i % 100.
    std::vector<engine::UiAtlas*> atlases;
    for (int i = 0; i < atlasCount; ++i) {
        auto* atlas = engine::UiAtlas::Load(R"({"lazy": true, "material": "m", "sprites": {}})",
                                            "lazy" + std::to_string(i), {});
        auto* material = engine::Assets::Create<engine::Material>();
        material->SetMainTexture(textures[static_cast<std::size_t>(i % kTextures)]);
        atlas->mWeakMaterial = material;
        pool.RegisterLazyAtlas(atlas);
        atlases.push_back(atlas);
    }
    if (engine::UiDrawCalls::activeList().size() != kTextures || pool.mAllWeakAtlas.size() != atlases.size()) {
        state.SkipWithError("the draw calls or the lazy list are not set up");
        return;
    }
    std::size_t drawn = 0;
    const auto seconds = benchsupport::Alternate(
        state, {[&] {
                    engine::UiDrawCalls::CountRefill();
                    const bool removed = pool.TickLazyAtlas();
                    return !removed && pool.mAllWeakAtlas.size() == atlases.size();
                },
                [&] {
                    std::unordered_set<const engine::Texture*> shown;
                    for (const engine::UiDrawCalls* drawCall : engine::UiDrawCalls::activeList())
                        if (const engine::Texture* t = drawCall->drawTexture.Get()) shown.insert(t);
                    for (const engine::UiAtlas* atlas : atlases) drawn += shown.count(atlas->GetTexture());
                    return true;
                }});
    benchmark::DoNotOptimize(drawn);
    state.counters["sweep_ratio"] = seconds[0] / seconds[1];
    state.counters["plain_ns"] = benchsupport::PerOperationNs(state, seconds[1], 1);
    engine::Object::DestroyImmediate(panel);
    engine::Object::DestroyImmediate(&AssetPoolManager::mInstance()->sceneObject());
    engine::Assets::DestroyAll();
}
BENCHMARK(BM_LazyAtlas_SweepRatio)->Arg(6)->Arg(50)->Arg(200);

}  // namespace
