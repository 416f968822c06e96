// Scene list files: which members are read, which make the file bad, and what a file
// without one of the two lists keeps.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "assets/AssetIndexFixture.h"
#include "assets/SceneDataTool.h"
#include "support/HostileJson.h"
#include "support/TestSupport.h"

namespace assettest {
namespace {

using Names = std::vector<std::string>;

// SceneDataTool keeps its lists in static state, so they are reset on both sides of a test to keep
// one test's lists out of the next.
class SceneDataToolTest : public AssetIndexFixture {
protected:
    void SetUp() override {
        AssetIndexFixture::SetUp();
        SceneDataTool::Reset();
    }
    void TearDown() override {
        SceneDataTool::Reset();
        AssetIndexFixture::TearDown();
    }
};

TEST_F(SceneDataToolTest, ReadsTheTwoListsAndKeepsWhatAFileLeavesOut) {
    // `gui` and `gameNode` are the state after the file is read, carried over from the case
    // before, so inserting or reordering cases changes what the later ones expect. An empty list
    // replaces the old one, while an absent member keeps it. A file with one bad member changes
    // neither list: in the fourth case the good "g2" is dropped because GameNode holds a number.
    struct Case {
        const char* json;
        bool ok;
        Names gui, gameNode;  // mInfo afterwards
        const char* error;    // part of the logged error, or nullptr
    };
    // Each case reads its file after the one before, starting from {"g0"}, {"n0"}.
    const Case cases[] = {
        {R"({"GUI": {"files": ["g1"]}})", true, {"g1"}, {"n0"}, nullptr},
        {R"({"GameNode": {"files": ["n1", "n2"]}, "Other": 7, "gui": {"files": ["x"]}})", true, {"g1"}, {"n1", "n2"}, nullptr},
        {R"({"GUI": {"files": []}})", true, {}, {"n1", "n2"}, nullptr},
        {R"({"GUI": {"files": ["g2"]}, "GameNode": {"files": ["n3", 4]}})", false, {}, {"n1", "n2"},
         "GameNode is not an object"},
        {R"({"GUI": ["g3"]})", false, {}, {"n1", "n2"}, "GUI is not an object"},
        {R"({"GUI": {"list": ["g3"]}})", false, {}, {"n1", "n2"}, "GUI is not an object"},
        {R"({"GUI": {"files": ["g4"]})", false, {}, {"n1", "n2"}, "Bad scene json file "},
        {R"(["GUI"])", false, {}, {"n1", "n2"}, "the document is not an object"},
        {"", false, {}, {"n1", "n2"}, nullptr},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) Resource("ScenesList/s" + std::to_string(i) + "/index.json", cases[i].json);
    Manager::Init();
    SceneDataTool::mInfo = {{"g0"}, {"n0"}};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const std::string file = "ScenesList/s" + std::to_string(i) + "/index";
        SCOPED_TRACE(c.json);
        // A new capture per file, so the error count below covers this file alone.
        testsupport::LogCapture log;
        EXPECT_EQ(SceneDataTool::LoadCFG(file), c.ok);
        EXPECT_EQ(SceneDataTool::mInfo.GUI, c.gui);
        EXPECT_EQ(SceneDataTool::mInfo.GameNode, c.gameNode);
        if (c.error) {
            ASSERT_EQ(log.Errors().size(), 1u);
            EXPECT_NE(log.Errors()[0].find(c.error), std::string::npos) << log.Errors()[0];
            // rfind with position 0 matches at the start only, so this is a prefix test: the line
            // must open with the file's name.
            EXPECT_EQ(log.Errors()[0].rfind("Bad scene json file " + file + " : ", 0), 0u);
        } else {
            EXPECT_TRUE(log.Errors().empty());
        }
    }
    EXPECT_FALSE(SceneDataTool::LoadCFG("ScenesList/none/index"));
}

TEST_F(SceneDataToolTest, AListPastTheNestingLimitIsRefusedAndChangesNothing) {
    // The deep value goes into "Other", a member the loader does not use, so a refusal comes from
    // the nesting alone. With `last` set it follows GUI, which shows that a list already read is
    // not kept when the file fails later on.
    const auto cases = testsupport::HostileJsonCases(1, [](const std::string& deep, bool last) {
        return last ? R"({"GUI": {"files": ["g1"]}, "Other": )" + deep + "}"
                    : R"({"Other": )" + deep + R"(, "GUI": {"files": ["g1"]}})";
    });
    for (std::size_t i = 0; i < cases.size(); ++i) Resource("ScenesList/d" + std::to_string(i) + "/index.json", cases[i].text);
    Manager::Init();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const std::string file = "ScenesList/d" + std::to_string(i) + "/index";
        // Set afresh for each case, unlike the test above: a refused file must leave g0 in place,
        // an accepted one puts g1 there, and n0 stays in both.
        SceneDataTool::mInfo = {{"g0"}, {"n0"}};
        testsupport::LogCapture log;
        EXPECT_EQ(SceneDataTool::LoadCFG(file), !cases[i].refused);
        EXPECT_EQ(SceneDataTool::mInfo.GUI, cases[i].refused ? Names{"g0"} : Names{"g1"});
        EXPECT_EQ(SceneDataTool::mInfo.GameNode, Names{"n0"});
        if (cases[i].refused) {
            ASSERT_EQ(log.Errors().size(), 1u);
            EXPECT_EQ(log.Errors()[0].rfind("Bad scene json file " + file + " : ", 0), 0u) << log.Errors()[0];
            EXPECT_NE(log.Errors()[0].find("deeper than 512 levels"), std::string::npos) << log.Errors()[0];
        } else {
            EXPECT_TRUE(log.Errors().empty());
        }
    }
}

}  // namespace
}  // namespace assettest
