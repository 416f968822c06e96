// The big flame (template "addons/pembies/BurningBigLava"; the burning cat of a dying
// creature, "addons/pembies/BurningCat", carries the same handler): the sprite animator of
// child "Fireball" is tilted by a random angle within +-10 degrees about the view axis,
// scaled to the bubbles' sprite scale and replays its default clip; the handler goes back
// to its pool 2 s after the play. Without "Fireball" nothing of its own shows, and the
// handler still goes back after 2 s.
#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "farm/animation/SpriteAnim.h"

class BurningBigHandler : public engine::Component {
public:
    static constexpr const char* kTypeName = "BurningBigHandler";
    static constexpr const char* kTemplate = "addons/pembies/BurningBigLava";
    static constexpr const char* kBurningCatTemplate = "addons/pembies/BurningCat";
    static constexpr const char* kFlameChild = "Fireball";
    static constexpr const char* kRoutineName = "CoStartAnimation";
    static constexpr float kMaxTilt = 10.0f;

    // Instances under `parent2` (none: the scene root); none when the pool yields none.
    static BurningBigHandler* Create(engine::SceneObject* parent2);
    static BurningBigHandler* CreateBurningCat(engine::SceneObject* parent2);

    void Play();

    // The flame's start, shared with the small flame: `flame` (may be none) tilted by a
    // random angle in [-maxTilt, maxTilt] degrees about the view axis, at `scale` on all
    // axes, its default clip replayed from the start.
    static void Light(Kestrel::SpriteAnim* flame, float maxTilt, float scale);
    // The 2 s stand of a flame handler, after which it goes back to its pool.
    template <class T>
    static engine::Routine CoStand(T& handler);

    static void Register();

    engine::Transform* mTrans = nullptr;
    // The sprite animator of child "Fireball"; none when the child is missing.
    engine::Ref<Kestrel::SpriteAnim> mSpriteRenderer;

protected:
    void Awake() override;
};
