// The base of the boss creatures' handlers: a component on the object a creature bubble
// carries (its mBubbleEtc). This is the part the board and the bubble widget reach: the
// fields they read and the entry points they call. The base versions do nothing; each
// creature kind gives its own.
#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/UiProgressBar.h"
#include "engine/UiSprite.h"

class BubbleWidget;

class EntityAIHandler : public engine::Component {
public:
    // The body sprite.
    engine::Ref<engine::UiSprite> mSprite;
    // The handler's own transform, cached when its object is created.
    engine::Transform* mTrans = nullptr;
    // The bubble scene object that carries the creature.
    engine::Ref<engine::SceneObject> mBubbleParent;
    // The life bar; the board hides its scene object.
    engine::Ref<engine::UiProgressBar> mLifeBar;

    // Entry points, in slot order.
    virtual void OnSetSpriteDepth(std::int32_t /*depth*/) {}
    virtual bool WasAttacked() { return true; }
    virtual void OnDead() {}
    virtual void OnDeadEffect() {}
    virtual void OnHitted() {}
    virtual void SpellCast() {}
    virtual void SkipCast() {}
    virtual void InitBoard() {}
    // A bubble tied to the creature was popped (or, for a Glowworm, fell).
    virtual void OnMatchHitted(BubbleWidget* /*bubble*/) {}
    virtual void OnDataExchange() {}

    // Life, its full value and the hit range the board's hit test reads.
    std::int32_t mLife = 1;
    std::int32_t HEALTH = 1;
    std::int32_t mHitRound = 1;
    bool mNeighborPark = false;
    // True when the life is 0 or less.
    virtual bool IsDead() const { return mLife <= 0; }
    // 1: only a shot landing next to the creature's cell hurts it; 2: within two rings.
    virtual std::int32_t HitRound() const { return mHitRound; }
    virtual void SetNeighborPark(bool b) { mNeighborPark = b; }
    // When the creature may be attacked: life lowered by value (not below 0), the life
    // bar set to life / HEALTH, then OnHitted.
    virtual void Hitted(std::int32_t value);

    // The type of the owning bubble (mBubbleParent's record); 3000 when it has none.
    std::int32_t GetIsBubbleType() const;
    static constexpr std::int32_t kNoBubbleType = 3000;

protected:
    void Awake() override { mTrans = &transform(); }
};
