/*
 * Checks the analytics manager, the consent check and the start order of the platform objects
 * against a recording activity and analytics client. Init only sets a manager up; its start work
 * runs with the next frame, so the tests run frames between Init and their expectations. LogEvent
 * turns a JSON object into text parameters, hands the event to the client and, for certain names,
 * also calls the activity.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ActivityFixture.h"
#include "app/GoogleAdMobMgr.h"
#include "app/GoogleFirebaseMgr.h"
#include "app/GoogleGDPRMgr.h"
#include "support/HostileJson.h"

using activitytest::ActivityFixture;
using activitytest::RaisedEvent;
using platform::ActivityCall;
using platform::AnalyticsEvent;
using platform::AnalyticsParameter;

namespace {

using Strings = std::vector<std::string>;

// Tests of the running manager begin with StartAnalytics, while those about the start itself, or
// about a missing manager, call Init themselves or leave it out.
class ActivityAnalyticsTest : public ActivityFixture {
protected:
    platform::AnalyticsClient& client() { return platform::AnalyticsClient::Current(); }
    // The bridge and the analytics manager, started; the calls and lines of the start forgotten.
    void StartAnalytics() {
        StartBridge("pseudo-an");
        GoogleFirebaseMgr::Init(Root());
        // One frame completes the dependency check and the start that depends on it. Clearing
        // before that frame would leave the start's log line among those the tests compare.
        runtime.RunFrame();
        activity().ClearCalls();
        log.Clear();
    }
};

TEST_F(ActivityAnalyticsTest, TheStartSetsUserIdAndSessionOnceTheLibraryIsAvailable) {
    StartBridge("pseudo-an");
    GoogleFirebaseMgr::Init(Root());
    engine::SceneObject* manager = GoogleFirebaseMgr::GetSceneObject();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->name(), "GoogleFirebaseMgr");
    EXPECT_EQ(manager->parent(), Root());
    // Until the check has answered, the status reads UnavailableOther and collection is off.
    EXPECT_EQ(GoogleFirebaseMgr::mDependencyStatus, platform::DependencyStatus::UnavailableOther);
    EXPECT_FALSE(client().collectionEnabled());

    runtime.RunFrame();  // the check starts before the first frame and completes at a frame boundary
    EXPECT_EQ(GoogleFirebaseMgr::mDependencyStatus, platform::DependencyStatus::Available);
    EXPECT_TRUE(client().collectionEnabled());
    EXPECT_EQ(client().userId(), "pseudo-an");
    // Half an hour: 30 * 60 * 1000 = 1800000 milliseconds.
    EXPECT_EQ(client().sessionTimeoutMilliseconds(), 30 * 60 * 1000);
    EXPECT_EQ(client().userProperties().at("sign_up_method"), "Android");
    EXPECT_EQ(Notes(), Strings{"Set user properties."});

    runtime.RunFrame();  // the start runs once
    EXPECT_FALSE(client().DependencyCheckPending());
    EXPECT_EQ(Notes().size(), 1u);
}

TEST_F(ActivityAnalyticsTest, AnUnavailableLibraryIsLoggedAndStaysUninitialised) {
    // The result is set before Init, so the check already finds it when the frame runs. The
    // failure costs one error line, and neither the collection switch nor the user id is touched.
    client().SetDependencyResult(platform::DependencyStatus::UnavailableMissing);
    GoogleFirebaseMgr::Init(Root());
    runtime.RunFrame();
    EXPECT_EQ(GoogleFirebaseMgr::mDependencyStatus, platform::DependencyStatus::UnavailableMissing);
    EXPECT_EQ(log.Errors(), Strings{"Could not resolve all Firebase dependencies: UnavailableMissing"});
    EXPECT_FALSE(client().collectionEnabled());
    EXPECT_EQ(client().userId(), "");

    // Events are logged all the same.
    GoogleFirebaseMgr::LogEvent("early", "{\"a\":\"1\"}");
    EXPECT_EQ(client().events().size(), 1u);
}

TEST_F(ActivityAnalyticsTest, EventParametersAreTheObjectsMembersAsTextInOrder) {
    StartAnalytics();
    GoogleFirebaseMgr::LogEvent("level_end", R"({"result":"win","level":"12"})");
    // One member of each JSON kind. Numbers and booleans become their text, null becomes an empty
    // text, and the nested object is written out again as compact JSON. The members keep their
    // order.
    GoogleFirebaseMgr::LogEvent("mixed", R"({"n":12,"f":1.5,"t":true,"z":null,"o":{"k":[1,"x"]},"s":"a b"})");
    const std::vector<AnalyticsEvent> expected = {
        {"level_end", {{"result", std::string("win")}, {"level", std::string("12")}}},
        {"mixed",
         {{"n", std::string("12")},
          {"f", std::string("1.5")},
          {"t", std::string("true")},
          {"z", std::string("")},
          {"o", std::string(R"({"k":[1,"x"]})")},
          {"s", std::string("a b")}}},
    };
    EXPECT_EQ(client().events(), expected);
    EXPECT_TRUE(activity().Calls().empty());
    // The first event had 2 parameters and the second 6, so a list that was not emptied between
    // events would hold 8.
    EXPECT_EQ(GoogleFirebaseMgr::pl.size(), 6u);  // the shared list holds the last event's parameters
}

// The name needs "Adward" somewhere in it, at the start or later, in exactly this case. All four
// events reach the client, but just the first two reach the activity.
TEST_F(ActivityAnalyticsTest, AdwardEventsAlsoReachTheActivityCaseSensitively) {
    StartAnalytics();
    GoogleFirebaseMgr::LogEvent("Adward_video", "{}");
    GoogleFirebaseMgr::LogEvent("shop_Adward", "{\"k\":\"v\"}");
    GoogleFirebaseMgr::LogEvent("adward_video", "{}");
    GoogleFirebaseMgr::LogEvent("ADWARD", "{}");
    ASSERT_EQ(client().events().size(), 4u);
    EXPECT_TRUE(client().events()[0].parameters.empty());
    EXPECT_EQ(activity().Calls(), (std::vector<ActivityCall>{{"FB_logAdImpressionEvent", {std::string("Adward_video")}},
                                                             {"FB_logAdImpressionEvent", {std::string("shop_Adward")}}}));
}

// Two kinds of refusal: valid JSON that is no object, or a blank text, is dropped without a log
// line, while malformed text, including an object with something after it, gives one error.
TEST_F(ActivityAnalyticsTest, ParameterTextsThatAreNoObjectLogNoEvent) {
    StartAnalytics();
    struct Case {
        const char* text;
        bool badJson;
    };
    for (const Case& c : {Case{"[1,2]", false}, Case{"\"text\"", false}, Case{"12", false}, Case{"null", false},
                          Case{"", false}, Case{"  ", false}, Case{"{\"a\":", true}, Case{"{a:1}", true},
                          Case{"{} x", true}}) {
        log.Clear();
        // The name contains "Adward", so the check at the end also proves that a refused text
        // keeps the activity from being called.
        GoogleFirebaseMgr::LogEvent("Adward_x", c.text);
        if (c.badJson) {
            ASSERT_EQ(log.Errors().size(), 1u) << c.text;
            // rfind with position 0 matches at the start alone, so this tests the prefix and
            // leaves the rest of the message open.
            EXPECT_EQ(log.Errors()[0].rfind("Bad json str: ", 0), 0u) << c.text;
        } else {
            EXPECT_TRUE(log.Lines().empty()) << c.text;
        }
    }
    EXPECT_TRUE(client().events().empty());
    EXPECT_TRUE(activity().Calls().empty());
}

TEST_F(ActivityAnalyticsTest, ParametersPastTheNestingLimitLogNoEvent) {
    StartAnalytics();
    // The deep value is placed both after and before a plain member, so the refusal has to hold
    // wherever the nesting occurs in the object.
    const auto cases = testsupport::HostileJsonCases(1, [](const std::string& deep, bool last) {
        return last ? R"({"a":"1","deep":)" + deep + "}" : R"({"deep":)" + deep + R"(,"a":"1"})";
    });
    // Running count of accepted events. It grows in the accepted branch alone, so a refused text
    // that still logged an event would show up as a difference.
    std::size_t events = 0;
    for (const auto& c : cases) {
        log.Clear();
        GoogleFirebaseMgr::LogEvent("deep", c.text);
        if (c.refused) {
            ASSERT_EQ(log.Errors().size(), 1u) << c.what;
            EXPECT_EQ(log.Errors()[0].rfind("Bad json str: ", 0), 0u) << c.what;
            EXPECT_NE(log.Errors()[0].find("deeper than 512 levels"), std::string::npos) << c.what;
            EXPECT_EQ(client().events().size(), events) << c.what;
        } else {
            EXPECT_TRUE(log.Errors().empty()) << c.what;
            ASSERT_EQ(client().events().size(), ++events) << c.what;
            EXPECT_EQ(client().events().back().parameters.size(), 2u) << c.what;
        }
    }
}

// Init is left out on purpose: the call must end in a warning, with no event passed to the client.
TEST_F(ActivityAnalyticsTest, LogEventWithoutTheManagerWarns) {
    GoogleFirebaseMgr::LogEvent("x", "{}");
    EXPECT_EQ(log.Texts(engine::LogType::Warning), Strings{"GoogleFirebaseMgr not init ."});
    EXPECT_TRUE(client().events().empty());
}

TEST_F(ActivityAnalyticsTest, LevelUpLogsTheStandardEventAndTellsTheActivity) {
    StartAnalytics();
    GoogleFirebaseMgr::EventLevelUp(25, "hero");
    // 5000000000 does not fit in 32 bits, so it shows that the level stays 64 bits wide on its way
    // to the client and in the activity's decimal text. An empty character name is still sent as a
    // parameter.
    GoogleFirebaseMgr::EventLevelUp(5000000000LL, "");
    const std::vector<AnalyticsEvent> expected = {
        {"level_up", {{"level", std::int64_t{25}}, {"character", std::string("hero")}}},
        {"level_up", {{"level", std::int64_t{5000000000LL}}, {"character", std::string("")}}},
    };
    EXPECT_EQ(client().events(), expected);
    EXPECT_EQ(activity().Calls(), (std::vector<ActivityCall>{{"FB_logAchieveLevelEvent", {std::string("25")}},
                                                             {"FB_logAchieveLevelEvent", {std::string("5000000000")}}}));
}

TEST_F(ActivityAnalyticsTest, TheConsentCheckRunsOnceAndItsAnswerComesThroughTheBridge) {
    activity().SetConsentRegion(true);
    StartBridge();
    GoogleGDPRMgr::Init(Root());
    // The second Init must not start another check; the call counts below would be 2 if it did.
    GoogleGDPRMgr::Init(Root());
    ASSERT_NE(GoogleGDPRMgr::GetSceneObject(), nullptr);
    EXPECT_EQ(GoogleGDPRMgr::GetSceneObject()->name(), "GoogleGDPRMgr");
    runtime.RunFrame();  // CheckForConsent before the first frame; its answer waits for delivery
    EXPECT_EQ(activity().Calls(), (std::vector<ActivityCall>{{"CheckForConsent", {}}}));
    // The answer is queued by the first frame's call and delivered in this one, where it sets
    // IsEEA and raises the event.
    runtime.RunFrame();
    EXPECT_EQ(GameGlobal::IsEEA, 1);
    EXPECT_EQ(events, (std::vector<RaisedEvent>{{"ZANDOR_FLUSH_EEA", {}}}));
    EXPECT_EQ(activity().CallsOf("CheckForConsent").size(), 1u);
}

TEST_F(ActivityAnalyticsTest, ThePlatformObjectsStartInTheRootsOrder) {
    iap::Init(Root());
    GoogleGDPRMgr::Init(Root());
    GoogleFirebaseMgr::Init(Root());
    GoogleAdMobMgr::Init(Root());
    // The order of the children is the order of the Init calls above, with one child for each.
    ASSERT_EQ(Root()->childCount(), 4);
    EXPECT_EQ(Root()->GetChild(0)->name(), "iap_apple");
    EXPECT_EQ(Root()->GetChild(1)->name(), "GoogleGDPRMgr");
    EXPECT_EQ(Root()->GetChild(2)->name(), "GoogleFirebaseMgr");
    EXPECT_EQ(Root()->GetChild(3)->name(), "GoogleAdMobMgr");
    runtime.RunFrame();
    // Two frames again: the first asks for consent, the second brings the answer.
    runtime.RunFrame();
    // Outside the consent region the activity answers "eea 0".
    EXPECT_EQ(GameGlobal::IsEEA, 0);
    EXPECT_TRUE(log.Contains("eea 0"));
    EXPECT_EQ(client().userId(), iap::device_id);
}

}  // namespace
