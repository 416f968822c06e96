// Level packages: the asset name, the reader's defaults and renumbering, the missing,
// not-JSON, wrong-kind and no-target cases, and the record helpers.
#include <gtest/gtest.h>

#include <stdexcept>

#include "PuzzleFixture.h"
#include "puzzle/BubbleData.h"
#include "puzzle/BubbleGlobal.h"
#include "support/HostileJson.h"

namespace puzzle_test {
namespace {

using BubbleData::Bubble;

// Loads packages by name through the global loader and reads back what became current. The texts
// come from the demo content or from replacement files that the tests write into the fixture's res
// directory. The current package and its name are static state shared by the whole process, so the
// fixture resets them around each test. Tests of a refused load make DEMO current first, so a kept
// package shows by its name and its 3 levels. The last test only compares records and needs no
// fixture.
class PackageTest : public PuzzleFixture {};

TEST_F(PackageTest, TheStaticSetUpAndTheDemoPackage) {
    EXPECT_EQ(BubbleGlobal::mPackageName, "NOVICE");
    EXPECT_EQ(BubbleGlobal::LevelIndex, 1);
    EXPECT_EQ(BubbleGlobal::mPackage.GetCount(), 0);
    // The asset name takes the package name in lower case, so NOVICE becomes novice_package; the
    // files written by the tests below must be named in lower case too.
    EXPECT_EQ(BubbleGlobal::PackageAssetName("NOVICE"), "bubble-package/novice_package");

    BubbleGlobal::LoadPackage("DEMO");
    EXPECT_EQ(BubbleGlobal::mPackageName, "DEMO");
    ASSERT_EQ(BubbleGlobal::GetLevels().size(), 3u);
    const BubbleData::LEVEL& first = BubbleGlobal::GetLevels()[0];
    // A record lists column, row, colour and type: two bubbles of colour 0 and type 0, side by
    // side in row 0.
    EXPECT_EQ(first.bubbles, (std::vector<Bubble>{{4, 0, 0, 0}, {5, 0, 0, 0}}));
    EXPECT_EQ(first.boardCondition.startColor, (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(first.boardCondition.starScore, (std::vector<std::int32_t>{10, 20, 30}));
    EXPECT_EQ(first.boardCondition.moveCount, 3);
    EXPECT_EQ(BubbleGlobal::GetLevels()[1].boardCondition.moveCount, 1);
    EXPECT_EQ(BubbleGlobal::GetLevels()[2].bubbles.size(), 8u);
    // IsValidLevel is 0-based: 0 holds, the count does not.
    EXPECT_TRUE(BubbleGlobal::mPackage.IsValidLevel(0));
    EXPECT_TRUE(BubbleGlobal::mPackage.IsValidLevel(2));
    EXPECT_FALSE(BubbleGlobal::mPackage.IsValidLevel(3));
    EXPECT_FALSE(BubbleGlobal::mPackage.IsValidLevel(-1));
}

TEST_F(PackageTest, NumbersAreRewrittenAndMissingMembersTakeTheirDefaults) {
    // The file is found under the lower-case name although the load asks for ReNum, while
    // mPackageName keeps the caller's spelling.
    PackageFile("renum_package.json", R"({"target": [
        {"num": 7, "key": "a", "bubbles": [{"x": 1, "y": 2}]},
        {"num": 7, "isSpinner": true, "rubberDuckCount": 2, "boardCondition": {"moveCount": 5}},
        {"num": 7}]})");
    BubbleGlobal::LoadPackage("ReNum");
    EXPECT_EQ(BubbleGlobal::mPackageName, "ReNum");
    const auto& levels = BubbleGlobal::GetLevels();
    ASSERT_EQ(levels.size(), 3u);
    // All three levels say num 7 in the text; the reader puts each level's index there instead.
    for (std::int32_t i = 0; i < 3; ++i) EXPECT_EQ(levels[i].num, i);
    EXPECT_EQ(levels[0].key, "a");
    // The text gives only x and y, so colour and type are read as 0.
    EXPECT_EQ(levels[0].bubbles, (std::vector<Bubble>{{1, 2, 0, 0}}));
    EXPECT_EQ(levels[0].boardCondition.moveCount, 40);  // no boardCondition
    EXPECT_TRUE(levels[0].boardCondition.color.empty());
    EXPECT_TRUE(levels[1].isSpinner);
    EXPECT_EQ(levels[1].rubberDuckCount, 2);
    EXPECT_EQ(levels[1].boardCondition.moveCount, 5);
    EXPECT_EQ(levels[2].boardCondition.moveCount, 40);
}

// A missing package does not throw: the old levels are dropped and the new name is taken, unlike a
// text that cannot be read.
TEST_F(PackageTest, AMissingPackageBecomesCurrentEmptyWithOneError) {
    BubbleGlobal::LoadPackage("DEMO");
    ASSERT_EQ(BubbleGlobal::mPackage.GetCount(), 3);
    // Names that step out of the directory end like an unknown one. From the second name on the
    // package is already empty, so only mPackageName shows that the load took effect.
    for (const char* name : {"nothing", "../x", "sub/../../x"}) {
        testsupport::LogCapture log;
        BubbleGlobal::LoadPackage(name);
        EXPECT_EQ(BubbleGlobal::mPackageName, name);
        EXPECT_EQ(BubbleGlobal::mPackage.GetCount(), 0) << name;
        EXPECT_EQ(log.Errors().size(), 1u) << name;
        EXPECT_TRUE(log.Contains("not found")) << name;
    }
}

TEST_F(PackageTest, TextThatIsNoPackageKeepsTheLoadedOneAndThrows) {
    BubbleGlobal::LoadPackage("DEMO");
    // In order: a cut-off text, a fraction for an integer, a number above the 32-bit limit of
    // 2147483647, a number for a bool, and an array at the top. None is rounded, wrapped or
    // converted.
    const std::vector<std::pair<const char*, const char*>> cases{
        {"notjson", "{\"target\": [ {\"num\": "},
        {"fraction", R"({"target": [{"bubbles": [{"x": 1.5}]}]})"},
        {"range", R"({"target": [{"boardCondition": {"moveCount": 3000000000}}]})"},
        {"kind", R"({"target": [{"isSpinner": 1}]})"},
        {"array", R"([1, 2])"},
    };
    // DEMO is not loaded again between cases, so a load that replaced it would also show in the
    // cases after it.
    for (const auto& [name, text] : cases) {
        PackageFile(std::string(name) + "_package.json", text);
        EXPECT_THROW(BubbleGlobal::LoadPackage(name), std::exception) << name;
        EXPECT_EQ(BubbleGlobal::mPackageName, "DEMO") << name;
        EXPECT_EQ(BubbleGlobal::mPackage.GetCount(), 3) << name;
    }
    // No target member: an empty package under the new name.
    PackageFile("empty_package.json", R"({"levels": []})");
    // An object without target is still a readable package, so this load replaces DEMO instead of
    // throwing.
    BubbleGlobal::LoadPackage("EMPTY");
    EXPECT_EQ(BubbleGlobal::mPackageName, "EMPTY");
    EXPECT_EQ(BubbleGlobal::mPackage.GetCount(), 0);
}

TEST_F(PackageTest, APackagePastTheNestingLimitKeepsTheLoadedOneAndThrows) {
    // The wrapper itself opens three levels: object, array, object. The flag puts the deep value
    // after or before key, so the reader meets it both as the last member and with more to read
    // behind it.
    const auto cases = testsupport::HostileJsonCases(3, [](const std::string& deep, bool last) {
        return last ? R"({"target": [{"key": "deep", "note": )" + deep + "}]}"
                    : R"({"target": [{"note": )" + deep + R"(, "key": "deep"}]})";
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Loaded anew for each case, because an accepted case leaves "deep" current.
        BubbleGlobal::LoadPackage("DEMO");
        PackageFile("deep_package.json", c.text);
        if (c.refused) {
            try {
                BubbleGlobal::LoadPackage("deep");
                ADD_FAILURE() << "read";
            } catch (const std::exception& e) {
                // The message is checked so that a refusal for another reason, such as a syntax
                // error, does not pass for the nesting limit.
                EXPECT_NE(std::string(e.what()).find("deeper than 512 levels"), std::string::npos) << e.what();
            }
            EXPECT_EQ(BubbleGlobal::mPackageName, "DEMO");
            EXPECT_EQ(BubbleGlobal::mPackage.GetCount(), 3);
        } else {
            BubbleGlobal::LoadPackage("deep");
            ASSERT_EQ(BubbleGlobal::mPackage.GetCount(), 1);
            // The unknown member note is passed over without losing key on either side of it.
            EXPECT_EQ(BubbleGlobal::GetLevels()[0].key, "deep");
        }
    }
}

TEST(BubbleGlobalTest, IsSameBubbleComparesTypeAndColour) {
    // redElsewhere differs from red only in its cell, blue only in colour, redWood only in type,
    // so each comparison tests one field.
    const Bubble red{0, 0, 0, 0}, redElsewhere{3, 4, 0, 0}, blue{0, 0, 2, 0}, redWood{0, 0, 0, 10};
    EXPECT_TRUE(BubbleGlobal::IsSameBubble(&red, &redElsewhere));
    EXPECT_FALSE(BubbleGlobal::IsSameBubble(&red, &blue));
    EXPECT_FALSE(BubbleGlobal::IsSameBubble(&red, &redWood));
    EXPECT_FALSE(BubbleGlobal::IsSameBubble(&red, nullptr));
    // Null equals nothing, not even another null.
    EXPECT_FALSE(BubbleGlobal::IsSameBubble(nullptr, nullptr));
}

}  // namespace
}  // namespace puzzle_test
