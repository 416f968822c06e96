// Warm sprite look-ups by name: TexturePackerSprite::GetSprite over a sheet of 500 sprites
// (names without duplicates, so the index is built once) against a plain
// std::unordered_map<std::string, const Sprite*>::find of the same names, alternating in
// every iteration. The counter "ratio" is the sheet's time over the map's.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "AlternateRuns.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "ui/widgets/TexturePackerSprite.h"

namespace {

constexpr int kSprites = 500;
constexpr int kLookups = 100000;

void BM_SpriteSheet_GetSprite(benchmark::State& state) {
    engine::Runtime runtime;
    auto* sheet = engine::SceneObject::Create("sheet")->AddComponent<TexturePackerSprite>();
    std::vector<TexturePackerSprite::SpritePtr> sprites;
    std::vector<std::string> names;
    std::unordered_map<std::string, const engine::Sprite*> map;
    for (int i = 0; i < kSprites; ++i) {
        auto s = std::make_shared<engine::Sprite>();
        s->name = "sprite_" + std::to_string(i * 37 % 1009) + "_frame";
        names.push_back(s->name);
        map.emplace(s->name, s.get());
        sprites.push_back(std::move(s));
    }
    sheet->SetSpriteList(std::move(sprites));
    const std::vector<double> seconds = benchsupport::Alternate(
        state, {[&] {
                    std::size_t found = 0;
                    for (int i = 0; i < kLookups; ++i) {
                        const auto it = map.find(names[static_cast<std::size_t>(i % kSprites)]);
                        found += it != map.end() && it->second;
                    }
                    benchmark::DoNotOptimize(found);
                    return found == kLookups;
                },
                [&] {
                    std::size_t found = 0;
                    for (int i = 0; i < kLookups; ++i)
                        found += sheet->GetSprite(names[static_cast<std::size_t>(i % kSprites)]) != nullptr;
                    benchmark::DoNotOptimize(found);
                    return found == kLookups;
                }});
    state.counters["map_ns"] = benchsupport::PerOperationNs(state, seconds[0], kLookups);
    state.counters["sheet_ns"] = benchsupport::PerOperationNs(state, seconds[1], kLookups);
    state.counters["ratio"] = seconds[0] > 0 ? seconds[1] / seconds[0] : 0;
}
BENCHMARK(BM_SpriteSheet_GetSprite)->Unit(benchmark::kMillisecond);

}  // namespace
