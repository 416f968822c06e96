// The Tarvel module's scene functions: the start mode LoadScene keeps, and the
// progress, loading flag and preload list scripts reach.
#include <string>

#include "assets/SceneLoad.h"
#include "support/TestSupport.h"
#include "TarvelFixture.h"
#include "ui/root/GlueScreen.h"

namespace {

// Calls the scene functions of the Tarvel table and checks what they leave in the static members
// of SceneLoad and GlueScreen. LoadScene stores its third argument as the start mode when it is a
// usable number and otherwise keeps the stored one; the other functions read the progress and
// loading flag or change the preload list and cache. Because that state outlives a test, the
// fixture resets it both before and after each one.
class TarvelSceneTest : public scriptapitest::TarvelFixture {
protected:
    // The base fixture comes first. The start mode is then set to a value that none of the tests
    // store, so a change by LoadScene is visible.
    void SetUp() override {
        TarvelFixture::SetUp();
        SceneLoad::Reset();
        GlueScreen::glue_conf_s = 11000;
    }
    // Runs in reverse order of the set-up: the static state is put back while the base fixture is
    // still up.
    void TearDown() override {
        SceneLoad::Reset();
        GlueScreen::glue_conf_s = 11000;
        TarvelFixture::TearDown();
    }
};

TEST_F(TarvelSceneTest, LoadSceneKeepsAnIntegerStartModeForLaterScenes) {
    testsupport::LogCapture log;
    ASSERT_EQ(Run("Tarvel.LoadScene('a', false, 5)"), "");
    EXPECT_EQ(GlueScreen::glue_conf_s, 5);
    EXPECT_TRUE(log.Contains("SceneLoad a : no root component, the scene is not loaded"));
    // An absent argument, a fraction, a numeric text and nil all leave the 5 from the first call.
    // The text '7' is not converted here, although _Internal_InsertEvent does read a numeric text
    // as its id.
    for (const char* call : {"Tarvel.LoadScene('b', true)", "Tarvel.LoadScene('b', true, 2.5)",
                             "Tarvel.LoadScene('b', true, '7')", "Tarvel.LoadScene('b', true, nil)"}) {
        ASSERT_EQ(Run(call), "") << call;
        EXPECT_EQ(GlueScreen::glue_conf_s, 5) << call;
    }
    ASSERT_EQ(Run("Tarvel.LoadScene('b', true, -3)"), "");
    // A negative whole number is stored like any other; there is no lower limit at zero.
    EXPECT_EQ(GlueScreen::glue_conf_s, -3);
}

TEST_F(TarvelSceneTest, OnlyAFiniteWholeNumberIsAStartModeAndItIsClampedToInt32) {
    // Serves as a witness: a rejected value must leave this 5 untouched.
    GlueScreen::glue_conf_s = 5;
    // Not an integer a 64-bit integer holds: read as absent, nothing converted.
    for (const char* value : {"math.huge", "-math.huge", "0/0", "2^63", "-2^63 * 2", "2^70"}) {
        ASSERT_EQ(Run(std::string("Tarvel.LoadScene('b', true, ") + value + ")"), "") << value;
        // 2^63 is one more than the largest 64-bit integer and so counts as absent, while -2^63 is
        // the smallest one and is accepted in the table below.
        EXPECT_EQ(GlueScreen::glue_conf_s, 5) << value;
    }
    // Whole numbers that fit 64 bits but not 32 are cut to the nearest limit: 2^40 is
    // 1099511627776 and becomes 2147483647. The lower limit is written as a subtraction because
    // 2147483648 does not fit an int literal. 2^63 - 2^11 is a double just below the 64-bit limit.
    const struct {
        const char* value;
        std::int32_t stored;
    } clamped[] = {{"2^40", 2147483647}, {"-2^63", -2147483647 - 1}, {"2^63 - 2^11", 2147483647}, {"7", 7}};
    for (const auto& c : clamped) {
        ASSERT_EQ(Run(std::string("Tarvel.LoadScene('b', true, ") + c.value + ")"), "") << c.value;
        EXPECT_EQ(GlueScreen::glue_conf_s, c.stored) << c.value;
    }
}

TEST_F(TarvelSceneTest, ProgressLoadingFlagAndPreloadsReachTheSwitcher) {
    // 0.25 is exact as float and as double, so the text Lua prints has no rounding in it.
    SceneLoad::m_fLastProgress = 0.25f;
    EXPECT_EQ(Eval("Tarvel.SceneLoad_GetProgress()"), "0.25");
    EXPECT_EQ(Eval("Tarvel.SceneLoad_IsLoading()"), "false");
    SceneLoad::mIsLoadScene = true;
    EXPECT_EQ(Eval("Tarvel.SceneLoad_IsLoading()"), "true");
    ASSERT_EQ(Run("Tarvel.SceneLoad_Preload('x/one') Tarvel.SceneLoad_Preload('x/two') Tarvel.SceneLoad_Preload('x/one')"), "");
    // Stops the test here if no list was made, since the next line dereferences it.
    ASSERT_TRUE(SceneLoad::mPreloadAssetsList);
    // The second 'x/one' is dropped, and the order of the first requests is kept.
    EXPECT_EQ(*SceneLoad::mPreloadAssetsList, (std::vector<std::string>{"x/one", "x/two"}));

    // Builds a cache with one entry that nothing has fetched; the index operator on the next line
    // inserts it with a default value.
    SceneLoad::mCachePreloadAssetsDic.emplace();
    (*SceneLoad::mCachePreloadAssetsDic)["x/one"];
    testsupport::LogCapture log;
    ASSERT_EQ(Run("Tarvel.SceneLoad_PreloadClear()"), "");
    EXPECT_TRUE(log.Contains("Preload not hit : x/one"));
    // After the unused entry is logged, the dictionary itself is gone, not just emptied.
    EXPECT_FALSE(SceneLoad::mCachePreloadAssetsDic);
}

}  // namespace
