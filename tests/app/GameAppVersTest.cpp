// The version step: language, the two copies of the version package, the route section,
// the version texts, the start-up hooks and the operations that nothing calls at start.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameAppVersFixture.h"
#include "foundation/shell/GameGlobal.h"
#include "assets/AssetBundleManager.h"
#include "assets/AssetBundleUri.h"
#include "engine/Log.h"
#include "platform/JuxCore.h"
#include "support/HostileJson.h"

namespace verstest {
namespace {

using engine::SystemLanguage;

// Drives GameAppVers::LoadConfig and the operations around it with packages written for each case.
// The load combines the copies of vers-config.jux3 in the update directory and the application
// package, keeps the section chosen by the sign in mRouteCfg, hands the script to GameUpdater and
// prepares the texts that GetLocaleText serves. PingByUDPAddr works on the loaded configuration,
// so LoadConfig has to come first. The results are static and shared between tests, which is why
// the fixture resets both classes around each one.
class GameAppVersTest : public VersFixture {};

TEST_F(GameAppVersTest, LanguageChoosesTheTextsLaidOverEnglish) {
    AppPackage(FullPackage());
    struct Case {
        SystemLanguage language;
        const char* name;
        const char* title;
    };
    // The three Chinese settings share zh_cn, and a language without texts of its own, such as
    // Korean, gets en_us.
    for (const Case& c : {Case{SystemLanguage::Chinese, "zh_cn", "更新"},
                          Case{SystemLanguage::ChineseSimplified, "zh_cn", "更新"},
                          Case{SystemLanguage::ChineseTraditional, "zh_cn", "更新"},
                          Case{SystemLanguage::Japanese, "ja_jp", "アップデート"},
                          Case{SystemLanguage::Korean, "en_us", "Update"},
                          Case{SystemLanguage::English, "en_us", "Update"}}) {
        engine::Application::SetSystemLanguage(c.language);
        // Loading again in the same run must replace the earlier texts: Korean follows Japanese
        // here and has to give "Update", not the Japanese title.
        ASSERT_TRUE(GameAppVers::LoadConfig()) << c.name;
        EXPECT_EQ(GameAppVers::mVersl10nName, c.name);
        EXPECT_EQ(GameAppVers::GetLocaleText("update.title"), c.title) << c.name;
        EXPECT_EQ(GameAppVers::GetLocaleText("update.only_en"), "English only") << c.name;
    }
}

TEST_F(GameAppVersTest, LocaleTextFallsBackToTheId) {
    AppPackage(FullPackage());
    EXPECT_EQ(GameAppVers::GetLocaleText("update.title"), "update.title");  // not read yet
    ASSERT_TRUE(GameAppVers::LoadConfig());
    // Four kinds of miss give the id back unchanged: an unknown key, a known key without a ".",
    // nothing after the ".", and an empty id.
    for (const char* id : {"update.missing", "title", "update.", ""}) EXPECT_EQ(GameAppVers::GetLocaleText(id), id);
    EXPECT_EQ(GameAppVers::GetLocaleText("x.title"), "Update");  // only the part after the "." counts
}

TEST_F(GameAppVersTest, TheUpdateDirectoryCopyWinsEntryByEntry) {
    AppPackage(FullPackage());
    // This copy holds the configuration alone, so the script and the texts must still come from
    // the application package.
    UpdatePackage({{"update/clicfg", R"({"Pro": {"k": "from update"}})"}});
    ASSERT_TRUE(GameAppVers::LoadConfig());
    EXPECT_EQ((*GameAppVers::mRouteCfg)["k"], "from update");
    EXPECT_EQ(GameUpdater::scriptFile, "return 'app script'");
    // The origin follows the entry that supplied the script, not the mere presence of a copy in
    // the update directory.
    EXPECT_EQ(GameUpdater::scriptOrigin, GameUpdater::ScriptOrigin::AppPackage);
    EXPECT_FALSE(GameUpdater::IsScriptOutside());
    EXPECT_EQ(GameAppVers::GetLocaleText("update.title"), "Update");

    // A script in the update directory's copy is outside the installed application: it
    // may be loaded as source text only.
    UpdatePackage({{"UPDATE/UpdateScript", "\x1bLua precompiled"}, {"update/clicfg", R"({"Pro": {}})"}});
    ASSERT_TRUE(GameAppVers::LoadConfig());
    // The entry is spelled "UPDATE/UpdateScript" here and still replaces "update/updateScript", so
    // the names are matched without regard to case.
    EXPECT_EQ(GameUpdater::scriptOrigin, GameUpdater::ScriptOrigin::UpdateDirectory);
    EXPECT_TRUE(GameUpdater::IsScriptOutside());
    // The script starts with the mark of a precompiled Lua chunk, which is refused from the update
    // directory. The same bytes pass below once the origin is the application package.
    EXPECT_FALSE(GameUpdater::CanLoadAsText());
    GameUpdater::SetScript("\x1bLua precompiled", GameUpdater::ScriptOrigin::AppPackage);
    EXPECT_TRUE(GameUpdater::CanLoadAsText());
}

TEST_F(GameAppVersTest, FailuresAreLoggedAndAnsweredWithFalse) {
    struct Case {
        const char* what;
        std::optional<std::string> cfg;  // none: no package at all
        const char* sign;
        const char* error;
    };
    // A section counts only if it is an object: null, a text and an array all end in the same
    // error as a missing section.
    const Case cases[] = {
        {"no package", std::nullopt, "Pro", "load update config failed."},
        {"not JSON", std::string("{\"Pro\": "), "Pro", "包内clicfg.txt解析json失败 !!!"},
        {"Dev only", std::string(R"({"Dev": {"k": "dev"}})"), "Pro", "RouteCfg == null   SignName:Pro"},
        {"section null", std::string(R"({"Pro": null})"), "Pro", "RouteCfg == null   SignName:Pro"},
        {"section a text", std::string(R"({"Pro": "x"})"), "Pro", "RouteCfg == null   SignName:Pro"},
        {"section an array", std::string(R"({"Pro": [1, 2]})"), "Pro", "RouteCfg == null   SignName:Pro"},
        {"document an array", std::string(R"([{"Pro": {}}])"), "Pro", "RouteCfg == null   SignName:Pro"},
        {"maker sign, no Dev", std::string(R"({"Vozuzi": {}})"), "Vozuzi", "RouteCfg == null   SignName:Vozuzi"},
    };
    for (const Case& c : cases) {
        // The package of the previous case must go, because a case without cfg needs to find none
        // at all.
        std::filesystem::remove(Content() / "vers-config.jux3");
        if (c.cfg) AppPackage(FullPackage(*c.cfg));
        // The roots source set by the fixture reads mSign when it is called, so the new sign holds
        // from the next load on.
        mSign = c.sign;
        testsupport::LogCapture log;
        EXPECT_FALSE(GameAppVers::LoadConfig()) << c.what;
        // (a missing package is also reported by the package library itself)
        const std::vector<std::string> errors = log.Errors();
        ASSERT_FALSE(errors.empty()) << c.what;
        // The step's own message is the last one, after any report from the package library, and
        // the count of 1 below shows that it is not logged twice.
        EXPECT_EQ(errors.back(), c.error) << c.what;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), c.error), 1) << c.what;
        EXPECT_FALSE(GameAppVers::mRouteCfg) << c.what;
    }
    // The maker's sign reads the "Dev" section.
    AppPackage(FullPackage());
    mSign = "Vozuzi";
    ASSERT_TRUE(GameAppVers::LoadConfig());
    EXPECT_EQ((*GameAppVers::mRouteCfg)["k"], "dev");
}

TEST_F(GameAppVersTest, ARouteConfigurationPastTheNestingLimitIsNotJson) {
    // The deep value is placed once after and once before the "Pro" section, so the outcome must
    // not depend on whether the section was already read.
    const auto cases = testsupport::HostileJsonCases(1, [](const std::string& deep, bool last) {
        return last ? R"({"Pro": {"k": "pro"}, "deep": )" + deep + "}" : R"({"deep": )" + deep + R"(, "Pro": {"k": "pro"}})";
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AppPackage(FullPackage(c.text));
        testsupport::LogCapture log;
        EXPECT_EQ(GameAppVers::LoadConfig(), !c.refused);
        if (c.refused) {
            EXPECT_EQ(log.Errors(), std::vector<std::string>{"包内clicfg.txt解析json失败 !!!"});
            // A refused document leaves nothing behind, not even a "Pro" section that stood before
            // the deep part.
            EXPECT_FALSE(GameAppVers::mAllCfg);
            EXPECT_FALSE(GameAppVers::mRouteCfg);
        } else {
            EXPECT_TRUE(log.Errors().empty());
            ASSERT_TRUE(GameAppVers::mRouteCfg);
            EXPECT_EQ((*GameAppVers::mRouteCfg)["k"], "pro");
        }
    }
}

TEST_F(GameAppVersTest, ReleaseAllLeavesTheIndexBuildWorking) {
    AppPackage(FullPackage());
    WritePackage(Content() / "game.jux3", {{"cfg/hello", "hello"}});
    Write(Content() / "Resources" / "jux3_idx.txt", "game.jux3\n");
    Plumo::AssetBundleUri::Reset();
    Plumo::AssetBundleManager::Reset();
    ASSERT_TRUE(GameAppVers::LoadConfig());
    // LoadConfig must leave no package file open, since the asset manager builds its index from
    // packages in the same content directory next.
    EXPECT_EQ(reinterpret_cast<countOfFileOpenedFn>(getPkgFunction(13))(), 0);  // all closed and released
    engine::Application::SetIsPlaying(true);
    Plumo::AssetBundleManager::Init();
    EXPECT_TRUE(Plumo::AssetBundleManager::Exists("cfg/hello"));
    EXPECT_EQ(Plumo::AssetBundleManager::LoadText("cfg/hello"), "hello");
    // The fixture does not reset the asset manager or its paths, so the test has to leave them
    // clean for the next one.
    Plumo::AssetBundleManager::Free();
    Plumo::AssetBundleManager::Reset();
    Plumo::AssetBundleUri::Reset();
}

TEST_F(GameAppVersTest, HooksRunTheStepsAndUpdaterModeStartsTheUpdater) {
    AppPackage(FullPackage());
    GameAppVers::Install([this] { return GameAppVers::Roots{Update().string() + "/", Vers().string() + "/", "Pro"}; });
    EXPECT_TRUE(GameAppHooks::Run(GameAppStep::LoadConfig));
    GameAppHooks::Run(GameAppStep::PreloadUpdateBundle);
    ASSERT_TRUE(GameUpdater::mUpdateBundleInfo);  // looked for, though there is no bundle file
    EXPECT_FALSE(GameUpdater::mUpdateBundleInfo->bundle);
    // Cleared so that the next check can tell a skipped preload from the result of this one.
    GameUpdater::mUpdateBundleInfo.reset();
    // The successful load above does not count any more: the preload hook goes by the package as
    // it is when the hook runs.
    std::filesystem::remove(Content() / "vers-config.jux3");
    GameAppHooks::Run(GameAppStep::PreloadUpdateBundle);  // no configuration: no preload
    EXPECT_FALSE(GameUpdater::mUpdateBundleInfo);

    testsupport::LogCapture log;
    // The updater is started although the package is gone by now, and the first-run check runs as
    // part of the same step.
    GameAppHooks::Run(GameAppStep::StartUpdate);
    EXPECT_TRUE(log.Contains("[GameAppVers]checkFirstRun"));
    EXPECT_EQ(GameUpdater::updaterLoadCount, 1);
}

TEST_F(GameAppVersTest, CheckVersionCompare) {
    struct Case {
        const char* a;
        const char* b;
        std::int32_t result;
    };
    // The result is 2 for newer, -1 for older and 0 for equal. Parts compare as numbers, so 1.2.10
    // is newer than 1.2.9. A missing part ranks below 0, which makes 1.2 older than 1.2.0. A part
    // that is no number, or too large like 99999999999, counts as 0.
    for (const Case& c : {Case{"1.2.10", "1.2.9", 2}, Case{"1.2.9", "1.2.10", -1}, Case{"1.2", "1.2.0", -1},
                          Case{"1.2.0", "1.2", 2}, Case{"1.2.3", "1.2.3", 0}, Case{"1.a", "1.0", 0},
                          Case{"2.0", "1.99", 2}, Case{"1.-1", "1.0", -1}, Case{"1.99999999999", "1.0", 0}})
        EXPECT_EQ(GameAppVers::checkVersionCompare(c.a, c.b), c.result) << c.a << " vs " << c.b;
}

TEST_F(GameAppVersTest, CheckNeedDownloadBase) {
    // Without a final line break the text splits into 3 parts, which is still few enough to ask
    // for the download. The break added below makes a fourth, empty part and turns the answer to
    // false.
    Write(Content() / "Resources" / "jux3_idx.txt", "a.jux3\nb.jux3\nc.jux3");  // 3 lines
    EXPECT_TRUE(GameAppVers::CheckNeedDownloadBase());
    // Drops the loaded list, so that the next call reads the rewritten file instead of the text
    // already in memory.
    engine::Assets::DestroyAll();
    Write(Content() / "Resources" / "jux3_idx.txt", "a.jux3\nb.jux3\nc.jux3\n");  // 4 parts
    EXPECT_FALSE(GameAppVers::CheckNeedDownloadBase());
    engine::Assets::DestroyAll();
    Write(Content() / "Resources" / "jux3_idx.txt", "a.jux3\n");
    // With the mark stored, the answer is false even for this list, which has only 2 parts.
    GameAppVers::SetFinishedDownloadBase();
    EXPECT_EQ(engine::PlayerPrefs::GetString("zq4txBaseRes"), "Okay");
    EXPECT_FALSE(GameAppVers::CheckNeedDownloadBase());
    // Without the mark, the false answer below can only come from the missing list.
    engine::PlayerPrefs::DeleteKey("zq4txBaseRes");
    std::filesystem::remove(Content() / "Resources" / "jux3_idx.txt");
    engine::Assets::DestroyAll();
    EXPECT_FALSE(GameAppVers::CheckNeedDownloadBase());  // no list
}

TEST_F(GameAppVersTest, PingPicksTheFastestHostAndPrefixesTheRoutes) {
    AppPackage(FullPackage(R"({"Pro": {"api": "/api", "web": "HTTPS://web", "plain": "http://p", "n": 3},
                               "Ping": {"a": "10.0.0.1:80", "b": "10.0.0.2:81", "c": "10.0.0.3", "d": "10.0.0.4"}})"));
    EXPECT_FALSE(GameAppVers::PingByUDPAddr());  // nothing read yet
    ASSERT_TRUE(GameAppVers::LoadConfig());
    // OptIP is shared and the fixture does not restore it, so the test keeps the old value and
    // puts it back at the end.
    const std::string optIp = GameGlobal::OptIP;
    std::vector<std::string> pinged;
    GameAppVers::SetPing([&](std::string_view host, std::int32_t timeout) {
        EXPECT_EQ(timeout, 3000);
        pinged.emplace_back(host);
        if (host == "10.0.0.1:80") return 40;
        if (host == "10.0.0.2:81") return 20;
        if (host == "10.0.0.3") return 20;  // as fast: the earlier one stays
        return -1;
    });
    ASSERT_TRUE(GameAppVers::PingByUDPAddr());
    // Hosts are tried in the order of the "Ping" section, and the ping receives the text with its
    // port.
    EXPECT_EQ(pinged, (std::vector<std::string>{"10.0.0.1:80", "10.0.0.2:81", "10.0.0.3", "10.0.0.4"}));
    EXPECT_EQ(GameGlobal::OptIP, "10.0.0.2");
    const auto& route = *GameAppVers::mRouteCfg;
    EXPECT_EQ(route["api"], "http://10.0.0.2/api");
    EXPECT_EQ(route["web"], "HTTPS://web");
    EXPECT_EQ(route["plain"], "http://p");
    EXPECT_EQ(route["n"], 3);
    GameAppVers::SetPing([](std::string_view, std::int32_t) { return -1; });
    EXPECT_FALSE(GameAppVers::PingByUDPAddr());
    GameGlobal::OptIP = optIp;
}

}  // namespace
}  // namespace verstest
