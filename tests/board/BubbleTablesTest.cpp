/*
 * Holds the expected contents of the static bubble tables: scores, sprite names, item names and
 * the bubble each level introduces. The expected values are written out again here, so a changed
 * table entry fails until both places agree. Lookups are tried over wide ranges of codes, which
 * covers the gaps as well as the entries. Where the error log matters, a capture object is created
 * before the reads, because some lookups must stay silent and others must log exactly once.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "support/TestSupport.h"
#include "board/BrokenState.h"
#include "board/BubbleColor.h"
#include "board/BubbleScore.h"
#include "board/BubbleSprite.h"
#include "foundation/GCOptimize.h"

namespace {

// Every code from -1 to 2100 (all named codes, the gaps between them, and those above).
std::vector<std::int32_t> AllCodes() {
    std::vector<std::int32_t> codes;
    for (std::int32_t t = -1; t <= 2100; ++t) codes.push_back(t);
    return codes;
}

TEST(BubbleTables, ScoresOfEveryCode) {
    // type: {matchScore, dropScore}; every type not listed has no entry and scores 0.
    const std::map<std::int32_t, std::pair<std::int32_t, std::int32_t>> expected = {
        {0, {10, 20}},  {1, {50, 50}},  {2, {10, 50}},  {3, {0, 50}},   {4, {10, 20}},  {5, {10, 20}},
        {7, {0, 0}},    {8, {0, 0}},    {9, {50, 10}},  {10, {0, 50}},  {11, {10, 20}}, {12, {0, 0}},
        {14, {50, 50}}, {15, {10, 20}}, {16, {0, 0}},   {17, {0, 20}},  {18, {0, 20}},  {19, {0, 0}},
        {20, {0, 50}},  {21, {0, 50}},  {22, {10, 20}}, {23, {10, 0}},  {25, {0, 0}},   {26, {0, 0}},
        {27, {0, 0}},   {32, {10, 20}}, {40, {0, 0}},   {41, {0, 0}},   {42, {0, 0}},   {50, {10, 20}},
        {60, {10, 50}},
    };
    // A map initialiser silently drops a repeated key, so this count catches a type listed twice
    // in the expected table.
    ASSERT_EQ(expected.size(), 31u);
    EXPECT_EQ(BubbleScore::matchScore.size(), 31u);
    EXPECT_EQ(BubbleScore::dropScore.size(), 31u);

    for (std::int32_t t : AllCodes()) {
        SCOPED_TRACE(t);
        auto it = expected.find(t);
        const bool has = it != expected.end();
        // Presence is tested apart from the value, because the score alone cannot show it: type 7
        // has an entry worth 0 and type 6 has no entry, yet both score 0.
        EXPECT_EQ(BubbleScore::matchScore.contains(t), has);
        EXPECT_EQ(BubbleScore::dropScore.contains(t), has);
        const std::int32_t match = has ? it->second.first : 0;
        const std::int32_t drop = has ? it->second.second : 0;
        EXPECT_EQ(BubbleScore::GetMatchScore(t), match);
        EXPECT_EQ(BubbleScore::GetDropScore(t), drop);
        // The widget reads the maps through the default-giving lookup.
        EXPECT_EQ(GCOptimize::X_TryGetValue(BubbleScore::matchScore, t), match);
        // Both ways of reading must agree for every code, including those without an entry, where
        // each gives 0.
        EXPECT_EQ(GCOptimize::X_TryGetValue(BubbleScore::dropScore, t), drop);
        // Only Cloud and Wing are worth more popped than dropped.
        EXPECT_EQ(match > drop, t == 9 || t == 23);
    }
}

TEST(BubbleTables, LevelClearPoints) {
    // Three types earn the higher amount. Types 33, 34 and 35 share their sprites with 7, 12 and 8
    // but earn only 500, so the amount depends on the type and not on the picture.
    for (std::int32_t t : {7, 8, 12}) EXPECT_EQ(BubbleScore::GetClearScore(t), 2500) << t;
    for (std::int32_t t : {-1, 0, 5, 11, 33, 34, 35, 2000}) EXPECT_EQ(BubbleScore::GetClearScore(t), 500) << t;
}

// Several types share a sprite, such as 20 and 21 or 6, 13, 24 and 32, so a name cannot be turned
// back into a type.
TEST(BubbleTables, SpriteNameOfEveryCode) {
    const std::map<std::int32_t, std::string_view> expected = {
        {2, "BBL-COPY"},          {3, "BBL-SPIKE-PINK"},    {4, "BBL-MORPH"},         {5, "BBL-LIGHTNING"},
        {6, "BBL-WATERBALLOON"},  {7, "BBL-ITEM-BOMB"},     {8, "BBL-ITEM-RAINBOW"},  {9, "BBL-CLOUD"},
        {12, "BBL-ITEM-ROCKET"},  {13, "BBL-WATERBALLOON"}, {16, "BBL-ROPE"},         {17, "BBL-COLORBOTTLE"},
        {19, "BBL-LEAVES"},       {20, "BBL-GHOST"},        {21, "BBL-GHOST"},        {22, "BBL-WATERBOMB"},
        {24, "BBL-WATERBALLOON"}, {25, "BBL-ROTARY"},       {30, "BBL-SPIKE-AWAKE"},  {31, "BBL-SPIKE-SLEEPY"},
        {32, "BBL-WATERBALLOON"}, {33, "BBL-ITEM-BOMB"},    {34, "BBL-ITEM-ROCKET"},  {35, "BBL-ITEM-RAINBOW"},
        {60, "BBL-PAINT"},        {70, "FOG"},
    };
    ASSERT_EQ(expected.size(), 26u);
    EXPECT_EQ(BubbleSprite::mBubbleTypeName.size(), 26u);

    // Created before the loop so that it sees every lookup; the single check at the end then
    // covers all codes.
    testsupport::LogCapture log;
    for (std::int32_t t : AllCodes()) {
        SCOPED_TRACE(t);
        auto it = expected.find(t);
        const std::string_view uri = BubbleSprite::GetUri(t);
        if (it != expected.end()) {
            EXPECT_EQ(uri, it->second);
        } else {
            // No name: a null text (Normal takes its sprite from mBubbleName instead).
            EXPECT_TRUE(uri.empty());
            // An empty literal would also pass the check above. The null data pointer tells "no
            // name" from a name that is present but empty.
            EXPECT_EQ(uri.data(), nullptr);
        }
    }
    // A type without a sprite is ordinary, not an error.
    EXPECT_TRUE(log.Errors().empty());
}

// Each name list in index order, checked whole against the expected names.
TEST(BubbleTables, NameListsInIndexOrder) {
    // Copies a table of any length into one common type, so each comparison below covers length,
    // order and text at once.
    auto names = [](const auto& table) { return std::vector<std::string_view>(table.begin(), table.end()); };
    using L = std::vector<std::string_view>;
    EXPECT_EQ(names(BubbleSprite::mBubbleName), (L{"BBL-RED", "BBL-GREEN", "BBL-BLUE", "BBL-YELLOW", "BBL-PINK",
                                                    "BBL-ORANGE", "BBL-CYAN", "BBL-RANDOM"}));
    EXPECT_EQ(names(BubbleSprite::mBubbleFusionName),
              (L{"FUSION-RED", "FUSION-GREEN", "FUSION-BLUE", "FUSION-YELLOW", "FUSION-PINK", "FUSION-ORANGE",
                 "FUSION-CYAN"}));
    EXPECT_EQ(names(BubbleSprite::mColorMineName),
              (L{"COLOR-MINE-RED", "COLOR-MINE-GREEN", "COLOR-MINE-BLUE", "COLOR-MINE-YELLOW", "COLOR-MINE-PINK",
                 "COLOR-MINE-ORANGE", "COLOR-MINE-CYAN"}));
    EXPECT_EQ(names(BubbleSprite::mBubbleLineName),
              (L{"GUIDEBALL-RED", "GUIDEBALL-GREEN", "GUIDEBALL-BLUE", "GUIDEBALL-YELLOW", "GUIDEBALL-PINK",
                 "GUIDEBALL-ORANGE", "GUIDEBALL-CYAN", "GUIDEBALL-WHITE"}));
    EXPECT_EQ(names(BubbleSprite::mWoodName), (L{"WOOD-BLOCK", "WOOD-BLOCK-BRICK", "WOOD-BLOCK-LARGE-1",
                                                  "WOOD-BLOCK-LARGE-2", "WOOD-BLOCK-LARGE-3"}));
    // The fourth shape uses the same picture as the first, so the shape cannot be told from the
    // name.
    EXPECT_EQ(names(BubbleSprite::mIceCubeName), (L{"png/ICE-BIG-LARGE-1", "png/ICE-BIG-TRIANGLE-1",
                                                     "png/ICE-BIG-DIAMOND-1", "png/ICE-BIG-LARGE-1"}));
    // Each shape takes three consecutive entries, from the most damaged picture, number 3, to the
    // undamaged one, number 1. GetIceStateName depends on this grouping, so entries cannot be
    // inserted or reordered singly.
    EXPECT_EQ(names(BubbleSprite::mIceStateName),
              (L{"png/ICE-BIG-LARGE-3", "png/ICE-BIG-LARGE-2", "png/ICE-BIG-LARGE-1", "png/ICE-BIG-TRIANGLE-3",
                 "png/ICE-BIG-TRIANGLE-2", "png/ICE-BIG-TRIANGLE-1", "png/ICE-BIG-DIAMOND-3",
                 "png/ICE-BIG-DIAMOND-2", "png/ICE-BIG-DIAMOND-1", "png/ICE-BIG-LARGE-3", "png/ICE-BIG-LARGE-2",
                 "png/ICE-BIG-LARGE-1"}));

    // Read by index, the way the set-ups read them.
    EXPECT_EQ(BubbleSprite::mBubbleName[3], "BBL-YELLOW");
    EXPECT_EQ(BubbleSprite::mBubbleLineName[7], "GUIDEBALL-WHITE");
}

// Two-colour 11: the main sprite is the second colour, the overlay the first.
TEST(BubbleTables, TwoColorBubbleShowsBothColours) {
    const std::int32_t c = 11;
    // Value 11 splits into first colour 0 and second colour 1. Swapping the two calls would still
    // give valid names, but with red as the main sprite and green as the overlay.
    EXPECT_EQ(BubbleSprite::mBubbleName[BubbleColorValue::SecondColor(c)], "BBL-GREEN");
    EXPECT_EQ(BubbleSprite::mBubbleFusionName[BubbleColorValue::FirstColor(c)], "FUSION-RED");
}

// The table index is state + 3 * shape, with Damage 0, Crack 1 and Full 2. Crack on shape 1 is 1 +
// 3 = 4, the middle triangle picture.
TEST(BubbleTables, IcePictureFollowsShapeAndDamage) {
    testsupport::LogCapture log;
    for (std::int32_t shape = 0; shape <= 3; ++shape) {
        // Undamaged ice looks like its shape's own picture.
        EXPECT_EQ(BubbleSprite::GetIceStateName(BrokenState::Full, shape), BubbleSprite::mIceCubeName[shape]);
        for (std::int32_t state = BrokenState::Damage; state <= BrokenState::Full; ++state)
            EXPECT_EQ(BubbleSprite::GetIceStateName(state, shape), BubbleSprite::mIceStateName[state + 3 * shape]);
    }
    EXPECT_EQ(BubbleSprite::GetIceStateName(BrokenState::Crack, 1), "png/ICE-BIG-TRIANGLE-2");
    EXPECT_EQ(BubbleSprite::GetIceStateName(BrokenState::Damage, 2), "png/ICE-BIG-DIAMOND-3");
    // Checked before the invalid reads, so an error from a valid combination cannot hide among the
    // expected ones below.
    EXPECT_TRUE(log.Errors().empty());

    // A placeholder's state (Boxing) would otherwise pick the next shape's picture.
    EXPECT_TRUE(BubbleSprite::GetIceStateName(BrokenState::Boxing, 0).empty());
    EXPECT_TRUE(BubbleSprite::GetIceStateName(BrokenState::Full, 4).empty());
    EXPECT_TRUE(BubbleSprite::GetIceStateName(-1, 0).empty());
    // The shape has to be rejected before it is multiplied by 3, because that product would
    // overflow a signed 32-bit integer.
    EXPECT_TRUE(BubbleSprite::GetIceStateName(0, 2147483647).empty());
    // The log is not cleared between the four calls, so this also fixes their order. Each message
    // names the argument that was out of range: the state in the first and third, the shape in the
    // second and fourth.
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"bubble color is not match - 3", "bubble color is not match - 4",
                                                       "bubble color is not match - -1",
                                                       "bubble color is not match - 2147483647"}));
}

// Every list read outside its range gives no name and exactly one error naming the index.
TEST(BubbleTables, ReadsOutsideANameListLogOnceAndGiveNoName) {
    struct Case {
        const char* list;
        // A plain function pointer is enough because the lambdas below capture nothing. It gives
        // tables of different lengths one common signature.
        std::string_view (*read)(std::int32_t);
        std::int32_t size;
    };
    const Case cases[] = {
        {"mBubbleName", [](std::int32_t i) { return BubbleSprite::mBubbleName[i]; }, 8},
        {"mBubbleFusionName", [](std::int32_t i) { return BubbleSprite::mBubbleFusionName[i]; }, 7},
        {"mColorMineName", [](std::int32_t i) { return BubbleSprite::mColorMineName[i]; }, 7},
        {"mBubbleLineName", [](std::int32_t i) { return BubbleSprite::mBubbleLineName[i]; }, 8},
        {"mWoodName", [](std::int32_t i) { return BubbleSprite::mWoodName[i]; }, 5},
        {"mIceCubeName", [](std::int32_t i) { return BubbleSprite::mIceCubeName[i]; }, 4},
        {"mIceStateName", [](std::int32_t i) { return BubbleSprite::mIceStateName[i]; }, 12},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.list);
        // A fresh capture for each list keeps an error from one table out of the checks for the
        // next.
        testsupport::LogCapture log;
        EXPECT_FALSE(k.read(0).empty());
        // The first and last valid entries must read without an error, which confirms the stated
        // size before the reads outside it.
        EXPECT_FALSE(k.read(k.size - 1).empty());
        EXPECT_TRUE(log.Errors().empty());
        // -1 (the first colour of a value that is not two-colour), one past the end, 99
        // (random) and the extremes.
        for (std::int32_t index : {-1, k.size, 99, -2147483647 - 1, 2147483647}) {
            // Clearing before each read makes the comparison below mean exactly one error for this
            // index, not one for the whole loop.
            log.Clear();
            EXPECT_TRUE(k.read(index).empty()) << index;
            EXPECT_EQ(log.Errors(), std::vector<std::string>{"bubble color is not match - " + std::to_string(index)});
        }
    }
}

// Only 12, 7 and 8 have a word. Any other code tried here comes back as its decimal text, even 5,
// which does have a sprite name.
TEST(BubbleTables, ItemTypeNames) {
    EXPECT_EQ(BubbleSprite::GetItemTypeName(12), "ROCKET");
    EXPECT_EQ(BubbleSprite::GetItemTypeName(7), "BOMB");
    EXPECT_EQ(BubbleSprite::GetItemTypeName(8), "RAINBOW");
    EXPECT_EQ(BubbleSprite::GetItemTypeName(5), "5");
    EXPECT_EQ(BubbleSprite::GetItemTypeName(-1), "-1");
    EXPECT_EQ(BubbleSprite::GetItemTypeName(2000), "2000");
}

TEST(BubbleTables, BubbleALevelIntroduces) {
    // level: type; every other level brings none.
    const std::map<std::int32_t, std::int32_t> expected = {
        {4, 22},   {11, 17},   {17, 8},    {19, 2001}, {21, 18},   {27, 7},    {31, 5},
        {35, 2003}, {37, 12},  {43, 16},   {50, 2000}, {51, 0},    {61, 3},    {65, 2005},
        {80, 2004}, {81, 2},   {94, 2008}, {101, 4},   {111, 2007}, {121, 30}, {131, 2002},
        {141, 19}, {152, 2006}, {161, 23}, {181, 20},  {201, 25},
    };
    // Guards against a level listed twice, which the map would drop without notice.
    ASSERT_EQ(expected.size(), 26u);
    EXPECT_EQ(BubbleSprite::mLevelTypeSpec.size(), 26u);
    // The range starts below the first level and runs past 201, the last one with an entry, so
    // both ends are shown to bring no bubble.
    for (std::int32_t level = -1; level <= 250; ++level) {
        SCOPED_TRACE(level);
        const BubbleData::Bubble b = BubbleSprite::GetBubble(level);
        EXPECT_EQ(b.x, 0);
        EXPECT_EQ(b.y, 0);
        auto it = expected.find(level);
        if (it == expected.end()) {
            // The type is -1 when a level brings nothing, because 0 is a real answer: level 51
            // introduces type 0.
            EXPECT_EQ(b.t, -1);
            EXPECT_EQ(b.c, 0);
        } else {
            EXPECT_EQ(b.t, it->second);
            // Two levels carry a colour. Level 51 shows the two-colour value 11, without which its
            // type 0 would be an ordinary single-colour bubble, and level 11 uses colour 1.
            EXPECT_EQ(b.c, level == 51 ? 11 : level == 11 ? 1 : 0);
        }
    }
}

}  // namespace
