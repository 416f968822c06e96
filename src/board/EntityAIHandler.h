// The base of the boss creatures: a component on the root of a creature template, attached
// under a creature bubble (the bubble keeps it as its mBubbleEtc). The base owns the life and
// its bar, the turn flags and counters, the damage entry Hitted, the death routine CoDead and
// the reset; the ten virtual entries, in slot order, are what each creature kind gives its
// own. The board and the puzzle drive a creature only through them and the operations below.
//
// Master data sits above the board: a creature's OnDataExchange reads its monster row
// (elements/BossAICreators.h) and sets HEALTH, FOG_ROUND, mLifeValue, mCastRoundCount and
// the hit range.
//
// Main thread only. The spells, jumps and the death sequence are routines of the component,
// started by name.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/UiProgressBar.h"
#include "engine/UiSprite.h"
#include "engine/UiSpriteAnimation.h"

class BubbleWidget;

class EntityAIHandler : public engine::Component {
public:
    static constexpr const char* kDeadRoutine = "CoDead";
    static constexpr const char* kLifeBarName = "LifeBar";
    static constexpr std::int32_t kNoBubbleType = 3000;
    static constexpr std::int32_t kDeadSound = 802;

    // ---- Fields, in declaration order ------------------------------------------------
    // The creature's own transform, cached when its object is created.
    engine::Transform* mTrans = nullptr;
    // The body sprite and its frame animation (the child named after the creature).
    engine::Ref<engine::UiSprite> mSprite;
    engine::Ref<engine::UiSpriteAnimation> mAnimCtrl;
    // The life bar (child "LifeBar").
    engine::Ref<engine::UiProgressBar> mLifeBar;
    // The bubble scene object that carries the creature; set by the bubble.
    engine::Ref<engine::SceneObject> mBubbleParent;
    // The body child's local position as the template has it; restored on every reset.
    engine::Vector3 mRelOffset{};
    // Full life, the cast period in turns and the current life (never below 0).
    float HEALTH = 100;
    std::int32_t FOG_ROUND = 3;
    std::int32_t mLifeValue = 100;
    // The cast counter of the period-counter rule.
    std::int32_t mCastRoundCount = 0;
    // True while a spell routine runs.
    bool mIsSpellCast = false;
    // The creature took damage since its last turn end.
    bool mBeHit = false;
    // The last shot landed within the creature's reach.
    bool mIsNeighborPark = false;
    // The reach of landings that hurt (HitRound): 1 = the six cells next to the creature's
    // cell, 2 = within two rings.
    std::int32_t mHitRound = 1;

    // ---- Entries, in slot order ----------------------------------------------------------
    // From SetSpriteDepth, for a kind's extra sprites.
    virtual void OnSetSpriteDepth(std::int32_t /*depth*/) {}
    // Whether this hit does damage.
    virtual bool WasAttacked() { return true; }
    // At the end of the death sequence.
    virtual void OnDead() {}
    // At the start of the death sequence, when the creature has a bubble.
    virtual void OnDeadEffect() {}
    // After damage was applied.
    virtual void OnHitted() {}
    // The turn end, on screen / off screen.
    virtual void SpellCast() {}
    virtual void SkipCast() {}
    // Once, when the board stands in place at level start.
    virtual void InitBoard() {}
    // A bubble tied to the creature was popped (or, for a Glowworm, fell).
    virtual void OnMatchHitted(BubbleWidget* /*bubble*/) {}
    // From Reset: the tuning from master data and the kind's own state.
    virtual void OnDataExchange() {}

    // ---- Operations ----------------------------------------------------------------------
    // The life is 0 or less.
    bool IsDead() const { return mLifeValue <= 0; }
    std::int32_t HitRound() const { return mHitRound; }
    void SetHitRound(std::int32_t round) { mHitRound = round; }
    // The type of the owning bubble (mBubbleParent's record); 3000 when it has none.
    std::int32_t GetIsBubbleType() const;
    // The owning bubble's widget, or none.
    BubbleWidget* BubbleParentWidget() const;
    // The body at `depth` and white, the bar's background at depth + 3 and its fill at
    // depth + 4, then OnSetSpriteDepth.
    void SetSpriteDepth(std::int32_t depth);
    // mIsNeighborPark = b; the bubble's mHitBubble becomes the running puzzle's moving shot
    // when b is true, else none.
    void SetNeighborPark(bool b);
    // The damage entry: when WasAttacked, the life drops by value (not below 0), the bar
    // shows life / HEALTH (0 when HEALTH is 0 or less) and OnHitted runs. Then, when the
    // life is 0 or less: the kill is reported with the bubble's type, the cast counter
    // cleared, the bar hidden and, while the object is active, "CoDead" (re)started.
    void Hitted(std::int32_t value);
    // The full reset: OnDataExchange, the flags cleared, the body white at mRelOffset
    // without rotation, the bar shown and filled, the frame animation locked.
    void Reset();
    // The death sequence (see EntityAIHandler.cpp).
    engine::Routine CoDead();

    // ---- The period counter --------------------------------------------------------------
    // (count + 1) modulo period, the remainder taking the dividend's sign; period 0 counts
    // on without wrapping; period -1 gives 0.
    static std::int32_t AdvanceRound(std::int32_t count, std::int32_t period);
    // The event is due when period == count + 1.
    static bool IsRoundDue(std::int32_t count, std::int32_t period) { return period == count + 1; }

    // The bar's value for a life: life / health, 0 when health is 0 or less.
    static float LifeShare(std::int32_t life, float health);

protected:
    void Awake() override { mTrans = &transform(); }

    // The creation set-up of a kind: the body child `bodyName` gives mSprite, mAnimCtrl and
    // mRelOffset, and its animation is locked on its first frame; the child "LifeBar" gives
    // mLifeBar. A missing child leaves its fields empty.
    void SetUpParts(std::string_view bodyName);

    // An instance of `templateName` from the template pools under `parent` (local position
    // zero, no rotation, scale one), as its T; none when the pool yields nothing.
    template <class T>
    static T* CreateFrom(engine::SceneObject* parent, std::string_view templateName) {
        engine::SceneObject* object = SpawnCreature(parent, templateName);
        return object ? object->GetComponent<T>() : nullptr;
    }

private:
    static engine::SceneObject* SpawnCreature(engine::SceneObject* parent, std::string_view templateName);
};
