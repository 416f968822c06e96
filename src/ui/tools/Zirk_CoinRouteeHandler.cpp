/*
 * Forwards the two flight calls to one shared pair of installed functions; while a slot is empty,
 * the call yields no object or does nothing.
 */
#include "ui/tools/Zirk_CoinRouteeHandler.h"

#include <utility>


namespace {

struct Hooks {
    Zirk_CoinRouteeHandler::CreateShapeHook createShape;
    Zirk_CoinRouteeHandler::StarFlowHook starFlow;
};

// Built on first use, so a SetHooks call made during static initialisation still finds the pair
// constructed.
Hooks& H() {
    static Hooks hooks;
    return hooks;
}

}  // namespace

engine::SceneObject* Zirk_CoinRouteeHandler::CreateShape(engine::SceneObject* parent, std::int32_t shape) {
    return H().createShape ? H().createShape(parent, shape) : nullptr;
}

void Zirk_CoinRouteeHandler::AnimationStarFlow(const Path& path, float duration, bool speedBased) {
    if (H().starFlow) H().starFlow(path, duration, speedBased);
}

void Zirk_CoinRouteeHandler::SetHooks(CreateShapeHook createShape, StarFlowHook starFlow) {
    H().createShape = std::move(createShape);
    H().starFlow = std::move(starFlow);
}
