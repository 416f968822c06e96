// The Tarvel module's texts, device facts and platform services: the stand-ins record every
// request, and the login outcome arrives at a frame boundary.
#include <string>
#include <vector>

#include "app/GameAppVers.h"
#include "engine/Application.h"
#include "foundation/kv_gameware_net.h"
#include "foundation/shell/UiEvents.h"
#include "platform/Activity.h"
#include "platform/SocialClient.h"
#include "scriptapi/LuaToGameFunc.h"
#include "TarvelFixture.h"

namespace {

using scriptapitest::TarvelFixture;

class TarvelDeviceTest : public TarvelFixture {
protected:
    void SetUp() override {
        TarvelFixture::SetUp();
        platform::Activity::Current().Reset();
        platform::SocialClient::Current().Reset();
        // Each event becomes one line of its name and arguments joined by '|', so tests compare
        // plain texts. An argument that is not a string shows as "?" instead of making std::get
        // throw.
        UiEvents::SetSink([this](std::string_view name, UiEvents::Args args) {
            std::string text(name);
            for (const FormatArg& arg : args)
                text += "|" + (std::holds_alternative<std::string>(arg.value()) ? std::get<std::string>(arg.value())
                                                                                  : std::string("?"));
            mEvents.push_back(text);
        });
    }
    void TearDown() override {
        // The name source and the route configuration are static, so they are cleared here to keep
        // them from reaching the next test.
        LuaToGameFunc::SetRandomNameSource({});
        GameAppVers::mRouteCfg.reset();
        platform::Activity::Current().Reset();
        platform::SocialClient::Current().Reset();
        TarvelFixture::TearDown();
    }
    std::vector<std::string> mEvents;
};

TEST_F(TarvelDeviceTest, TextFunctions) {
    // The known MD5 values of the empty text and of 'abc' fix the output form: 32 lowercase
    // hexadecimal digits.
    EXPECT_EQ(Eval("Tarvel.GetPwdMD5('')"), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Eval("Tarvel.GetPwdMD5('abc')"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Eval("Tarvel.StringUncompress(Tarvel.StringCompress('hello hello hello'))"), "hello hello hello");
    EXPECT_EQ(Eval("Tarvel.StringUncompress('not base64 !!')"), "");
    // This text is well-formed base64, unlike the one before, and must give an empty result as
    // well: getting through the first decoding step is not enough.
    EXPECT_EQ(Eval("Tarvel.StringUncompress('aGVsbG8=')"), "");
}

TEST_F(TarvelDeviceTest, LanguageAndIds) {
    const std::vector<std::pair<engine::SystemLanguage, std::string>> cases = {
        {engine::SystemLanguage::Chinese, "true false"},
        {engine::SystemLanguage::ChineseSimplified, "true false"},
        {engine::SystemLanguage::ChineseTraditional, "true false"},
        {engine::SystemLanguage::Japanese, "false true"},
        {engine::SystemLanguage::English, "false false"},
    };
    // Each language is checked with both functions at once, so one that answered to both, or
    // English to either, would fail.
    for (const auto& [language, expected] : cases) {
        engine::Application::SetSystemLanguage(language);
        EXPECT_EQ(Eval("tostring(Tarvel.IsCN()) .. ' ' .. tostring(Tarvel.IsJP())"), expected);
    }
    engine::Application::SetSystemLanguage(engine::SystemLanguage::Japanese);
    EXPECT_EQ(Eval("Tarvel.GetLang()"), "jp");
    // The answer is the number 0, not false. Scripts must compare it, because 0 counts as true in
    // Lua.
    EXPECT_EQ(Eval("Tarvel.IsIOS()"), "0");

    kv_gameware_net::ActivitySeam::SetMethod("GetUniquePsuedoID", [] { return std::string("pseudo"); });
    // An empty advertising id counts as absent, so the id falls back to the pseudo one with prefix
    // "3-". Once a real one is available it wins, with prefix "1-".
    kv_gameware_net::ActivitySeam::SetMethod("GetGAID", [] { return std::string(); });
    EXPECT_EQ(Eval("Tarvel.GetIMEI()"), "3-pseudo");
    kv_gameware_net::ActivitySeam::SetMethod("GetGAID", [] { return std::string("gaid"); });
    EXPECT_EQ(Eval("Tarvel.GetIMEI()"), "1-gaid");
    kv_gameware_net::ActivitySeam::SetDeviceIdSource([] { return std::string("dev-1"); });
    EXPECT_EQ(Eval("Tarvel.GetDeviceID()"), "dev-1");
    // TearDown does not reset these sources, so the test does it itself.
    kv_gameware_net::ActivitySeam::Reset();
}

TEST_F(TarvelDeviceTest, UrlConsentAndShareAreRecordedOnly) {
    testsupport::LogCapture log;
    ASSERT_EQ(Run("Tarvel.OpenUrl('https://example.org/a b') Tarvel.OpenUrl({}) Tarvel.OpenUrl()"), "");
    // The space stays as it was passed, and the two calls without a text add no entry, just one
    // error line each.
    EXPECT_EQ(engine::Application::openedURLs(), std::vector<std::string>{"https://example.org/a b"});
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"openUrl parameters error", "openUrl parameters error"}));

    ASSERT_EQ(Run("Tarvel.OpenGDPR()"), "");
    EXPECT_EQ(platform::Activity::Current().CallsOf("ShowGDPR").size(), 1u);

    // Without the route configuration, or without the member: the single entry's error.
    EXPECT_NE(ErrorOf("Tarvel.MyShare()").find("[SafeCall] : exception \n"), std::string::npos);
    // The configuration now exists but lacks the share entry, which must fail in the same way as
    // having none.
    GameAppVers::mRouteCfg = nlohmann::ordered_json::object();
    EXPECT_NE(ErrorOf("Tarvel.MyShare()").find("[SafeCall] : exception \n"), std::string::npos);
    (*GameAppVers::mRouteCfg)["share_Android"] = "https://share.example/x";
    ASSERT_EQ(Run("Tarvel.MyShare()"), "");
    const auto shares = platform::Activity::Current().CallsOf("StartChooser");
    ASSERT_EQ(shares.size(), 1u);
    // The shared text is the value stored under share_Android; the empty place before the first
    // comma is an empty first argument.
    EXPECT_EQ(shares[0].ToString(), "StartChooser(, android.intent.action.SEND, text/plain, https://share.example/x)");
}

TEST_F(TarvelDeviceTest, LoginOutcomeArrivesAtAFrameBoundary) {
    platform::SocialClient& social = platform::SocialClient::Current();
    testsupport::LogCapture log;
    ASSERT_EQ(Run("Tarvel.FBLogin()"), "");
    ASSERT_EQ(social.LoginRequests().size(), 1u);
    EXPECT_EQ(social.LoginRequests()[0], (std::vector<std::string>{"public_profile", "email"}));
    // The request is already recorded but no event has been sent: the outcome must not reach the
    // script from inside its own FBLogin call.
    EXPECT_TRUE(mEvents.empty());
    mRuntime->RunFrame();
    mRuntime->RunFrame();
    // A failed login still sends the event, with an empty id, so a waiting screen gets an answer
    // either way.
    EXPECT_EQ(mEvents, std::vector<std::string>{"FB_LOGIN|"});
    EXPECT_TRUE(log.Contains("FB Login failed."));
    EXPECT_TRUE(log.Contains("FB Login Failure: Access Token could not be retrieved"));

    mEvents.clear();
    log.Clear();
    // The answer holds a success flag, the user id and an error text.
    social.SetLoginAnswer({true, "u42", ""});
    ASSERT_EQ(Run("Tarvel.FBLogin()"), "");
    mRuntime->RunFrame();
    mRuntime->RunFrame();
    EXPECT_EQ(mEvents, std::vector<std::string>{"FB_LOGIN|u42"});
    EXPECT_TRUE(log.Contains("FB Login ok. u42"));
    EXPECT_TRUE(log.Contains("FB Login Success: u42"));

    log.Clear();
    // An error text beside a success flag is still reported as an error. The events are not
    // cleared before this part, so it looks at the log alone.
    social.SetLoginAnswer({true, "u42", "expired"});
    ASSERT_EQ(Run("Tarvel.FBLogin()"), "");
    mRuntime->RunFrame();
    mRuntime->RunFrame();
    EXPECT_TRUE(log.Contains("FB Login Error: expired"));
}

TEST_F(TarvelDeviceTest, RandomNamesComeFromTheInstalledSource) {
    // Without a source the function answers an empty text instead of failing.
    EXPECT_EQ(Eval("Tarvel.GetRandomName()"), "");
    // The source takes isBoy, but the script's argument has the opposite sense: true asks for
    // "Ann", while false or no argument asks for "Tom".
    LuaToGameFunc::SetRandomNameSource([](bool isBoy) { return std::string(isBoy ? "Tom" : "Ann"); });
    EXPECT_EQ(Eval("Tarvel.GetRandomName()"), "Tom");
    EXPECT_EQ(Eval("Tarvel.GetRandomName(false)"), "Tom");
    EXPECT_EQ(Eval("Tarvel.GetRandomName(true)"), "Ann");
    // In Lua 0 is a true value, so it acts like true here.
    EXPECT_EQ(Eval("Tarvel.GetRandomName(0)"), "Ann");
}

TEST_F(TarvelDeviceTest, AnalyticsWithoutTheManagerOnlyWarns) {
    testsupport::LogCapture log;
    // Both calls must return normally when the manager was not set up, leaving a warning and no
    // error line.
    ASSERT_EQ(Run("Tarvel.Firebase_LogEvent('ev', '{\"a\":1}') Tarvel.FirebaseEventLevelUp(12, 'hero')"), "");
    EXPECT_TRUE(log.Contains("GoogleFirebaseMgr not init ."));
    EXPECT_TRUE(log.Errors().empty());
}

}  // namespace
