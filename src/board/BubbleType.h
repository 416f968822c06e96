// The type code of a bubble record (`t`): one shared vocabulary of the board, the bubble
// widget, the puzzle, the creatures and the level editor, stored with these exact numbers in
// the level packages.
//
// Codes 28, 29, 36 to 39, 44 to 49, 51 to 59, 61 to 69, 71 to 1999 and above 2010 name
// nothing; a `t` of -1 stands for "no bubble" where a table finds none.
//
// Groups:
//  - placeholder ("boxing") cells of multi-cell pieces: 40 to 43; each sits on a further
//    cell of its anchor's footprint and copies the anchor's `c`;
//  - boss creatures: 2000 to 2008; `Yeti` 2009 and `Eagle` 2010 are names only;
//  - shooter items: `Bomb`, `Rainbow`, `Rocket`; balloons carrying them: 33 to 35.
// The grid a record is filed in: creators `Bee` and `Ladybird`; covers `Rope`, `Leaves`,
// `RotaryWheel` and `WaterFog`; every other code goes to the bubble grid.
#pragma once

#include <cstdint>

class BubbleType {
public:
    BubbleType() = delete;

    static constexpr std::int32_t None = -1;  // no bubble (a table has no entry)

    static constexpr std::int32_t Normal = 0;         // c: colour value (one, two-colour, or 99)
    static constexpr std::int32_t IceCube = 1;        // c: shape 0 one cell, 1 triangle, 2 diamond, 3 large
    static constexpr std::int32_t Copy = 2;           // c: colour value given during play
    static constexpr std::int32_t Spike = 3;
    static constexpr std::int32_t Morph = 4;          // c: colour value
    static constexpr std::int32_t Lightning = 5;
    static constexpr std::int32_t FruitPackItem = 6;
    static constexpr std::int32_t Bomb = 7;
    static constexpr std::int32_t Rainbow = 8;
    static constexpr std::int32_t Cloud = 9;
    static constexpr std::int32_t Wood = 10;          // c: shape 0 block, 1 brick, 2 two, 3 three, 4 seven cells
    static constexpr std::int32_t Fusion = 11;        // c: colour value
    static constexpr std::int32_t Rocket = 12;
    static constexpr std::int32_t GoldCoin = 13;
    static constexpr std::int32_t LargeBalloon = 14;  // c: one colour 0 to 6
    static constexpr std::int32_t Pinata = 15;
    static constexpr std::int32_t Rope = 16;          // cover
    static constexpr std::int32_t ColorBottle = 17;
    static constexpr std::int32_t ColorMine = 18;     // c: one colour 0 to 6
    static constexpr std::int32_t Leaves = 19;        // cover
    static constexpr std::int32_t GhostEnable = 20;
    static constexpr std::int32_t GhostDisable = 21;
    static constexpr std::int32_t WaterBomb = 22;
    static constexpr std::int32_t Wing = 23;          // c: one colour 0 to 6
    static constexpr std::int32_t JuiceCupItem = 24;
    static constexpr std::int32_t RotaryWheel = 25;   // cover
    static constexpr std::int32_t Bee = 26;           // creator
    static constexpr std::int32_t Ladybird = 27;      // creator
    static constexpr std::int32_t SpikeEnable = 30;
    static constexpr std::int32_t SpikeDisable = 31;
    static constexpr std::int32_t Waterballoon = 32;
    static constexpr std::int32_t BalloonBomb = 33;
    static constexpr std::int32_t BalloonRocket = 34;
    static constexpr std::int32_t BalloonRainbow = 35;

    // Placeholder cells of multi-cell pieces (c: the anchor's c).
    static constexpr std::int32_t BoxingLargeBalloon = 40;
    static constexpr std::int32_t BoxingWood = 41;
    static constexpr std::int32_t BoxingIceCube = 42;
    static constexpr std::int32_t BoxingAI = 43;  // extra cell of a large boss creature

    static constexpr std::int32_t Event = 50;
    static constexpr std::int32_t Paint = 60;
    static constexpr std::int32_t WaterFog = 70;  // cover

    // Boss creatures.
    static constexpr std::int32_t BlackCat = 2000;
    static constexpr std::int32_t Dog = 2001;
    static constexpr std::int32_t Worm = 2002;
    static constexpr std::int32_t Sparrow = 2003;
    static constexpr std::int32_t Tree = 2004;
    static constexpr std::int32_t Owl = 2005;
    static constexpr std::int32_t Glowworm = 2006;
    static constexpr std::int32_t Snake = 2007;
    static constexpr std::int32_t Spider = 2008;
    // Names only: no creature is attached.
    static constexpr std::int32_t Yeti = 2009;
    static constexpr std::int32_t Eagle = 2010;
};
