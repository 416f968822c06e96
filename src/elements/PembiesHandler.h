// What the special-bubble handlers share: the small components on the pooled templates
// "addons/pembies/<name>" that draw a special bubble's extra look or play a short burst.
//
// - Create: an instance of the handler's template from the pools under a parent (none:
//   the scene root) at local position zero, no rotation, scale one; none when the pool
//   yields nothing. Callers check.
// - Child<T>: the set-up of a new instance finds each named child (a name or a child
//   path) once and takes its component; a missing child or component leaves the field
//   empty. A pooled instance keeps what it found through every reuse.
// - Play: a play operation starts its routine through RoutineToolX::X_StartBoostRoutine
//   on the handler. The name only labels the error log: nothing is stopped, so a second
//   play runs beside the first.
// - Return: the handler's object goes back to its pool, but only while the handle taken
//   when the routine started still reads it: an instance that went back by another path,
//   or was handed out again, is left alone.
// - Required: a child an operation cannot do without; when the template lacks it, the
//   content error is logged as "<object name>: no child <path>" and the operation does
//   nothing.
// - SetSprite: a look's sprite shows the named sprite with its aspect free, at the sprite's
//   native pixel size; the caller then sizes or scales the look.
// - CoBurst: the burst routine: its first step spawns the sub-effect at the scene root
//   (skipped when there is no factory or the pool yields none), puts it at the handler's
//   world position with the given scale for the first wait and gives it back to its pool;
//   then the last wait, then the return.
//
// Main thread only.
#pragma once

#include <string_view>

#include "assets/TemplatePoolExtensions.h"
#include "engine/Component.h"
#include "engine/PooledRef.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "engine/UiSprite.h"
#include "engine/UiSpriteAnimation.h"
#include "foundation/GCOptimize.h"
#include "ui/tools/M5UIPrefs.h"

class PembiesHandler {
public:
    PembiesHandler() = delete;

    template <class T>
    static T* Create(engine::SceneObject* parent, std::string_view templatePath) {
        return TemplatePoolExtensions::Spawn<T>(parent, templatePath, {0, 0, 0});
    }

    // The component T of the child of `host` at `path` (a name or a child path); none
    // when the child or its component is missing.
    template <class T>
    static T* Child(engine::Component& host, std::string_view path) {
        engine::SceneObject* child = M5UIPrefs::GO_FindCall_X(&host.sceneObject(), path);
        return child ? GCOptimize::X_GetComponent<T>(child) : nullptr;
    }

    static void Play(engine::Component& handler, const char* routineName, engine::Routine routine);

    // The component `ref` found at `path`; none, with the content error logged, when the
    // template lacks it.
    template <class T>
    static T* Required(const engine::Ref<T>& ref, const engine::Component& handler, std::string_view path) {
        T* found = ref.Get();
        if (!found) ReportMissing(handler, path);
        return found;
    }

    // The sprite shows `name`, aspect free, at its native pixel size.
    static void SetSprite(engine::UiSprite& sprite, std::string_view name);
    // The same for the required child sprite at `path`.
    static void SetSprite(const engine::Ref<engine::UiSprite>& sprite, const engine::Component& handler,
                          std::string_view path, std::string_view name);
    // A sprite-frame animation back to its first frame and playing; nothing for none.
    static void Restart(engine::UiSpriteAnimation* animation);

    // The handler's object back to its pool, while `self` still reads it.
    template <class T>
    static void Return(const engine::PooledRef<T>& self) {
        if (T* handler = self.Get()) TemplatePoolExtensions::GreenRecycle(&handler->sceneObject());
    }

    // A sub-effect's factory: an instance under the parent (none: the scene root), or none.
    using SubEffectFactory = engine::SceneObject* (*)(engine::SceneObject* parent2);

    // The burst of `handler` with the sub-effect of `spawn` (may be none) scaled by `scale`.
    template <class T>
    static engine::Routine CoBurst(T& handler, SubEffectFactory spawn, float scale,
                                   const engine::WaitForSeconds& effectWait, const engine::WaitForSeconds& lastWait) {
        const engine::PooledRef<T> self(&handler);
        co_await CoSubEffect(handler.sceneObject(), spawn ? spawn(nullptr) : nullptr, scale, effectWait);
        co_await lastWait;
        Return(self);
    }

private:
    static void ReportMissing(const engine::Component& handler, std::string_view path);

    // The sub-effect's part of a burst: placed, shown for `wait`, back to its pool.
    static engine::Routine CoSubEffect(engine::SceneObject& handler, engine::SceneObject* effect, float scale,
                                       const engine::WaitForSeconds& wait);
};
