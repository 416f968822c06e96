// The play state of a bubble scene object; `Stay` is the resting state. The states of a
// special bubble going off are given to the special bubble itself, the ones ending in Match
// to the bubbles its burst reaches. The damage state is BrokenState (included here: the
// widget carries both).
#pragma once

#include <cstdint>

#include "board/BrokenState.h"

class BubbleState {
public:
    BubbleState() = delete;

    static constexpr std::int32_t Stay = 0;            // resting on its cell
    static constexpr std::int32_t Match = 1;           // popped by a colour match
    static constexpr std::int32_t Lightning = 2;
    static constexpr std::int32_t Bomb = 3;
    static constexpr std::int32_t Rainbow = 4;
    static constexpr std::int32_t Drop = 5;            // falling: no longer hangs from the ceiling
    static constexpr std::int32_t Spike = 6;           // named only
    static constexpr std::int32_t LightningMatch = 7;
    static constexpr std::int32_t BombMatch = 8;
    static constexpr std::int32_t RainbowMatch = 9;
    static constexpr std::int32_t Copy = 10;           // never stored: SetData's initial state for a copy
    static constexpr std::int32_t Cloud = 11;          // a cloud marked by the turn's cloud step
    static constexpr std::int32_t Pinata = 12;         // named only
    static constexpr std::int32_t Link = 13;           // found connected to the ceiling
    static constexpr std::int32_t Unlink = 14;         // not (yet) found connected
    static constexpr std::int32_t Rocket = 15;
    static constexpr std::int32_t RocketMatch = 16;
    static constexpr std::int32_t WaterBomb = 17;
    static constexpr std::int32_t WaterBombMatch = 18;
    static constexpr std::int32_t ColorMine = 19;
    static constexpr std::int32_t ColorMineMatch = 20;
    static constexpr std::int32_t ColorBottle = 21;
    static constexpr std::int32_t ColorBottleMatch = 22;  // dyed by a colour bottle
    static constexpr std::int32_t Fly = 23;            // moving through the air
};
