// The ad functions: the holder they need, the component they add or leave alone, the status
// callback once per change, the ids and the ad service's initialisation.
#include <string>
#include <vector>

#include "app/GoogleAdMobMgr.h"
#include "app/GoogleMobileAdsComponent.h"
#include "foundation/GCOptimize.h"
#include "foundation/shell/GameGlobal.h"
#include "platform/Activity.h"
#include "TarvelFixture.h"

namespace {

using Ads = GoogleMobileAdsComponent;

// Covers the AdMob functions of the Tarvel table, which work in three layers: a holder object made
// by GoogleAdMobMgr, the ads component on it, and the activity that receives the platform calls.
// Without the holder the functions named in this list raise; with a holder but no component most
// of them do nothing, until an install or reset adds it. Status changes are stored at once but
// reported to the script at the next frame. The tests read the component's fields and the calls
// recorded by the activity.
const std::vector<std::string> kRaising = {
    "AdMobInstall",          "AdMobReset",          "AdMobRequestRewardBasedVideo", "AdMobRequestInterstitial",
    "AdMobRequestBanner",    "AdMobCloseBanner",    "AdMobShowRewardBasedVideo",    "AdMobShowInterstitial",
    "AdMobShowBanner",       "AdMobSetStatus",      "AdMobClearReward",             "AdMobStatic"};

// Starts each test without a holder; a test that needs one calls MakeHolder, which does not add
// the component yet.
class AdMobTest : public scriptapitest::TarvelFixture {
protected:
    // The activity's call record and GameGlobal are shared by all tests, so they are cleared
    // before the base fixture starts.
    void SetUp() override {
        platform::Activity::Current().Reset();
        GameGlobal::Reset();
        TarvelFixture::SetUp();
    }
    void TearDown() override {
        // Dropped before the base fixture is torn down, so that the next test does not find a
        // holder left over from this one. The first test depends on that.
        GoogleAdMobMgr::mInstance = nullptr;
        TarvelFixture::TearDown();
        platform::Activity::Current().Reset();
        GameGlobal::Reset();
    }

    engine::SceneObject* MakeHolder() {
        GoogleAdMobMgr::Init(mRoot);
        return GoogleAdMobMgr::GetSceneObject();
    }
    // Looked up anew on each call; null as long as the holder carries no such component.
    static Ads* Component() { return GCOptimize::X_GetComponent<Ads>(GoogleAdMobMgr::GetSceneObject()); }
    // Keeps the names in the order of the calls and leaves out the arguments.
    static std::vector<std::string> ActivityMethods() {
        std::vector<std::string> methods;
        for (const platform::ActivityCall& call : platform::Activity::Current().Calls()) methods.push_back(call.method);
        return methods;
    }
};

TEST_F(AdMobTest, EveryFunctionButGetInstanceRaisesWithoutTheHolder) {
    for (const std::string& name : kRaising) {
        // AdMobSetStatus gets valid arguments, so that its error can come from the missing holder
        // alone.
        const std::string call = "Tarvel." + name + "(" + (name == "AdMobSetStatus" ? "2, 2" : "") + ")";
        EXPECT_NE(Run(call).find("bad google admob mgr instance"), std::string::npos) << call;
    }
    // The one function a script can use to find out whether the holder exists without risking an
    // error.
    EXPECT_EQ(Eval("Tarvel.AdMobGetInstance()"), "nil");
    EXPECT_TRUE(ActivityMethods().empty());
}

TEST_F(AdMobTest, WithoutAComponentOnlyInstallAndResetAddOne) {
    engine::SceneObject* holder = MakeHolder();
    ASSERT_NE(holder, nullptr);
    // Each call must pass without an error and without effect. Kind 7 is out of range but raises
    // nothing here, because there is no component to store it in.
    ASSERT_EQ(Run(R"(
        holder = Tarvel.AdMobGetInstance()
        Tarvel.AdMobRequestRewardBasedVideo() Tarvel.AdMobRequestInterstitial() Tarvel.AdMobRequestBanner()
        Tarvel.AdMobCloseBanner() Tarvel.AdMobShowRewardBasedVideo() Tarvel.AdMobShowInterstitial()
        Tarvel.AdMobShowBanner() Tarvel.AdMobSetStatus(7, 2) Tarvel.AdMobClearReward()
        static = Tarvel.AdMobStatic()
    )"),
              "");
    // The answer given when there is no component to ask.
    EXPECT_EQ(Eval("static"), "1");
    lua_getglobal(L, "holder");
    EXPECT_EQ(LuaRgsHelper::GetSceneObject(-1), holder);
    lua_pop(L, 1);
    EXPECT_EQ(Component(), nullptr);
    EXPECT_TRUE(ActivityMethods().empty());

    ASSERT_EQ(Run("Tarvel.AdMobInstall()"), "");
    ASSERT_NE(Component(), nullptr);
    // Chosen to differ from the 1 above, so the next line shows that the value now comes from the
    // component.
    Component()->admob_static = 5;
    EXPECT_EQ(Eval("Tarvel.AdMobStatic()"), "5");
}

TEST_F(AdMobTest, TheStatusCallbackSeesEachChangeOnceAtTheNextFrame) {
    MakeHolder();
    ASSERT_EQ(Run(R"(
        seen = {}
        Tarvel.AdMobInstall(function(kind, status, amount) seen[#seen + 1] = kind .. " " .. status .. " " .. amount end)
        Tarvel.AdMobSetStatus(2, 2)
    )"),
              "");
    EXPECT_EQ(Eval("#seen"), "0") << "reported at the component's step, not at once";
    mRuntime->RunFrame();
    // Kind 2, status 2 and reward amount 0, as one call of the script function.
    EXPECT_EQ(Eval("table.concat(seen, ',')"), "2 2 0");
    ASSERT_EQ(Run("Tarvel.AdMobSetStatus(2, 2)"), "");
    mRuntime->RunFrame();
    EXPECT_EQ(Eval("table.concat(seen, ',')"), "2 2 0") << "the same value is no change";

    // Kinds in ascending order, with the reward amount; a change undone in between is lost.
    Component()->nDone = 30;
    // Set in the order 1, 0, 2, but reported as 0 and then 1. Kind 2 goes to 5 and back to 2, the
    // value reported last, so the step sees no difference and stays silent.
    ASSERT_EQ(Run("Tarvel.AdMobSetStatus(1, 9) Tarvel.AdMobSetStatus(0, 4) Tarvel.AdMobSetStatus(2, 5) "
                  "Tarvel.AdMobSetStatus(2, 2)"),
              "");
    mRuntime->RunFrame();
    EXPECT_EQ(Eval("table.concat(seen, ',')"), "2 2 0,0 4 30,1 9 30");
    ASSERT_EQ(Run("Tarvel.AdMobClearReward()"), "");
    EXPECT_EQ(Component()->nDone, 0);

    // Installing without a function removes the callback and releases the kept function.
    ASSERT_EQ(Run("Tarvel.AdMobInstall() Tarvel.AdMobSetStatus(0, 0)"), "");
    // Both the C++ callback and the kept Lua function have to go; otherwise the function would
    // stay referenced.
    EXPECT_FALSE(Component()->onStatusChanged);
    EXPECT_FALSE(Component()->callbackFunc);
    mRuntime->RunFrame();
    // The status of kind 0 changed from 4 to 0, yet no fourth entry appears, since no callback is
    // left.
    EXPECT_EQ(Eval("#seen"), "3");
    EXPECT_EQ(Component()->nSprite[0], 0) << "the change was still taken";
    // A value that is no function installs nothing either.
    ASSERT_EQ(Run("Tarvel.AdMobInstall(5) Tarvel.AdMobSetStatus(0, 2)"), "");
    mRuntime->RunFrame();
    EXPECT_EQ(Eval("#seen"), "3");
}

TEST_F(AdMobTest, SetStatusRefusesAKindOutsideZeroToTwo) {
    MakeHolder();
    ASSERT_EQ(Run("Tarvel.AdMobInstall()"), "");
    // Takes the values right next to the valid range 0 to 2 on both sides. The error names the
    // refused kind.
    for (const char* kind : {"-1", "3", "100"}) {
        const std::string error = Run(std::string("Tarvel.AdMobSetStatus(") + kind + ", 2)");
        EXPECT_NE(error.find("AdMobSetStatus : bad ad kind " + std::string(kind)), std::string::npos) << error;
    }
    // A refused kind must not write to any of the three entries.
    EXPECT_EQ(Component()->nStatus, (std::array<std::int32_t, 3>{0, 0, 0}));
}

TEST_F(AdMobTest, ResetStoresTheIdsAndInitialisesTheAdServiceWithTheSampleAppInTestMode) {
    MakeHolder();
    // Any value but 0 counts as test mode, negative ones included: 1 and -2 both select the test
    // app id, and 0 uses the script's own.
    const struct {
        int testMode;
        std::string appId;
    } cases[] = {{1, std::string(Ads::kTestAppId)}, {-2, std::string(Ads::kTestAppId)}, {0, "app-1"}};
    for (const auto& c : cases) {
        // The component lives on through the three rounds, but the recorded calls are cleared so
        // that each round sees its own alone.
        platform::Activity::Current().ClearCalls();
        testsupport::LogCapture log;
        ASSERT_EQ(Run("Tarvel.AdMobReset('app-1', 'banner-1', 'inters-1', 'reward-1', " + std::to_string(c.testMode) + ")"),
                  "");
        // AdMobReset adds the component by itself; no AdMobInstall came before it.
        ASSERT_NE(Component(), nullptr);
        // The script's id is stored even in test mode. The swap affects only the id passed to the
        // activity and written to the second log line.
        EXPECT_EQ(Component()->appId, "app-1");
        EXPECT_EQ(Component()->bannerId, "banner-1");
        EXPECT_EQ(Component()->intersId, "inters-1");
        EXPECT_EQ(Component()->rewardId, "reward-1");
        const std::string mode = std::to_string(c.testMode);
        EXPECT_TRUE(log.Contains("ads appID: app-1, bannerID: banner-1, intersID: inters-1, rewardID: reward-1, testMode: " +
                                 mode));
        EXPECT_TRUE(log.Contains("admob testmode: " + mode + ", appid: " + c.appId));
        // The whole record is compared, so a reset makes exactly one platform call.
        EXPECT_EQ(platform::Activity::Current().Calls(),
                  (std::vector<platform::ActivityCall>{{"AdmobInit", {c.appId, 3}}}));
    }
}

TEST_F(AdMobTest, RequestsShowsAndClosesReachTheActivityThroughTheComponent) {
    MakeHolder();
    ASSERT_EQ(Run("Tarvel.AdMobReset('app', 'banner', 'inters', 'reward', 0)"), "");
    // Forgets the AdmobInit call that the reset made.
    platform::Activity::Current().ClearCalls();
    // Eight calls, of which seven reach the activity: the second AdMobShowBanner is dropped
    // because the banner is already up.
    ASSERT_EQ(Run(R"(
        Tarvel.AdMobRequestBanner() Tarvel.AdMobRequestInterstitial() Tarvel.AdMobRequestRewardBasedVideo()
        Tarvel.AdMobShowBanner() Tarvel.AdMobShowBanner() Tarvel.AdMobShowInterstitial()
        Tarvel.AdMobShowRewardBasedVideo() Tarvel.AdMobCloseBanner()
    )"),
              "");
    const std::vector<std::string> methods = ActivityMethods();
    const std::vector<std::string> expected = {"AdmobRequestBanner", "AdmobRequestInters", "AdmobRequestReward",
                                               "AdmobShowBanner",    "AdmobShowInters",    "AdmobShowReward",
                                               "AdmobCloseBanner"};
    // Keeps the calls whose name begins with "Admob", so other activity calls would not disturb
    // the comparison.
    std::vector<std::string> adMethods;
    for (const std::string& m : methods)
        if (m.rfind("Admob", 0) == 0) adMethods.push_back(m);
    EXPECT_EQ(adMethods, expected) << "the banner shows once until it closes";
    // The banner id was given to AdMobReset, not to the request: the component supplies it from
    // what it stored.
    EXPECT_EQ(platform::Activity::Current().CallsOf("AdmobRequestBanner")[0].args,
              (std::vector<platform::ActivityArg>{std::string("banner"), 0}));
}

}  // namespace
