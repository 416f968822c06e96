#include "elements/PembiesHandler.h"

#include <string>

#include "assets/RoutineToolX.h"

void PembiesHandler::Play(engine::Component& handler, const char* routineName, engine::Routine routine) {
    RoutineToolX::X_StartBoostRoutine(&handler, routineName, std::move(routine));
}

engine::Routine PembiesHandler::CoSubEffect(engine::SceneObject& handler, engine::SceneObject* effect, float scale,
                                            const engine::WaitForSeconds& wait) {
    if (!effect) co_return;
    const engine::PooledRef<engine::SceneObject> held(effect);
    effect->transform().SetPosition(handler.transform().position());
    effect->transform().SetLocalScale({scale, scale, scale});
    co_await wait;
    if (engine::SceneObject* e = held.Get()) TemplatePoolExtensions::GreenRecycle(e);
}
