#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "ActivityFixture.h"
#include "app/GoogleAdMobMgr.h"
#include "app/iap_apple.h"
#include "assets/AssetBundleUri.h"
#include "engine/Files.h"

using activitytest::ActivityFixture;
using activitytest::RaisedEvent;
using platform::ActivityCall;

namespace {

using Strings = std::vector<std::string>;

// TEST_F takes the suite name from its class, so this empty subclass gives the tests their own
// suite name on the shared fixture.
class ActivityBridgeTest : public ActivityFixture {};

// Calls iap::Init directly because StartBridge would clear the very calls and log lines checked
// here. The order of the expected calls matters: the bridge first registers its object name and
// callback method, then asks for the id that becomes iap::device_id.
TEST_F(ActivityBridgeTest, InitMakesOneBridgeThatTellsTheActivityWhereToAnswer) {
    activity().SetPseudoId("pseudo-42");
    iap::Init(Root());
    iap* bridge = iap::instance.Get();
    ASSERT_NE(bridge, nullptr);
    EXPECT_NE(dynamic_cast<iap_apple*>(bridge), nullptr);
    EXPECT_EQ(bridge->name(), "iap_apple");
    EXPECT_EQ(bridge->sceneObject().parent(), Root());
    const std::vector<ActivityCall> expected = {
        {"init_google", {std::string("iap_apple"), std::string("CallbackFromPlugin")}},
        {"GetUniquePsuedoID", {}},
    };
    EXPECT_EQ(activity().Calls(), expected);
    EXPECT_EQ(iap::device_id, "pseudo-42");
    EXPECT_EQ(iap::GetDevToken(), "pseudo-42");
    EXPECT_TRUE(log.Contains("do_init in device: pseudo-42"));

    iap::Init(Root());  // a bridge exists: nothing happens
    EXPECT_EQ(iap::instance.Get(), bridge);
    EXPECT_EQ(activity().Calls().size(), 2u);
    EXPECT_EQ(Root()->childCount(), 1);
}

// The device string depends on the advertising id at the time of the call: while that id is empty
// the result is "3-" plus the pseudo id, and once it is "abc" the same bridge answers "1-abc".
// Nothing is frozen at Init.
TEST_F(ActivityBridgeTest, InitFillsTheSeamsOfTheLowerLayers) {
    activity().SetAdvertisingId("");
    StartBridge("pseudo-9");
    EXPECT_EQ(kv_gameware::GetDeviceID(), "pseudo-9");
    EXPECT_EQ(kv_gameware::DeviceIMEI(), "3-pseudo-9");
    activity().SetAdvertisingId("abc");
    EXPECT_EQ(kv_gameware::DeviceIMEI(), "1-abc");

    engine::Application::SetSystemLanguage(engine::SystemLanguage::ChineseSimplified);
    // With a Simplified Chinese system language, the answer 0 to isCN leads to "cht", so the
    // language alone does not decide the result.
    activity().SetCommandAnswer("isCN", 0);
    EXPECT_EQ(kv_gameware::GetCurLang(), "cht");

    // Drops whatever the queries above recorded, so the list below holds just the two forwarded
    // calls.
    activity().ClearCalls();
    // The text after "apicmd " is cut at the comma: "alert" becomes the command and "5 hello",
    // space included, its parameter.
    kv_gameware::doStrCmd("apicmd alert,5 hello");
    kv_gameware::doStrCmd("apicmd unknowncmd,1");  // not a command the bridge knows
    Plumo::AssetBundleUri::SaveImg2Gallery("/data/shot.png");
    const std::vector<ActivityCall> expected = {
        {"cmd_google", {std::string("alert"), std::string("5 hello")}},
        {"save_into_gallery", {std::string("/data/shot.png")}},
    };
    EXPECT_EQ(activity().Calls(), expected);
}

TEST_F(ActivityBridgeTest, CallbacksArriveInOrderInTheNextFrame) {
    StartBridge();
    activity().InjectCallback("uuid dev-A");
    activity().InjectCallback("head fail");
    EXPECT_EQ(iap::device_id, "pseudo-1");  // nothing is delivered from inside the injection
    runtime.RunFrame();
    EXPECT_EQ(iap::device_id, "dev-A");
    EXPECT_EQ(Notes(), (Strings{"uuid rst:dev-A", "**** final device_id:[dev-A]", "head fail!!!"}));
}

// The log line shows the stored flag and not the received value. After two "eea 1" texts, "eea 0"
// leaves the flag at 1 and raises no event, so the third note still reads "eea 1".
TEST_F(ActivityBridgeTest, EeaOneRaisesTheFlushEveryTimeAndNothingClearsTheFlag) {
    StartBridge();
    Deliver("eea 1");
    Deliver("eea 1");
    EXPECT_EQ(GameGlobal::IsEEA, 1);
    EXPECT_EQ(events, (std::vector<RaisedEvent>{{"ZANDOR_FLUSH_EEA", {}}, {"ZANDOR_FLUSH_EEA", {}}}));
    Deliver("eea 0");
    EXPECT_EQ(GameGlobal::IsEEA, 1);
    EXPECT_EQ(events.size(), 2u);
    EXPECT_EQ(Notes(), (Strings{"eea 1", "eea 1", "eea 1"}));
}

TEST_F(ActivityBridgeTest, EeaZeroAndAMissingValueLogTheFlagAsItIs) {
    StartBridge();
    Deliver("eea 0");
    Deliver("eea");
    EXPECT_EQ(GameGlobal::IsEEA, 0);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(Notes(), (Strings{"eea 0", "eea 0"}));
}

// Both "null" and a missing value leave the id alone, but the first note shows what arrived and
// the second what is in force. The second note depends on there being an id, as the cleared one
// shows.
TEST_F(ActivityBridgeTest, UuidNullOrEmptyKeepsTheDeviceId) {
    StartBridge("pseudo-5");
    Deliver("uuid null");
    Deliver("uuid");
    EXPECT_EQ(iap::device_id, "pseudo-5");
    EXPECT_EQ(Notes(), (Strings{"uuid rst:null", "**** final device_id:[pseudo-5]", "uuid rst:",
                                "**** final device_id:[pseudo-5]"}));
    iap::device_id.clear();
    log.Clear();
    Deliver("uuid null");  // no id to keep: stops after the first line
    EXPECT_EQ(Notes(), Strings{"uuid rst:null"});
}

// The kind ends at the first space and the rest is kept whole, so "head abc def" yields "abc def".
// Matching is exact: a leading space or upper case makes the kind unknown. The "{0} {1}" row
// checks that received text is logged literally, without its braces being taken as placeholders.
TEST_F(ActivityBridgeTest, EachKindLogsWhatItShould) {
    StartBridge();
    struct Case {
        const char* text;
        Strings notes;
    };
    const std::vector<Case> cases = {
        {"prompt", {}},
        {"prompt anything at all", {}},
        {"lang zh-Hans", {}},
        {"debug 1", {}},
        {"head fail", {"head fail!!!"}},
        {"head abc def", {"head ok: abc def"}},
        {"head", {"head ok: "}},
        {"share_rst 1", {"share_rst 1"}},
        {"foo bar", {"unknown rst:foo bar"}},
        {"", {"unknown rst:"}},
        {" eea 1", {"unknown rst: eea 1"}},
        {"UUID x", {"unknown rst:UUID x"}},
        {"{0} {1}", {"unknown rst:{0} {1}"}},
    };
    for (const Case& c : cases) {
        log.Clear();
        Deliver(c.text);
        EXPECT_EQ(Notes(), c.notes) << '"' << c.text << '"';
        EXPECT_TRUE(log.Errors().empty()) << c.text;
    }
    // Checked once after the loop: no row may have touched the id, the flag, the events or the
    // shares.
    EXPECT_EQ(iap::device_id, "pseudo-1");
    EXPECT_EQ(GameGlobal::IsEEA, 0);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(platform::SocialClient::Current().ShareRequests().empty());
}

// A share counts as failed when the first field is set or an error text is present; otherwise it
// is logged as ok, with the post id added if there is one. The outcome is logged before the
// "share_rst 2" note, so the order in Notes() matters.
TEST_F(ActivityBridgeTest, ShareResultTwoSharesTheRouteLink) {
    StartBridge();
    std::vector<std::string> asked;
    iap::SetRouteLookup([&](std::string_view key) -> std::optional<std::string> {
        asked.emplace_back(key);
        return std::string("https://example.invalid/app");
    });
    auto& social = platform::SocialClient::Current();
    struct Case {
        platform::SocialClient::ShareResult result;
        const char* note;
    };
    const std::vector<Case> cases = {
        {{false, "", ""}, "FB share ok."},
        {{false, "", "post-3"}, "FB share ok. post-3"},
        {{true, "", ""}, "FB share fail: "},
        {{false, "network down", ""}, "FB share fail: network down"},
    };
    for (const Case& c : cases) {
        log.Clear();
        social.SetShareResult(c.result);
        Deliver("share_rst 2");
        EXPECT_EQ(Notes(), (Strings{c.note, "share_rst 2"}));
    }
    // Four deliveries give four lookups of the same key, so the route is asked for anew at every
    // share and a changed route takes effect at once.
    EXPECT_EQ(asked, Strings(4, "share_Android"));
    ASSERT_EQ(social.ShareRequests().size(), 4u);
    EXPECT_EQ(social.ShareRequests()[0],
              (platform::SocialClient::ShareRequest{"https://example.invalid/app", "", "", ""}));
}

// Covers both ways to have no link: the first delivery finds no lookup set, the second a lookup
// that returns nullopt. Each adds one error and still writes the usual note.
TEST_F(ActivityBridgeTest, ShareWithoutARouteIsLoggedAndSharesNothing) {
    StartBridge();
    Deliver("share_rst 2");
    iap::SetRouteLookup([](std::string_view) { return std::nullopt; });
    Deliver("share_rst 2");
    EXPECT_TRUE(platform::SocialClient::Current().ShareRequests().empty());
    EXPECT_EQ(log.Errors().size(), 2u);
    EXPECT_EQ(Notes(), (Strings{"share_rst 2", "share_rst 2"}));
}

// Creating the holder is not enough for ad callbacks to be handled. Without its component, the
// result is the same note as with no holder at all, and no call goes back to the activity.
TEST_F(ActivityBridgeTest, AdCallbacksBeforeTheAdsComponentAreDropped) {
    StartBridge();
    Deliver("admob_banner onAdLoaded");  // no holder yet
    GoogleAdMobMgr::Init(Root());
    Deliver("admob_inters onAdLoaded");  // holder without its component
    Deliver("admob_reward onRewarded coins 5");
    EXPECT_EQ(Notes(), (Strings{"admob_banner notfoundobj", "admob_inters notfoundobj", "admob_reward notfoundobj"}));
    EXPECT_TRUE(activity().Calls().empty());
}

TEST_F(ActivityBridgeTest, NothingThrowsOutOfTheCallback) {
    StartBridge();
    // The throwing sink stands for a failing UI handler. The flag is stored before the event is
    // raised, so it is 1 even though the handler failed, and the exception text ends up in the
    // error log.
    UiEvents::SetSink([](std::string_view, UiEvents::Args) { throw std::runtime_error("sink failed"); });
    iap* bridge = iap::instance.Get();
    // Calls the method directly, without a frame in between, so that an escaping exception would
    // be seen right here.
    EXPECT_NO_THROW(bridge->CallbackFromPlugin("eea 1"));
    EXPECT_EQ(GameGlobal::IsEEA, 1);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("sink failed"), std::string::npos);

    // The next text is handled as usual.
    Deliver("head ok");
    EXPECT_TRUE(log.Contains("head ok: ok"));
}

// Delays of 0 and -3 send nothing, which is why five commands are expected from seven wrapper
// calls. A positive delay is joined to the message with a space, as in "90 come back".
// do_setcallback returns 0 and leaves no call either.
TEST_F(ActivityBridgeTest, CommandWrappersSendTheirCommands) {
    StartBridge();
    iap* bridge = iap::instance.Get();
    bridge->getDebug();
    bridge->StartLogin();
    bridge->clearAllNotification();
    bridge->AlertMsg(0, "never");
    bridge->AlertMsg(-3, "never");
    bridge->AlertMsg(90, "come back");
    bridge->SwitchAccount();
    EXPECT_EQ(bridge->do_setcallback("a", "b"), 0);
    auto cmd = [](const char* c, const char* p) { return ActivityCall{"cmd_google", {std::string(c), std::string(p)}}; };
    EXPECT_EQ(activity().Calls(), (std::vector<ActivityCall>{cmd("getDebug", ""), cmd("login", ""), cmd("cancelalert", ""),
                                                             cmd("alert", "90 come back"), cmd("switch", "")}));
    activity().SetCommandAnswer("getADHeight", 144);
    EXPECT_EQ(bridge->do_cmd("getADHeight", ""), 144);
}

// The base class answers 0 and logs the name of the function. AlertMsg is routed through do_cmd,
// hence the "do_cmd:alert" note, which carries the command without its parameter.
TEST_F(ActivityBridgeTest, TheBaseBridgeServesABuildWithoutTheActivity) {
    iap* base = Root()->AddComponent<iap>();
    EXPECT_EQ(base->do_init("iap_apple", "CallbackFromPlugin"), 0);
    EXPECT_EQ(base->do_setcallback("iap_apple", "CallbackFromPlugin"), 0);
    EXPECT_EQ(base->do_cmd("npa", ""), 0);
    base->AlertMsg(5, "x");
    EXPECT_EQ(Notes(), (Strings{"null func: do_init", "null func: do_setcallback", "null func: do_cmd:npa",
                                "null func: do_cmd:alert"}));
    EXPECT_TRUE(activity().Calls().empty());
}

// Adding the component by hand skips do_init, so there is no link to the activity yet: the command
// is logged as an error and answered with 0, and there are no callbacks to deliver.
TEST_F(ActivityBridgeTest, ACommandBeforeDoInitAnswersZero) {
    iap_apple* bridge = Root()->AddComponent<iap_apple>();
    EXPECT_EQ(bridge->do_cmd("npa", ""), 0);
    EXPECT_EQ(log.Errors().size(), 1u);
    EXPECT_TRUE(activity().Calls().empty());
    EXPECT_EQ(bridge->DeliverCallbacks(), 0u);
}

TEST_F(ActivityBridgeTest, InTheEditorTheTestIdIsMadeOnceAndKeptInItsFile) {
    testsupport::TempDir dir("bridge");
    engine::Application::SetPersistentDataPath(dir.path());
    engine::Application::SetPlatform(engine::RuntimePlatform::WindowsEditor);
    activity().SetPseudoId("pseudo-ed");

    iap::Init(Root());
    const std::optional<std::string> made = engine::Files::ReadAll(dir / "dev_id.txt");
    ASSERT_TRUE(made.has_value());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The next line checks that nothing but digits follows the two letters.
    EXPECT_EQ(made->rfind("PC", 0), 0u);
    EXPECT_EQ(made->find_first_not_of("0123456789", 2), std::string::npos);
    EXPECT_TRUE(log.Contains("GenTstUUID:" + *made));
    EXPECT_TRUE(log.Contains("in API start, device_id:" + *made));
    EXPECT_EQ(iap::device_id, "pseudo-ed");  // the activity's id follows

    // A second start reads the file and writes nothing.
    ASSERT_TRUE(engine::Files::WriteAllAtomic(dir / "dev_id.txt", "PC-kept"));
    log.Clear();
    // Init does nothing while a bridge exists, so the old one must be gone before the second
    // start.
    engine::Object::DestroyImmediate(&iap::instance->sceneObject());
    iap::Init(Root());
    EXPECT_TRUE(log.Contains("GenTstUUID:PC-kept"));
    EXPECT_EQ(engine::Files::ReadAll(dir / "dev_id.txt"), "PC-kept");
}

}  // namespace
