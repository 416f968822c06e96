#include "ui/tools/Zirk_CoinRouteeHandler.h"

#include <utility>

#include "assets/TemplatePoolExtensions.h"

namespace {

struct Hooks {
    Zirk_CoinRouteeHandler::CreateShapeHook createShape;
    Zirk_CoinRouteeHandler::StarFlowHook starFlow;
};

Hooks& H() {
    static Hooks hooks;
    return hooks;
}

}  // namespace

engine::SceneObject* Zirk_CoinRouteeHandler::CreateShape(engine::SceneObject* parent, std::int32_t shape) {
    if (H().createShape) return H().createShape(parent, shape);
    if (shape < 0 || shape >= static_cast<std::int32_t>(ShapeUri.size())) return nullptr;
    return TemplatePoolExtensions::SpawnSceneObject(parent, ShapeUri[static_cast<std::size_t>(shape)]);
}

void Zirk_CoinRouteeHandler::AnimationStarFlow(const Path& path, float duration, bool speedBased) {
    if (H().starFlow) H().starFlow(path, duration, speedBased);
}

void Zirk_CoinRouteeHandler::SetHooks(CreateShapeHook createShape, StarFlowHook starFlow) {
    H().createShape = std::move(createShape);
    H().starFlow = std::move(starFlow);
}
