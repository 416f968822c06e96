// The layout adaptation to the screen, the screen's pixels per inch and type names.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>

#include "app/iap.h"
#include "board/BubblesFooter.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/SceneObject.h"
#include "engine/UiRoot.h"
#include "support/TestSupport.h"
#include "ui/root/LuaCSFrame.h"
#include "ui/root/M5UI2DParent.h"

namespace uitest {
namespace {

// A bridge that answers fixed banner sizes and notes what it was asked.
class BannerBridge : public iap {
public:
    // The parameter is noted but plays no part in the answer; a command other than the two sizes
    // gets -1.
    std::int32_t do_cmd(const std::string& command, const std::string& parameter) override {
        asked += command + "(" + parameter + ") ";
        return command == "getADHeight" ? 144 : command == "getADWidth" ? 1080 : -1;
    }
    // Each call is appended with a trailing space, so one comparison checks the commands, their
    // order and their parameters.
    std::string asked;
};

// The code under test writes its results to static members, which outlive a test. The fixture
// therefore copies the BubblesFooter values when it is built and puts them back in TearDown.
class Adapt : public ::testing::Test {
protected:
    // This runs before mRuntime is destroyed, so iap::instance is cleared while the runtime that
    // the bridge was created in still exists.
    void TearDown() override {
        engine::Screen::Reset();
        iap::instance = nullptr;
        // The cut-offs go back to 0 rather than to a saved value; the landscape test relies on
        // this when it expects PORTRAIT_CUTOFF to be 0.
        M5UI2DParent::PORTRAIT_CUTOFF = 0;
        M5UI2DParent::LANDSCAPE_CUTOFF = 0;
        BubblesFooter::rows = mRows;
        BubblesFooter::zoomTree = mZoomTree;
        BubblesFooter::PixSpriteScale = mPixSpriteScale;
        BubblesFooter::PixWideRatio = mPixWideRatio;
        BubblesFooter::Pix2ScrHeight = mPix2ScrHeight;
    }

    // Each call makes another "ui" object, so a test can hold roots of different heights; the one
    // passed to the adaptation is the one that counts.
    engine::UiRoot& Root(int activeHeight) {
        engine::UiRoot* root = engine::SceneObject::Create("ui")->AddComponent<engine::UiRoot>();
        root->SetActiveHeight(activeHeight);
        return *root;
    }

    engine::Runtime mRuntime;
    // These initialisers run before the test body, and googletest builds a new fixture for each
    // test, so they hold the values from before the test changed anything.
    const std::int32_t mRows = BubblesFooter::rows;
    const float mZoomTree = BubblesFooter::zoomTree;
    const float mPixSpriteScale = BubblesFooter::PixSpriteScale;
    const float mPixWideRatio = BubblesFooter::PixWideRatio;
    const float mPix2ScrHeight = BubblesFooter::Pix2ScrHeight;
};

TEST_F(Adapt, PortraitScreensSetTheCutOffTheRowsAndTheScales) {
    struct Case {
        int width, height;
        std::int32_t cutoff, rows;
        float zoom;
    };
    // The cut-off is the height beyond the reference ratio and does not go below 0: for 1080x1920,
    // floor(1080 x 1.7788) is 1921, and 1920 - 1921 = -1 is expected as 0.
    const Case cases[] = {
        {1080, 1920, 0, 8, 1.0f},     // 1.777..: just under the reference ratio
        {1536, 2048, 0, 6, 0.866f},   // 1.333..: tablet-like
        {1080, 2340, 419, 8, 1.0f},   // 2340 - floor(1080 x 1.7788)
        {720, 1080, 0, 8, 1.0f},      // exactly 1.5 is no tablet
        {1000, 1779, 1, 8, 1.0f},     // just over: 1779 - floor(1778.8)
    };
    engine::UiRoot& root = Root(1280);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        engine::Screen::SetResolution(c.width, c.height, false);
        // The cases share one root and run in order, so each call must overwrite the last result:
        // after the tablet case, rows has to return from 6 to 8 and the zoom from 0.866 to 1.
        M5UI2DParent::AdaptWimbPortrait(root);
        EXPECT_EQ(M5UI2DParent::PORTRAIT_CUTOFF, c.cutoff);
        EXPECT_EQ(BubblesFooter::rows, c.rows);
        EXPECT_FLOAT_EQ(BubblesFooter::zoomTree, c.zoom);
        EXPECT_FLOAT_EQ(BubblesFooter::PixSpriteScale, 1.0f);
        EXPECT_FLOAT_EQ(BubblesFooter::PixWideRatio, static_cast<float>(c.width) / c.height);
        // Half the active height: 1280 / 2.
        EXPECT_FLOAT_EQ(BubblesFooter::Pix2ScrHeight, 640.0f);
    }
    // The scales follow the root's active height.
    engine::Screen::SetResolution(1080, 1920, false);
    M5UI2DParent::AdaptWimbPortrait(Root(960));
    // A lower root gives a larger sprite scale, 1280 / 960 = 1.333, and the half height drops to
    // 960 / 2 = 480.
    EXPECT_FLOAT_EQ(BubblesFooter::PixSpriteScale, 1280.0f / 960.0f);
    EXPECT_FLOAT_EQ(BubblesFooter::Pix2ScrHeight, 480.0f);
}

TEST_F(Adapt, PortraitFirstLogsTheBannerSizeFromTheBridge) {
    engine::UiRoot& root = Root(1280);
    {
        // The inner scope ends this capture before the next one starts, so front() further down is
        // the first line of the second run.
        testsupport::LogCapture log;
        M5UI2DParent::AdaptWimbPortrait(root);
        // The assertion stops the test here if nothing was logged, since front() on an empty
        // vector is undefined.
        ASSERT_FALSE(log.Lines().empty());
        EXPECT_EQ(log.Lines().front().text, "adaptive banner size: 0, 0") << "no bridge";
    }
    BannerBridge* bridge = engine::SceneObject::Create("iap_apple")->AddComponent<BannerBridge>();
    iap::instance = bridge;
    testsupport::LogCapture log;
    M5UI2DParent::AdaptWimbPortrait(root);
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_EQ(log.Lines().front().text, "adaptive banner size: 144, 1080");
    // The height is asked for before the width, both with an empty parameter.
    EXPECT_EQ(bridge->asked, "getADHeight() getADWidth() ");
}

TEST_F(Adapt, LandscapeSetsItsCutOffOnly) {
    engine::UiRoot& root = Root(1280);
    // The same sum as in portrait with the sides swapped: 2340 - floor(1080 x 1.7788) = 2340 -
    // 1921 = 419.
    engine::Screen::SetResolution(2340, 1080, false);
    const std::int32_t rows = BubblesFooter::rows;
    M5UI2DParent::AdaptWimbLandscape(root);
    EXPECT_EQ(M5UI2DParent::LANDSCAPE_CUTOFF, 419);
    EXPECT_EQ(M5UI2DParent::PORTRAIT_CUTOFF, 0);
    EXPECT_EQ(BubblesFooter::rows, rows);
    // The difference is now 1920 - 1921 = -1, so the earlier 419 must be replaced by 0, not kept.
    engine::Screen::SetResolution(1920, 1080, false);
    M5UI2DParent::AdaptWimbLandscape(root);
    EXPECT_EQ(M5UI2DParent::LANDSCAPE_CUTOFF, 0);
}

TEST_F(Adapt, PixelsPerInchFollowTheDensityAndAreZeroWithoutOne) {
    struct Case {
        int width, height;
        float dpi;
        std::int32_t ppi;
    };
    // Fractions are cut off, not rounded up (401.5 gives 401), and a zero or negative density
    // gives 0. The resolution does not matter: 720x1280 appears with three different densities.
    const Case cases[] = {
        {720, 1280, 320.0f, 320}, {1080, 1920, 480.0f, 480}, {1080, 2340, 401.5f, 401},
        {1536, 2048, 264.0f, 264}, {720, 1280, 0.0f, 0},     {720, 1280, -96.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " + std::to_string(c.dpi));
        engine::Screen::SetResolution(c.width, c.height, false);
        engine::Screen::SetDpi(c.dpi);
        EXPECT_EQ(M5UI2DParent::GetPPI(), c.ppi);
    }
}

TEST_F(Adapt, MeasuresBeyondThe32BitRangeSaturateAndNotANumberIsNone) {
    engine::UiRoot& root = Root(1280);
    // In float, 2147483647 becomes 2147483648, and taking away floor(1.7788) = 1 rounds back to
    // it. That is one more than a 32-bit integer holds, so the largest value is expected.
    engine::Screen::SetResolution(2147483647, 1, false);
    M5UI2DParent::AdaptWimbLandscape(root);
    EXPECT_EQ(M5UI2DParent::LANDSCAPE_CUTOFF, 2147483647);
    engine::Screen::SetResolution(720, 1280, false);
    // A finite density that is too large saturates, but infinity counts as no density and gives 0,
    // as not-a-number does.
    for (const auto& [dpi, ppi] : {std::pair{3e38f, 2147483647}, std::pair{std::numeric_limits<float>::infinity(), 0},
                                   std::pair{std::numeric_limits<float>::quiet_NaN(), 0}}) {
        engine::Screen::SetDpi(dpi);
        EXPECT_EQ(M5UI2DParent::GetPPI(), ppi) << dpi;
    }
}

TEST_F(Adapt, TypeNamesAreSimple) {
    EXPECT_EQ(M5UI2DParent::cast1<LuaCSFrame>(), "LuaCSFrame");
    EXPECT_EQ(M5UI2DParent::cast1<engine::UiRoot>(), "UiRoot");
    EXPECT_EQ(M5UI2DParent::cast1<int>(), "int");
    // Only the outer name loses its namespace; the template argument keeps its own.
    EXPECT_EQ(M5UI2DParent::cast1<engine::Ref<engine::UiRoot>>(), "Ref<engine::UiRoot>");
}

}  // namespace
}  // namespace uitest
