// The one-cell creatures that cast a spell every FOG_ROUND counted turns and count the other
// turns towards a jump (the cat, the dog and the spider). A hurt creature jumps away at the
// end of that turn instead of counting.
//
// Turn end (SpellCast), while no spell runs and alive:
// 1. Hurt since the last turn end: mBeHit cleared, the jump counter set to JumpCountAfterHit,
//    a jump; no counter advances.
// 2. Else the cast counter advances (HoldsCast: it is set to 0 instead), and a due cast
//    starts the kind's spell (StartSpell).
// 3. Else the jump counter advances with period JUMP_ROUND, and a due jump jumps.
// Turn ends off screen count nothing (SkipCast is the base's).
//
// The cover spell (cat and spider) is shared: CoCoverSpell. Its scratch list is scoped, so a
// routine cut off by a recycle gives it back; the next Reset clears mIsSpellCast.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "board/EntityAIHandler.h"
#include "elements/BossAICreators.h"
#include "engine/Math.h"
#include "engine/Routine.h"

class SpellJumpAIHandler : public EntityAIHandler {
public:
    static constexpr std::int32_t kJumpSound = 801;
    static constexpr std::int32_t kSpellFps = 6;
    static constexpr const char* kSpellPrefix = "spell-";
    // Row offset of the visible rows the spells pick from.
    static constexpr std::int32_t kSpellRowOffset = -2;
    // The spell's flying picture starts this far below the creature.
    static constexpr float kSpellDrop = 20;

    // The jump counter and period of the period-counter rule.
    std::int32_t mJumpRoundCount = 4;
    std::int32_t JUMP_ROUND = 5;

    void SpellCast() override;
    void OnHitted() override;
    void OnDataExchange() override;

    // Plays 801 and sends the bubble to a free edge cell, when there is a running puzzle, a
    // bubble and that bubble is not flying.
    void Jump();

protected:
    // What a kind differs in.
    struct Kind {
        std::int32_t type;
        std::int32_t hitSound;
        // At death: the jump counter is always zeroed; the cast counter too when set.
        bool zeroCastAtDeath;
    };
    // A cover spell: the cover type and depth, the start scale of its flight, the sound.
    struct CoverSpell {
        std::int32_t coverType;
        std::int32_t depth;
        float startScale;
        std::int32_t sound;
    };

    explicit SpellJumpAIHandler(const Kind& kind) : mKind(kind) {}

    // The kind's spell routine, restarted by name.
    virtual void StartSpell() = 0;
    // The jump counter after a hit: JUMP_ROUND - 1.
    virtual std::int32_t JumpCountAfterHit() const { return JUMP_ROUND - 1; }
    // Whether the cast counter is held at 0 this turn.
    virtual bool HoldsCast() const { return false; }

    // The spell of the cat and the spider:
    // 1. No body animator: end. mIsSpellCast; wait for the end of the frame.
    // 2. "spell-" once at 6 fps; 0.2 s.
    // 3. The sound. A random coverable bubble of the visible rows (row offset -2) gets a
    //    cover of the spell's type and depth; its picture starts at the creature's bubble
    //    lowered by 20 at the start scale; 0.12 s. No target or no cover: 0.8 s, step 5.
    // 4. A sequence under the cover's id flies it to its cell in 0.3 s, scaling to 1 over
    //    0.2 s from 0; 0.8 s.
    // 5. mIsSpellCast cleared.
    engine::Routine CoCoverSpell(CoverSpell spell);

    // The creature's place in its parent's space (its bubble's, else its own).
    engine::Vector3 LocalPlace() const;

private:
    Kind mKind;
};
