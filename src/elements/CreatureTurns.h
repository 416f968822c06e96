// What the sparrow, the firefly and the worm share beyond the creature base and the moves of
// CreatureMoves: the running puzzle and its board, the restart of a routine by name, the
// turn of the creatures that only cast (a hit sends them away) and the flyers' swap.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "board/EntityAIHandler.h"
#include "engine/Routine.h"

class BubblePuzzle;
class CrossBoard;

class CreatureTurns {
public:
    CreatureTurns() = delete;

    // The puzzle that runs (the board's puzzle context is registered and the controller
    // lives), or none.
    static BubblePuzzle* Puzzle();
    // The running puzzle's board, or none.
    static CrossBoard* Board();

    // Stops the creature's routine `name` and starts `routine` under it.
    static void Restart(EntityAIHandler& creature, engine::Routine routine, std::string_view name);

    // The turn of a creature without a jump counter: nothing while a spell runs or when dead;
    // after a hit the cast counter restarts from 0, the hit is cleared and the creature
    // jumps; without a bubble or with a flying one nothing; else the cast counter advances
    // and `cast` runs when it is due.
    static void CastOnlyTurn(EntityAIHandler& creature, const std::function<void()>& jump,
                             const std::function<void()>& cast);

    // How a flyer's swap differs.
    struct Swap {
        // Play "spell-" (6 a second, once) and wait 0.2 s; else lock the body's first frame.
        bool spell = true;
        // Played once the body is shown.
        std::int32_t sound = 0;
        // Runs after the target is chosen, before it is raised.
        std::function<void()> beforeRaise;
        // Runs at the end of a swap that took place.
        std::function<void()> afterLand;
    };
    static constexpr const char* kSpellPrefix = "spell-";
    static constexpr std::int32_t kSpellFps = 6;
    static constexpr std::int32_t kRaise = 10;

    // The swap: a random replaceable bubble of the visible rows (row offset -2) and the
    // creature's bubble trade cells; after 0.6 s both stand on their cells again and the
    // bubbles left hanging fall. No candidate: the spell ends after its sound. The scratch
    // list is the routine's own: a routine cut off gives it back.
    static engine::Routine CoSwap(EntityAIHandler& creature, Swap swap);
};
