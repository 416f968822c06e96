// The pooled effect holder of a bubble burst (template "addons/pembies/MatchAnimation"): its
// caller names it and puts it where the bubble burst; a play spawns the matching explosion
// at the scene root at the holder's world position with unit scale, returns it to its pool
// and then returns the holder to its own.
//
// - Play(color): "addons/pembies/BubbleExplosion" for a colour above 6, else
//   "addons/pembies/JuiceExplosion", coloured through the registered burst effects
//   (IBubbleEffects::InitJuiceSplash); the explosion goes back after 1 s, the holder 2 s
//   later (3 s in all; 2 s when no explosion could be spawned).
// - PlayCloudEffect, PlayWoodEffect, PlayStoneEffect: "addons/pembies/CloudExplosion",
//   "WoodExplosion", "StoneExplosion". An effect that carries a particle set returns itself
//   through it after 1 s (DeadToGreenRecycle); any other is returned after 1 s. Then the
//   holder waits 0.8 s (cloud, wood) or 2 s (stone) and goes back.
//
// Each play runs as a routine on the holder under its name ("CoStartAnimation",
// "CoStartCloudEffect", "CoStartWoodExplosion", "CoStartStoneExplosion"); a second play under
// the same name stops the first, and the effect the first one still held goes back to its
// pool at once. A holder or effect that went back to its pool by another way is not
// returned again. Main thread only.
#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"

class MatchAnimationHandler : public engine::Component {
public:
    static constexpr const char* kTypeName = "MatchAnimationHandler";
    static constexpr const char* kTemplate = "addons/pembies/MatchAnimation";
    static constexpr const char* kBubbleExplosion = "addons/pembies/BubbleExplosion";
    static constexpr const char* kJuiceExplosion = "addons/pembies/JuiceExplosion";
    static constexpr const char* kCloudExplosion = "addons/pembies/CloudExplosion";
    static constexpr const char* kWoodExplosion = "addons/pembies/WoodExplosion";
    static constexpr const char* kStoneExplosion = "addons/pembies/StoneExplosion";

    // An instance under `parent` at local position zero; none when the pool yields none.
    static MatchAnimationHandler* Create(engine::SceneObject* parent);

    void Play(std::int32_t color);
    void PlayCloudEffect();
    void PlayWoodEffect();
    void PlayStoneEffect();
    void DoDataExchange() {}

    // The explosions, under `parent` with identity local transform; none when the pool
    // yields none.
    static engine::SceneObject* CreateExplosion(std::int32_t color, engine::SceneObject* parent);
    static engine::SceneObject* CreateCloudEffect(engine::SceneObject* parent);
    static engine::SceneObject* CreateWoodEffect(engine::SceneObject* parent);
    static engine::SceneObject* CreateStoneEffect(engine::SceneObject* parent);

    static void Register();

    // The holder's transform, cached when the object is created.
    engine::Transform* mTrans = nullptr;

protected:
    void Awake() override { mTrans = &transform(); }

private:
    using Factory = engine::SceneObject* (*)(engine::SceneObject* parent);

    engine::Routine CoStartAnimation(std::int32_t color);
    // The cloud, wood and stone shape: the effect of `spawn`, then `finalWait`.
    engine::Routine CoStartEffect(Factory spawn, const engine::WaitForSeconds& finalWait);
    // Puts a spawned effect at the holder's world position with unit scale.
    void Place(engine::SceneObject& effect) const;
};
