#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/SystemInfo.h"
#include "platform/Activity.h"
#include "platform/AnalyticsClient.h"
#include "platform/SocialClient.h"

using platform::Activity;
using platform::ActivityCall;
using platform::ActivityError;

namespace {

class ActivityStandInTest : public ::testing::Test {
protected:
    void SetUp() override { activity.Reset(); }
    // The answers test changes the system language, and the isCN answer follows it, so Application
    // has to go back to its defaults as well as the activity.
    void TearDown() override {
        activity.Reset();
        engine::Application::Reset();
        engine::Screen::Reset();
    }

    // Delivers to the target that init_google named; the texts handed over.
    std::vector<std::string> Deliver(std::string_view object = "iap_apple", std::string_view method = "CallbackFromPlugin") {
        // The receiver captures this local by reference, so delivery has to finish before
        // DeliverCallbacks returns.
        std::vector<std::string> got;
        activity.DeliverCallbacks(object, method, [&](const std::string& text) { got.push_back(text); });
        return got;
    }
    // This is itself a recorded call: after it, Calls()[0] is init_google and a test's own calls
    // start at index 1.
    void NameTarget() { activity.Call("init_google", {std::string("iap_apple"), std::string("CallbackFromPlugin")}); }

    Activity& activity = Activity::Current();
};

TEST_F(ActivityStandInTest, RecordsEveryContractCallWithItsArgumentsInOrder) {
    NameTarget();
    activity.Call("AdmobRequestBanner", {std::string("unit-1"), 1});
    activity.Call("AdmobShowBanner");
    // A call that returns an answer is recorded just like one that returns nothing.
    EXPECT_EQ(activity.CallInt("cmd_google", {std::string("npa"), std::string()}), 0);
    activity.Call("save_into_gallery", {std::string("/tmp/shot.png")});

    const std::vector<ActivityCall> expected = {
        {"init_google", {std::string("iap_apple"), std::string("CallbackFromPlugin")}},
        {"AdmobRequestBanner", {std::string("unit-1"), 1}},
        {"AdmobShowBanner", {}},
        {"cmd_google", {std::string("npa"), std::string()}},
        {"save_into_gallery", {std::string("/tmp/shot.png")}},
    };
    EXPECT_EQ(activity.Calls(), expected);
    EXPECT_EQ(activity.CallsOf("AdmobShowBanner").size(), 1u);
    EXPECT_EQ(activity.Calls()[1].ToString(), "AdmobRequestBanner(unit-1, 1)");
    EXPECT_EQ(activity.CallbackObject(), "iap_apple");
    EXPECT_EQ(activity.CallbackMethod(), "CallbackFromPlugin");
}

TEST_F(ActivityStandInTest, MethodsOutsideTheContractThrowAndAreNotRecorded) {
    EXPECT_THROW(activity.Call("launch_browser", {std::string("http://x")}), ActivityError);
    EXPECT_THROW(activity.Call("AdmobRequestBanner", {std::string("unit")}), ActivityError);      // too few
    EXPECT_THROW(activity.Call("AdmobRequestBanner", {1, std::string("unit")}), ActivityError);   // wrong types
    // GetGAID answers with text, so asking for an int is refused even though the name and the
    // empty argument list fit.
    EXPECT_THROW(activity.CallInt("GetGAID"), ActivityError);                                     // wrong result
    // The arguments are right here, but cmd_google returns an int and Call expects no result.
    EXPECT_THROW(activity.Call("cmd_google", {std::string("npa"), std::string()}), ActivityError);
    // The contract is checked before recording, so a refused call leaves no trace in the list.
    EXPECT_TRUE(activity.Calls().empty());
}

TEST_F(ActivityStandInTest, AnswersWithPlausibleValuesThatCanBeChanged) {
    EXPECT_EQ(activity.CallString("GetUniquePsuedoID"), engine::SystemInfo::deviceUniqueIdentifier());
    EXPECT_EQ(activity.CallString("GetGAID"), "");
    auto cmd = [&](const char* command) { return activity.CallInt("cmd_google", {std::string(command), std::string()}); };
    EXPECT_EQ(cmd("npa"), 0);
    EXPECT_EQ(cmd("isCN"), 1);
    EXPECT_EQ(cmd("getADWidth"), engine::Screen::width());
    // A dp is one pixel at 160 dpi, so 50 * 320 / 160 = 100 pixels.
    EXPECT_EQ(cmd("getADHeight"), 100);  // 50 dp at 320 dpi
    EXPECT_EQ(cmd("login"), 0);
    engine::Application::SetSystemLanguage(engine::SystemLanguage::ChineseTraditional);
    // The same command gave 1 before the language changed: the answer is worked out at each call,
    // not fixed at Reset.
    EXPECT_EQ(cmd("isCN"), 0);

    activity.SetPseudoId("pseudo-7");
    activity.SetAdvertisingId("gaid-1");
    activity.SetCommandAnswer("npa", 1);
    EXPECT_EQ(activity.CallString("GetUniquePsuedoID"), "pseudo-7");
    EXPECT_EQ(activity.CallString("GetGAID"), "gaid-1");
    EXPECT_EQ(cmd("npa"), 1);
    // An empty optional removes the override instead of storing an answer, so the default 0 comes
    // back.
    activity.SetCommandAnswer("npa", std::nullopt);
    EXPECT_EQ(cmd("npa"), 0);
}

TEST_F(ActivityStandInTest, ConsentCheckAnswersWhetherTheDeviceIsInTheConsentRegion) {
    NameTarget();
    activity.Call("CheckForConsent");
    // The first check has already queued its answer. Changing the region now affects only the
    // second check, which is why "eea 0" still comes out first.
    activity.SetConsentRegion(true);
    activity.Call("CheckForConsent");
    EXPECT_EQ(Deliver(), (std::vector<std::string>{"eea 0", "eea 1"}));
}

TEST_F(ActivityStandInTest, CallbacksWaitForTheTargetThatInitGoogleNamed) {
    activity.InjectCallback("uuid a");
    EXPECT_TRUE(Deliver().empty());  // no target yet
    NameTarget();
    // Object and method must both match. A mismatch hands over nothing and also consumes nothing,
    // since "uuid a" is still delivered below.
    EXPECT_TRUE(Deliver("other").empty());
    EXPECT_TRUE(Deliver("iap_apple", "OtherMethod").empty());
    activity.InjectCallback("uuid b");
    EXPECT_EQ(Deliver(), (std::vector<std::string>{"uuid a", "uuid b"}));
    EXPECT_EQ(activity.PendingCallbacks(), 0u);
    EXPECT_TRUE(Deliver().empty());
}

TEST_F(ActivityStandInTest, TextsInjectedDuringADeliveryWaitAndAThrowingReceiverKeepsTheRest) {
    NameTarget();
    activity.InjectCallback("one");
    activity.InjectCallback("two");
    activity.InjectCallback("three");
    std::vector<std::string> got;
    // "one" and "two" are each taken off the queue before the receiver runs, and each run adds a
    // "later" at the back. The throw at "two" therefore leaves "three", "later", "later", and
    // "two" is not handed over again.
    EXPECT_THROW(activity.DeliverCallbacks("iap_apple", "CallbackFromPlugin",
                                           [&](const std::string& text) {
                                               got.push_back(text);
                                               activity.InjectCallback("later");
                                               if (text == "two") throw std::runtime_error("receiver failed");
                                           }),
                 std::runtime_error);
    EXPECT_EQ(got, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(Deliver(), (std::vector<std::string>{"three", "later", "later"}));
}

TEST_F(ActivityStandInTest, ScheduledCallbacksArriveAtTheirFrame) {
    engine::Runtime runtime;
    NameTarget();
    std::string why;
    // The script holds a comment, a blank line and a CRLF ending, none of which reach the
    // delivered texts. Only the first space separates frame from text, so "uuid abc def" keeps its
    // inner spaces. Lines need not be sorted by frame, and two texts for frame 2 keep their script
    // order.
    ASSERT_TRUE(activity.ScheduleCallbacks("# frame text\n2 eea 1\n\n0 uuid abc def\r\n2 head ok\n", why)) << why;
    EXPECT_EQ(Deliver(), (std::vector<std::string>{"uuid abc def"}));  // frame 0
    runtime.RunFrame();                                                 // frame 0
    runtime.RunFrame();                                                 // frame 1
    EXPECT_TRUE(Deliver().empty());
    runtime.RunFrame();  // frame 2
    EXPECT_EQ(Deliver(), (std::vector<std::string>{"eea 1", "head ok"}));
}

TEST_F(ActivityStandInTest, ABadScheduleLineSchedulesNothing) {
    std::string why;
    for (const char* script : {"1 ok\nx eea 1\n", "1 ok\n-3 eea 1\n", "1 ok\n5\n", "1 ok\n 2 eea 1\n"}) {
        EXPECT_FALSE(activity.ScheduleCallbacks(script, why)) << script;
        EXPECT_NE(why.find("line 2"), std::string::npos) << why;
    }
    EXPECT_EQ(activity.PendingCallbacks(), 0u);
    EXPECT_FALSE(activity.LoadCallbackScript("/nonexistent/tarvel-callbacks.txt", why));
}

TEST_F(ActivityStandInTest, AnalyticsDependencyCheckCompletesOnTheNextPoll) {
    auto& client = platform::AnalyticsClient::Current();
    client.Reset();
    client.SetDependencyResult(platform::DependencyStatus::UnavailableUpdating);
    std::vector<platform::DependencyStatus> got;
    client.CheckAndFixDependenciesAsync([&](platform::DependencyStatus s) { got.push_back(s); });
    // The callback must not run inside the call that registers it; only Poll completes the check.
    // The second Poll shows that the result arrives once.
    EXPECT_TRUE(got.empty());
    client.Poll();
    client.Poll();
    EXPECT_EQ(got, std::vector<platform::DependencyStatus>{platform::DependencyStatus::UnavailableUpdating});
    EXPECT_STREQ(platform::DependencyStatusName(got[0]), "UnavailableUpdating");
    client.Reset();
}

TEST_F(ActivityStandInTest, SocialShareOnlyRecordsTheRequest) {
    auto& social = platform::SocialClient::Current();
    social.Reset();
    social.SetShareResult({false, "", "post-9"});
    std::string postId;
    social.ShareLink({"https://example.invalid/app", "", "", ""},
                     [&](const platform::SocialClient::ShareResult& r) { postId = r.postId; });
    // Unlike the analytics check, ShareLink reports its result before it returns, so no poll is
    // needed.
    EXPECT_EQ(postId, "post-9");
    ASSERT_EQ(social.ShareRequests().size(), 1u);
    EXPECT_EQ(social.ShareRequests()[0].contentUrl, "https://example.invalid/app");
    social.Reset();
}

}  // namespace
