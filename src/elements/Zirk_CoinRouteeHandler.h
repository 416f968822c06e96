// The flights of collected items: a coin or a booster shape flies from a bubble to its
// counter on a curved three-point path (ThreePointFlight), trailed by a looping star flow,
// and the caller is called back when it arrives. Nothing here changes game state: the
// board's arrival raises the item's reward event.
//
// Shapes (index: the flight object of CreateCoin; CreateShape differs only for 0):
//   0 "CoinShape" (CreateShape: "BubbleGold"), 1 "RocketShape", 2 "BombShape",
//   3 "RainbowShape", 4 "JuiceCupShape", all below "addons/pembies/".
// An index outside 0 to 4 spawns nothing, with one log line.
//
// AnimationCoin: the coin at `from`, scale 1, flies through the midpoint + (0.05, -0.05, 0)
// to `to` in `pathSpeed` seconds (in-sine), goes back to its pool and then `callback(type)`
// runs; the star flow follows the same points in the same time. When no coin can be made
// the callback runs at once, so that an item's reward is never lost.
//
// AnimationStarFlow: "StarFlow" at point 0, scale 1, along the path in `Speed` seconds
// (in-sine); its particle set loops while it flies, then stops looping and goes back 4 s
// later so that the last particles fade. A flow without a particle set goes back at the end
// of its path.
//
// Install gives the scene-object tweens of the UI these forms of CreateShape and
// AnimationStarFlow. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "elements/ThreePointFlight.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"

namespace elements {

class Zirk_CoinRouteeHandler {
public:
    using Path = ThreePointFlight::Path;
    using Callback = std::function<void(std::int32_t bubbleType)>;

    Zirk_CoinRouteeHandler() = delete;

    static constexpr std::array<const char*, 5> ShapeUri = {
        "addons/pembies/CoinShape", "addons/pembies/RocketShape", "addons/pembies/BombShape",
        "addons/pembies/RainbowShape", "addons/pembies/JuiceCupShape"};
    static constexpr const char* kGoldShape = "addons/pembies/BubbleGold";
    static constexpr const char* kStarFlow = "addons/pembies/StarFlow";
    static constexpr engine::Vector3 kMiddleOffset{0.05f, -0.05f, 0};
    static constexpr float kStarFlowReturn = 4.0f;

    // The class-wide path of the coin flight, rewritten by every AnimationCoin.
    static inline Path Vector3ArrayPath{};

    static engine::SceneObject* CreateStarFlow(engine::SceneObject* parent2);
    static engine::SceneObject* CreateCoin(engine::SceneObject* parent2, std::int32_t shape);
    static engine::SceneObject* CreateShape(engine::SceneObject* parent2, std::int32_t shape);

    static void AnimationCoin(engine::SceneObject* parent2, std::int32_t shape, engine::Vector3 from,
                              engine::Vector3 to, float pathSpeed, std::int32_t bubbleType, Callback callback);
    // `IsSpeedBased` is accepted and changes nothing: `Speed` is the duration.
    static void AnimationStarFlow(const Path& path, float Speed, bool IsSpeedBased);

    static void Install();
};

}  // namespace elements
