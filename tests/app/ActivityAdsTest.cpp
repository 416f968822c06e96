/*
 * Checks how the ads component turns requests into activity calls and the activity's text messages
 * into status, events and callbacks. Messages of the form "slot event rest" go in through Deliver,
 * and the tests then read the component's public fields, the recorded calls, the log and the
 * raised events. The component keeps the current status of three slots in nStatus and the last
 * reported one in nSprite, and a frame that finds them different reports the slot. The reward
 * amount waits in nDone and goes out with such a report.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "ActivityFixture.h"
#include "app/GoogleAdMobMgr.h"
#include "app/GoogleMobileAdsComponent.h"
#include "platform/ScriptState.h"

using activitytest::ActivityFixture;
using platform::ActivityCall;

namespace {

using Strings = std::vector<std::string>;
using Ads = GoogleMobileAdsComponent;
// (slot, status, amount) as the status callback got them.
using Report = std::tuple<int, int, int>;

// The bridge and the ads holder with its component, the status callback recording.
class ActivityAdsTest : public ActivityFixture {
protected:
    // The order matters: Init makes the holder that GetSceneObject returns, and the component is
    // looked up on that holder. The three ids are plain markers that the request test expects back
    // when test ads are off.
    void SetUp() override {
        StartBridge();
        GoogleAdMobMgr::Init(Root());
        ads = Ads::CheckArg(GoogleAdMobMgr::GetSceneObject());
        ads->onStatusChanged = [this](int slot, int status, int amount) { reports.emplace_back(slot, status, amount); };
        ads->bannerId = "banner-id";
        ads->intersId = "inters-id";
        ads->rewardId = "reward-id";
    }

    Ads* ads = nullptr;
    std::vector<Report> reports;
};

TEST_F(ActivityAdsTest, TheHolderAndItsComponentAreMadeOnce) {
    engine::SceneObject* holder = GoogleAdMobMgr::GetSceneObject();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->name(), "GoogleAdMobMgr");
    EXPECT_EQ(holder->parent(), Root());
    GoogleAdMobMgr::Init(Root());
    EXPECT_EQ(GoogleAdMobMgr::GetSceneObject(), holder);
    // Getting the same component back, with the count still at 2, shows that the second Init
    // neither replaced the component nor added another.
    EXPECT_EQ(Ads::CheckArg(holder), ads);
    EXPECT_EQ(holder->componentCount(), 2);
    EXPECT_EQ(Ads::CheckArg(nullptr), nullptr);
    EXPECT_EQ(ads->admob_static, 1);
    EXPECT_EQ(ads->nStatus, (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(ads->nSprite, (std::array<int, 3>{0, 0, 0}));
}

TEST_F(ActivityAdsTest, RequestsPassTheUnitAndTheNonPersonalisedFlag) {
    // One request with its surroundings. An empty npaAnswer means the activity has no answer to
    // the question; npa is the flag expected in the request that follows.
    struct Case {
        int testAds;
        std::optional<int> npaAnswer;
        int slot;
        const char* method;
        const char* unit;
        int npa;
        const char* note;
    };
    // A TestADS other than 0, be it 1 or 3, selects the built-in test units, while 0 selects the
    // ids from SetUp. Just the answer 1 becomes flag 1; the answers 0, 2 and -1 and a missing
    // answer become 0.
    const std::vector<Case> cases = {
        {1, 0, Ads::kBanner, "AdmobRequestBanner", "ca-app-pub-3940256099942544/6300978111", 0,
         "admob testmode: 1, bannerid: ca-app-pub-3940256099942544/6300978111, npa: 0"},
        {1, 1, Ads::kInterstitial, "AdmobRequestInters", "ca-app-pub-3940256099942544/1033173712", 1,
         "admob testmode: 1, intersid: ca-app-pub-3940256099942544/1033173712, npa: 1"},
        {3, 2, Ads::kRewardedVideo, "AdmobRequestReward", "ca-app-pub-3940256099942544/5224354917", 0,
         "admob testmode: 3, rewardid: ca-app-pub-3940256099942544/5224354917, npa: 0"},
        {0, 1, Ads::kBanner, "AdmobRequestBanner", "banner-id", 1, "admob testmode: 0, bannerid: banner-id, npa: 1"},
        {0, -1, Ads::kInterstitial, "AdmobRequestInters", "inters-id", 0,
         "admob testmode: 0, intersid: inters-id, npa: 0"},
        {0, std::nullopt, Ads::kRewardedVideo, "AdmobRequestReward", "reward-id", 0,
         "admob testmode: 0, rewardid: reward-id, npa: 0"},
    };
    for (const Case& c : cases) {
        GameGlobal::TestADS = c.testAds;
        activity().SetCommandAnswer("npa", c.npaAnswer);
        // Calls and log are emptied for each case because both are compared whole below.
        activity().ClearCalls();
        log.Clear();
        if (c.slot == Ads::kBanner)
            ads->RequestBanner();
        else if (c.slot == Ads::kInterstitial)
            ads->RequestInterstitial();
        else
            ads->RequestRewardBasedVideo();
        // The flag is asked for first, since its answer is an argument of the second call.
        const std::vector<ActivityCall> expected = {
            {"cmd_google", {std::string("npa"), std::string()}},
            {c.method, {std::string(c.unit), c.npa}},
        };
        EXPECT_EQ(activity().Calls(), expected) << c.note;
        EXPECT_EQ(Notes(), Strings{c.note});
    }
    EXPECT_EQ(ads->nStatus, (std::array<int, 3>{0, 0, 0}));  // a request changes no status
}

TEST_F(ActivityAdsTest, ALoadedBannerIsShownOnceUntilItCloses) {
    Deliver("admob_banner onAdLoaded");
    EXPECT_EQ(ads->nStatus[Ads::kBanner], 2);
    EXPECT_TRUE(ads->mShowingBanner);
    // The second load message finds the banner already showing, so it must not lead to another
    // show call. The status is 2 before and after, which also leaves nothing new to report.
    Deliver("admob_banner onAdLoaded");
    EXPECT_EQ(activity().CallsOf("AdmobShowBanner").size(), 1u);
    ads->ShowBanner();
    EXPECT_EQ(activity().CallsOf("AdmobShowBanner").size(), 1u);
    runtime.RunFrame();
    EXPECT_EQ(reports, (std::vector<Report>{{0, 2, 0}}));  // reported once

    // The close message resets both the status and the showing flag. Without the flag's reset the
    // load that follows could not show the banner a second time.
    Deliver("admob_banner onAdClosed");
    EXPECT_EQ(activity().Calls().back().method, "AdmobCloseBanner");
    EXPECT_EQ(ads->nStatus[Ads::kBanner], 0);
    EXPECT_FALSE(ads->mShowingBanner);
    Deliver("admob_banner onAdLoaded");
    EXPECT_EQ(activity().CallsOf("AdmobShowBanner").size(), 2u);
    EXPECT_EQ(Notes(), (Strings{"HandleAdLoaded event received", "HandleAdLoaded event received",
                                "HandleAdClosed event received", "HandleAdLoaded event received"}));
}

TEST_F(ActivityAdsTest, AScriptsCloseLeavesTheShowingFlag) {
    Deliver("admob_banner onAdLoaded");
    // Closing from a script just passes the call on. The flag and the status change when the
    // activity's own onAdClosed message arrives, so a ShowBanner in between is dropped.
    ads->CloseBanner();
    EXPECT_EQ(activity().Calls().back().method, "AdmobCloseBanner");
    EXPECT_TRUE(ads->mShowingBanner);
    EXPECT_EQ(ads->nStatus[Ads::kBanner], 2);
    ads->ShowBanner();  // still showing: dropped
    EXPECT_EQ(activity().CallsOf("AdmobShowBanner").size(), 1u);
}

TEST_F(ActivityAdsTest, AFailedBannerClearsShowingAndStatus) {
    Deliver("admob_banner onAdLoaded");
    // The failure arrives while the banner is showing, so both the flag and the status have
    // something to clear. The words after the event name are the message that is logged.
    Deliver("admob_banner onAdFailedToLoad No fill.");
    EXPECT_FALSE(ads->mShowingBanner);
    EXPECT_EQ(ads->nStatus[Ads::kBanner], 0);
    EXPECT_TRUE(log.Contains("HandleFailedToReceiveAd event received with message: No fill."));
}

TEST_F(ActivityAdsTest, TheRewardSequenceGrantsTheRewardOnClose) {
    Deliver("admob_reward onRewardedVideoAdLoaded");
    // The report is already there after Deliver, without a RunFrame in the test.
    EXPECT_EQ(reports, (std::vector<Report>{{2, 2, 0}}));
    for (const char* text : {"admob_reward onRewardedVideoAdOpened", "admob_reward onRewardedVideoStarted",
                             "admob_reward onRewardedVideoCompleted", "admob_reward onRewarded coins 5",
                             "admob_reward onRewardedVideoAdClosed"})
        Deliver(text);
    // onRewarded stores the amount and the close raises the grant event, after the one for the
    // music. The close leaves nDone at 5, which is why the amount can still go out with a later
    // report.
    EXPECT_EQ(ads->nDone, 5);
    EXPECT_EQ(EventNames(), (Strings{"SCENE_VIDEOMUSIC_VERBOSE", "ADMOB_REWARD_GET"}));
    EXPECT_EQ(ads->nStatus[Ads::kRewardedVideo], 2);  // the rewarded slot keeps its status
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_TRUE(log.Contains("HandleRewardBasedVideoRewarded event received for coins 5"));

    // The amount travels with the next change of any slot.
    Deliver("admob_inters onAdLoaded");
    // The interstitial's change to 2 carries the 5 earned in the rewarded slot: the third number
    // is whatever nDone holds at the time of the report, not an amount belonging to that slot.
    EXPECT_EQ(reports, (std::vector<Report>{{2, 2, 0}, {1, 2, 5}}));
}

TEST_F(ActivityAdsTest, AVideoClosedWithoutARewardOnlyResumesTheMusic) {
    ads->nDone = 0;
    Deliver("admob_reward onRewardedVideoAdClosed");
    EXPECT_EQ(EventNames(), Strings{"SCENE_VIDEOMUSIC_VERBOSE"});
}

TEST_F(ActivityAdsTest, ABadRewardAmountIsLoggedAndChangesNothing) {
    // Starting from 3 rather than 0 makes a refused amount that still reset the field visible.
    ads->nDone = 3;
    // Refused are a missing amount, letters, trailing text, a second word, a doubled sign, a lone
    // sign, and the values one step beyond either end of a 32-bit int. Each leaves exactly one
    // warning.
    for (const char* text : {"admob_reward onRewarded coins", "admob_reward onRewarded", "admob_reward onRewarded coins abc",
                             "admob_reward onRewarded coins 5x", "admob_reward onRewarded coins 2147483648",
                             "admob_reward onRewarded coins -2147483649", "admob_reward onRewarded coins 5 6",
                             "admob_reward onRewarded coins ++5", "admob_reward onRewarded coins -"}) {
        log.Clear();
        Deliver(text);
        EXPECT_EQ(ads->nDone, 3) << text;
        EXPECT_EQ(log.Texts(engine::LogType::Warning).size(), 1u) << text;
    }
    struct Good {
        const char* text;
        int amount;
    };
    // The largest int, a leading plus, a negative value and zero are accepted as they are. The
    // order counts: 0 comes last and is the amount held when the video closes below.
    for (const Good& g : {Good{"admob_reward onRewarded coins 2147483647", 2147483647},
                          Good{"admob_reward onRewarded coins +7", 7}, Good{"admob_reward onRewarded coins -2", -2},
                          Good{"admob_reward onRewarded coins 0", 0}}) {
        Deliver(g.text);
        EXPECT_EQ(ads->nDone, g.amount) << g.text;
    }
    Deliver("admob_reward onRewardedVideoAdClosed");  // a negative or zero amount grants nothing
    EXPECT_EQ(EventNames(), Strings{"SCENE_VIDEOMUSIC_VERBOSE"});
}

TEST_F(ActivityAdsTest, FailedLoadsLogTheWholeMessage) {
    Deliver("admob_reward onRewardedVideoAdLoaded");
    Deliver("admob_reward onRewardedVideoAdFailedToLoad no fill today");
    // A failure without a message is still handled, with an empty text in the log line. The slot
    // is already at 0 from the failure before it.
    Deliver("admob_reward onRewardedVideoAdFailedToLoad");
    Deliver("admob_inters onAdLoaded");
    Deliver("admob_inters onAdFailedToLoad code 3 internal");
    EXPECT_EQ(ads->nStatus, (std::array<int, 3>{0, 0, 0}));
    EXPECT_TRUE(log.Contains("HandleRewardBasedVideoFailedToLoad event received with message: no fill today"));
    EXPECT_TRUE(log.Contains("HandleRewardBasedVideoFailedToLoad event received with message: "));
    EXPECT_TRUE(log.Contains("HandleInterstitialFailedToLoad event received with message: code 3 internal"));
}

TEST_F(ActivityAdsTest, InterstitialCloseAndClicksRaiseTheirEvents) {
    Deliver("admob_inters onAdLoaded");
    Deliver("admob_inters onAdOpened");
    Deliver("admob_inters onAdLeftApplication");
    Deliver("admob_inters onAdClosed");
    Deliver("admob_banner onAdLeftApplication");
    Deliver("admob_banner onAdOpened");
    Deliver("admob_reward onRewardedVideoAdLeftApplication");
    // Seven messages raise five events, and the list is compared whole and in order, so an extra
    // event from loading or opening would fail here too.
    EXPECT_EQ(EventNames(), (Strings{"ADMOB_INTERS_ADCLICK", "SCENE_VIDEOMUSIC_VERBOSE", "ADMOB_INTERS_CLOSED",
                                     "ADMOB_BANNER_ADCLICK", "ADMOB_REWARD_ADCLICK"}));
    EXPECT_EQ(ads->nStatus[Ads::kInterstitial], 0);
    // Just slot 1 appears: the banner and reward messages above leave the status of their slots
    // alone.
    EXPECT_EQ(reports, (std::vector<Report>{{1, 2, 0}, {1, 0, 0}}));
}

// Event words are looked up per slot. onRewarded means nothing to the banner, and the rewarded
// slot has its own load word, so a plain onAdLoaded is unknown there. A message without an event
// word is logged with an empty one, hence the trailing space.
TEST_F(ActivityAdsTest, UnknownEventWordsAreLoggedAndChangeNothing) {
    Deliver("admob_banner onRewarded coins 5");
    Deliver("admob_inters");
    Deliver("admob_reward onAdLoaded");
    EXPECT_EQ(Notes(), (Strings{"admob_banner unknown onRewarded", "admob_inters unknown ", "admob_reward unknown onAdLoaded"}));
    EXPECT_EQ(ads->nStatus, (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(ads->nDone, 0);
    EXPECT_TRUE(activity().Calls().empty());
}

TEST_F(ActivityAdsTest, ChangesOfTwoSlotsInOneFrameAreReportedInSlotOrder) {
    ads->nStatus[Ads::kRewardedVideo] = 2;
    ads->nStatus[Ads::kBanner] = 7;  // scripts may write any value
    ads->nStatus[Ads::kInterstitial] = 2;
    ads->nStatus[Ads::kInterstitial] = 0;  // changed back within the frame
    runtime.RunFrame();
    // Statuses are compared once per frame against nSprite. The interstitial is back at 0 by then
    // and goes unreported, and the banner comes first although it was written second.
    EXPECT_EQ(reports, (std::vector<Report>{{0, 7, 0}, {2, 2, 0}}));
    runtime.RunFrame();
    EXPECT_EQ(reports.size(), 2u);
    EXPECT_EQ(ads->nSprite, (std::array<int, 3>{7, 0, 2}));
}

TEST_F(ActivityAdsTest, ClearingOrDestroyingReleasesTheScriptFunction) {
    vorn::ScriptState state;
    lua_State* L = state.L();
    // Compiles a small chunk, hands it to the component and returns a second owner, so the test
    // can still ask the function whether it is alive after the component has let go. The pop keeps
    // the Lua stack level between the two uses.
    auto keep = [&] {
        EXPECT_EQ(luaL_loadstring(L, "return 1"), 0);
        std::shared_ptr<vorn::LuaFunction> function = vorn::LuaFunction::FromStack(L, -1);
        lua_pop(L, 1);
        ads->SetScriptFunc(function);
        EXPECT_TRUE(function->IsAlive());
        return function;
    };
    std::shared_ptr<vorn::LuaFunction> first = keep();
    ads->ClearScriptFunc();
    // The test still holds a pointer here, so a dead function means that the component released it
    // outright and did not merely drop its share.
    EXPECT_FALSE(first->IsAlive());
    EXPECT_EQ(ads->callbackFunc, nullptr);

    std::shared_ptr<vorn::LuaFunction> second = keep();
    // From here on ads points to a destroyed component and must not be used. The message delivered
    // next finds no receiver and is logged as such.
    engine::Object::DestroyImmediate(ads);
    EXPECT_FALSE(second->IsAlive());
    Deliver("admob_banner onAdLoaded");
    EXPECT_TRUE(log.Contains("admob_banner notfoundobj"));
}

}  // namespace
