/*
 * Holds the non-template half of the helpers the special-bubble handlers share: starting a
 * routine, dressing a sprite, restarting an animation and showing a sub-effect. CoBurst awaits
 * CoSubEffect with an effect it has already spawned, or null.
 */
#include "elements/PembiesHandler.h"

#include <string>

#include "assets/RoutineToolX.h"
#include "foundation/log/FWDebugUtil.h"

void PembiesHandler::Play(engine::Component& handler, const char* routineName, engine::Routine routine) {
    RoutineToolX::X_StartBoostRoutine(&handler, routineName, std::move(routine));
}

void PembiesHandler::SetSprite(engine::UiSprite& sprite, std::string_view name) {
    // The name goes first, because the native size applied last belongs to the sprite shown at
    // that moment.
    sprite.SetSpriteName(std::string(name));
    sprite.SetAspect(engine::UiAspect::Free);
    sprite.MakePixelPerfect();
}

void PembiesHandler::SetSprite(const engine::Ref<engine::UiSprite>& sprite, const engine::Component& handler,
                               std::string_view path, std::string_view name) {
    if (engine::UiSprite* s = Required(sprite, handler, path)) SetSprite(*s, name);
}

void PembiesHandler::Restart(engine::UiSpriteAnimation* animation) {
    if (!animation) return;
    animation->ResetToBeginning();
    animation->Play();
}

void PembiesHandler::ReportMissing(const engine::Component& handler, std::string_view path) {
    FWDebugUtil::LogError("{0}: no child {1}", handler.sceneObject().name(), std::string(path));
}

engine::Routine PembiesHandler::CoSubEffect(engine::SceneObject& handler, engine::SceneObject* effect, float scale,
                                            const engine::WaitForSeconds& wait) {
    // Ending here skips the effect's wait as well: a burst with waits of 0.6 s and 0.2 s then
    // lasts 0.2 s, not 0.8 s.
    if (!effect) co_return;
    const engine::PooledRef<engine::SceneObject> held(effect);
    effect->transform().SetPosition(handler.transform().position());
    effect->transform().SetLocalScale({scale, scale, scale});
    co_await wait;
    if (engine::SceneObject* e = held.Get()) TemplatePoolExtensions::GreenRecycle(e);
}
