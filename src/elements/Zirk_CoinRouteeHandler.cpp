/*
 * Spawns pooled flight objects, sends them along a path and returns them to the pool when their
 * sequence ends. AnimationCoin writes the shared path, flies the coin over it and then passes the
 * same path to AnimationStarFlow for the trail. The end callbacks hold pooled references, so an
 * object recycled in the meantime is not touched. Install hands two of these functions to the
 * global class of the same name.
 */
#include "elements/Zirk_CoinRouteeHandler.h"

#include <utility>

#include "assets/TemplatePoolExtensions.h"
#include "board/FlowParticleHandler.h"
#include "engine/PooledRef.h"
#include "foundation/log/FWDebugUtil.h"
#include "ui/tools/Zirk_CoinRouteeHandler.h"

namespace elements {

namespace {

// The template of `shape`; none, with one log line, outside the table.
const char* ShapeTemplate(std::int32_t shape, const char* what) {
    if (shape >= 0 && shape < static_cast<std::int32_t>(Zirk_CoinRouteeHandler::ShapeUri.size()))
        return Zirk_CoinRouteeHandler::ShapeUri[static_cast<std::size_t>(shape)];
    FWDebugUtil::Log("[Zirk_CoinRouteeHandler] {0}: no flight shape {1}", what, shape);
    return nullptr;
}

}  // namespace

engine::SceneObject* Zirk_CoinRouteeHandler::CreateStarFlow(engine::SceneObject* parent2) {
    return TemplatePoolExtensions::SpawnSceneObject(parent2, kStarFlow);
}

engine::SceneObject* Zirk_CoinRouteeHandler::CreateCoin(engine::SceneObject* parent2, std::int32_t shape) {
    const char* name = ShapeTemplate(shape, "CreateCoin");
    return name ? TemplatePoolExtensions::SpawnSceneObject(parent2, name) : nullptr;
}

engine::SceneObject* Zirk_CoinRouteeHandler::CreateShape(engine::SceneObject* parent2, std::int32_t shape) {
    // Shape 0 is answered before the table lookup, so it never reaches the table's CoinShape; the
    // other indices share the table with CreateCoin.
    const char* name = shape == 0 ? kGoldShape : ShapeTemplate(shape, "CreateShape");
    return name ? TemplatePoolExtensions::SpawnSceneObject(parent2, name) : nullptr;
}

void Zirk_CoinRouteeHandler::AnimationCoin(engine::SceneObject* parent2, std::int32_t shape, engine::Vector3 from,
                                           engine::Vector3 to, float pathSpeed, std::int32_t bubbleType,
                                           Callback callback) {
    engine::SceneObject* coin = CreateCoin(parent2, shape);
    if (!coin) {
        // The callback is still whole here, as it is moved only into the sequence below. This
        // early return also skips the star flow.
        if (callback) callback(bubbleType);
        return;
    }
    ThreePointFlight::SetPoints(Vector3ArrayPath, from, to, kMiddleOffset);
    engine::Sequence* sequence = ThreePointFlight::Start(*coin, Vector3ArrayPath, pathSpeed, engine::Ease::InSine, 1);
    const engine::PooledRef<engine::SceneObject> held(coin);
    // Appended after the flight, so it runs on arrival. The recycle depends on the held coin but
    // the callback does not, so the caller is told even when the coin was taken back early.
    sequence->AppendCallback([held, bubbleType, callback = std::move(callback)] {
        // A coin taken back by another path (or handed out again) is left to its new use.
        if (engine::SceneObject* c = held.Get()) TemplatePoolExtensions::GreenRecycle(c);
        if (callback) callback(bubbleType);
    });
    AnimationStarFlow(Vector3ArrayPath, pathSpeed, true);
}

void Zirk_CoinRouteeHandler::AnimationStarFlow(const Path& path, float Speed, bool /*IsSpeedBased*/) {
    engine::SceneObject* flow = CreateStarFlow(nullptr);
    if (!flow) return;
    engine::Sequence* sequence = ThreePointFlight::Start(*flow, path, Speed, engine::Ease::InSine, 1);
    if (FlowParticleHandler* particles = flow->GetComponent<FlowParticleHandler>()) {
        particles->SetLoop(true);
        particles->Play();
    }
    const engine::PooledRef<engine::SceneObject> held(flow);
    sequence->AppendCallback([held] {
        engine::SceneObject* f = held.Get();
        if (!f) return;
        // Looked up again through the held object, so the particle set is reached only while the
        // object is still in this use.
        if (FlowParticleHandler* particles = f->GetComponent<FlowParticleHandler>()) {
            particles->SetLoop(false);
            particles->DeadToGreenRecycle(kStarFlowReturn);
        } else {
            TemplatePoolExtensions::GreenRecycle(f);
        }
    });
}

// The leading :: picks the global class; without it the name would mean this class, which has no
// SetHooks.
void Zirk_CoinRouteeHandler::Install() {
    ::Zirk_CoinRouteeHandler::SetHooks(&CreateShape, &AnimationStarFlow);
}

}  // namespace elements
