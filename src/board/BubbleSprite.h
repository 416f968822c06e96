// Picture names of bubbles: sprite names by type, colour and shape, the shooter items' names
// and the bubble type a level introduces.
//
// Names without a path are sprites of the bubbles' atlas; names beginning with "png/" are
// texture assets loaded on demand. The name lists indexed by a number are NameTables: an
// index outside a list gives the empty text and logs "bubble color is not match - <index>".
// A lookup by type that finds nothing gives the empty text without a log (most types have
// no sprite of their own). Fixed at compile time; any thread may read them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "board/Bubble.h"
#include "board/BubbleType.h"
#include "board/FixedMap.h"
#include "board/NameTable.h"

class BubbleSprite {
public:
    BubbleSprite() = delete;

    // Type code to sprite name (26 entries).
    static constexpr FixedMap<std::int32_t, std::string_view, 26> mBubbleTypeName{{
        {BubbleType::Copy, "BBL-COPY"},
        {BubbleType::Spike, "BBL-SPIKE-PINK"},
        {BubbleType::Morph, "BBL-MORPH"},
        {BubbleType::Lightning, "BBL-LIGHTNING"},
        {BubbleType::FruitPackItem, "BBL-WATERBALLOON"},
        {BubbleType::Bomb, "BBL-ITEM-BOMB"},
        {BubbleType::Rainbow, "BBL-ITEM-RAINBOW"},
        {BubbleType::Cloud, "BBL-CLOUD"},
        {BubbleType::Rocket, "BBL-ITEM-ROCKET"},
        {BubbleType::GoldCoin, "BBL-WATERBALLOON"},
        {BubbleType::Rope, "BBL-ROPE"},
        {BubbleType::ColorBottle, "BBL-COLORBOTTLE"},
        {BubbleType::Leaves, "BBL-LEAVES"},
        {BubbleType::GhostEnable, "BBL-GHOST"},
        {BubbleType::GhostDisable, "BBL-GHOST"},
        {BubbleType::WaterBomb, "BBL-WATERBOMB"},
        {BubbleType::JuiceCupItem, "BBL-WATERBALLOON"},
        {BubbleType::RotaryWheel, "BBL-ROTARY"},
        {BubbleType::SpikeEnable, "BBL-SPIKE-AWAKE"},
        {BubbleType::SpikeDisable, "BBL-SPIKE-SLEEPY"},
        {BubbleType::Waterballoon, "BBL-WATERBALLOON"},
        {BubbleType::BalloonBomb, "BBL-ITEM-BOMB"},
        {BubbleType::BalloonRocket, "BBL-ITEM-ROCKET"},
        {BubbleType::BalloonRainbow, "BBL-ITEM-RAINBOW"},
        {BubbleType::Paint, "BBL-PAINT"},
        {BubbleType::WaterFog, "FOG"},
    }};

    // Colour 0 to 6, then 7 (random, shown by the level editor).
    static constexpr NameTable<8> mBubbleName{{
        "BBL-RED", "BBL-GREEN", "BBL-BLUE", "BBL-YELLOW", "BBL-PINK", "BBL-ORANGE", "BBL-CYAN", "BBL-RANDOM",
    }};

    // The first colour of a two-colour value (c / 10 - 1), 0 to 6: the overlay sprite.
    static constexpr NameTable<7> mBubbleFusionName{{
        "FUSION-RED", "FUSION-GREEN", "FUSION-BLUE", "FUSION-YELLOW", "FUSION-PINK", "FUSION-ORANGE", "FUSION-CYAN",
    }};

    // Colour 0 to 6.
    static constexpr NameTable<7> mColorMineName{{
        "COLOR-MINE-RED", "COLOR-MINE-GREEN", "COLOR-MINE-BLUE", "COLOR-MINE-YELLOW",
        "COLOR-MINE-PINK", "COLOR-MINE-ORANGE", "COLOR-MINE-CYAN",
    }};

    // The aim line's dots: colour 0 to 6, then 7 for a shooter that is not a Normal bubble.
    static constexpr NameTable<8> mBubbleLineName{{
        "GUIDEBALL-RED", "GUIDEBALL-GREEN", "GUIDEBALL-BLUE", "GUIDEBALL-YELLOW",
        "GUIDEBALL-PINK", "GUIDEBALL-ORANGE", "GUIDEBALL-CYAN", "GUIDEBALL-WHITE",
    }};

    // Wood shape 0 to 4.
    static constexpr NameTable<5> mWoodName{{
        "WOOD-BLOCK", "WOOD-BLOCK-BRICK", "WOOD-BLOCK-LARGE-1", "WOOD-BLOCK-LARGE-2", "WOOD-BLOCK-LARGE-3",
    }};

    // Ice shape 0 to 3 (textures).
    static constexpr NameTable<4> mIceCubeName{{
        "png/ICE-BIG-LARGE-1", "png/ICE-BIG-TRIANGLE-1", "png/ICE-BIG-DIAMOND-1", "png/ICE-BIG-LARGE-1",
    }};

    // Damage state + 3 x ice shape, 0 to 11 (textures): Damage, Crack and Full pick a
    // shape's "-3", "-2" and "-1" picture, so an undamaged piece looks like mIceCubeName.
    static constexpr NameTable<12> mIceStateName{{
        "png/ICE-BIG-LARGE-3", "png/ICE-BIG-LARGE-2", "png/ICE-BIG-LARGE-1",
        "png/ICE-BIG-TRIANGLE-3", "png/ICE-BIG-TRIANGLE-2", "png/ICE-BIG-TRIANGLE-1",
        "png/ICE-BIG-DIAMOND-3", "png/ICE-BIG-DIAMOND-2", "png/ICE-BIG-DIAMOND-1",
        "png/ICE-BIG-LARGE-3", "png/ICE-BIG-LARGE-2", "png/ICE-BIG-LARGE-1",
    }};

    // Shooter item type to name.
    static constexpr FixedMap<std::int32_t, std::string_view, 3> mItemTypeName{{
        {BubbleType::Bomb, "BOMB"},
        {BubbleType::Rainbow, "RAINBOW"},
        {BubbleType::Rocket, "ROCKET"},
    }};

    // Level number to the bubble type the level introduces (26 entries).
    static constexpr FixedMap<std::int32_t, std::int32_t, 26> mLevelTypeSpec{{
        {4, BubbleType::WaterBomb},   {11, BubbleType::ColorBottle}, {17, BubbleType::Rainbow},
        {19, BubbleType::Dog},        {21, BubbleType::ColorMine},   {27, BubbleType::Bomb},
        {31, BubbleType::Lightning},  {35, BubbleType::Sparrow},     {37, BubbleType::Rocket},
        {43, BubbleType::Rope},       {50, BubbleType::BlackCat},    {51, BubbleType::Normal},
        {61, BubbleType::Spike},      {65, BubbleType::Owl},         {80, BubbleType::Tree},
        {81, BubbleType::Copy},       {94, BubbleType::Spider},      {101, BubbleType::Morph},
        {111, BubbleType::Snake},     {121, BubbleType::SpikeEnable}, {131, BubbleType::Worm},
        {141, BubbleType::Leaves},    {152, BubbleType::Glowworm},   {161, BubbleType::Wing},
        {181, BubbleType::GhostEnable}, {201, BubbleType::RotaryWheel},
    }};

    // The mBubbleTypeName entry of t; the empty text (no name) when t has none.
    static constexpr std::string_view GetUri(std::int32_t t) { return mBubbleTypeName.GetOrDefault(t); }

    // mBubbleName of a single colour 0 to 6 (the random entry left out); another c gives
    // the empty text and one error log.
    static std::string_view GetColorName(std::int32_t c);
    // A two-colour value's bubble (mBubbleName of the units) and overlay (mBubbleFusionName
    // of the tens minus one); outside 10 to 76 with units 0 to 6 both are empty and one
    // error logs c.
    struct TwoColorNames {
        std::string_view bubble;
        std::string_view overlay;
    };
    static TwoColorNames GetTwoColorNames(std::int32_t c);

    // The mItemTypeName entry of t, else the decimal text of t.
    static std::string GetItemTypeName(std::int32_t t);

    // The picture of an ice piece of the shape (0 to 3) in the damage state (Damage, Crack
    // or Full): mIceStateName[state + 3 x shape]. A shape or state outside gives the empty
    // text and one error log.
    static std::string_view GetIceStateName(std::int32_t brokenState, std::int32_t shape);

    // A new record {0, 0, c, t} of the bubble type the level introduces: c is 0, except 11
    // (Red and Green) for level 51 and 1 for level 11; t is -1 when the level brings none.
    static BubbleData::Bubble GetBubble(std::int32_t levelIndex);
};
