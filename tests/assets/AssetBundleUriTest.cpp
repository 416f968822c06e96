/*
 * Checks how the asset directories and flags are derived from the engine's paths, how the current
 * version is seeded and stored, how missing directories are created, and how an image save is
 * handed to the activity. The code under test keeps its state in statics, so SetUp first points
 * the engine at temporary directories and only then calls Reset to have the roots derived from
 * them. Tests that want a changed path or switch to count call Reset again, and some leave it out
 * to show that the old value stays. TearDown puts the statics back so that nothing carries over.
 */
#include "assets/AssetBundleUri.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/PlayerPrefs.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using Plumo::AssetBundleUri;

// A persistent data path and a content directory of their own, a fresh preference store,
// and the storage roots set up anew for each test.
class AssetBundleUriTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(mTemp / "data");
        fs::create_directories(mTemp / "content");
        engine::Application::SetPersistentDataPath(mTemp / "data");
        engine::Application::SetDataPath(mTemp / "content");
        engine::PlayerPrefs::Open(mTemp / "prefs.json");
        AssetBundleUri::gAllowExternalUpdateDir = false;
        AssetBundleUri::gExternalUpdateDir = "/sdcard/wp7d/";
        // Reset has to follow the lines above: the roots are derived from the engine's paths and
        // then kept, so a reset before them could keep another test's directories.
        AssetBundleUri::Reset();
    }
    void TearDown() override {
        engine::PlayerPrefs::Close();
        // The hook captures a vector on a test's stack; left in place, it would be called with a
        // dangling reference when a later test creates a directory.
        AssetBundleUri::SetDirCreatedHook({});
        AssetBundleUri::gAllowExternalUpdateDir = false;
        AssetBundleUri::gExternalUpdateDir = "/sdcard/wp7d/";
        engine::Application::Reset();
        AssetBundleUri::Reset();
    }
    std::string Data() const { return (mTemp / "data").string(); }

    // Made with the fixture object, which gtest builds anew for each test, so it exists before
    // SetUp and goes only after TearDown has closed the preference store inside it.
    testsupport::TempDir mTemp{"assets-uri"};
};

TEST_F(AssetBundleUriTest, DirectoriesLieBelowTheRootWithOneSlash) {
    // The path may come with or without a trailing slash: "<data>" and "<data>/" both give
    // "<data>/update/", while persistentDataPath returns the text just as it was given.
    for (const std::string& given : {Data(), Data() + "/"}) {
        engine::Application::SetPersistentDataPath(given);
        AssetBundleUri::Reset();
        const std::string root = Data() + "/";
        EXPECT_EQ(AssetBundleUri::persistentDataPath(), given);
        EXPECT_EQ(AssetBundleUri::m_dir_root(), root);
        EXPECT_EQ(AssetBundleUri::MakeRootPath(), root);
        EXPECT_EQ(AssetBundleUri::m_dir_update(), root + "update/");
        EXPECT_EQ(AssetBundleUri::m_dir_vers(), root + "vers/");
        EXPECT_EQ(AssetBundleUri::m_dir_res(), root + "res/");
        EXPECT_EQ(AssetBundleUri::m_dir_cache(), root + "CACHE/");
        EXPECT_EQ(AssetBundleUri::m_dir_cfg(), root + "cfg/");
    }
    EXPECT_EQ(AssetBundleUri::dataPath(), (mTemp / "content").string());
    EXPECT_EQ(AssetBundleUri::mAppDataPath(), AssetBundleUri::dataPath());
    EXPECT_EQ(AssetBundleUri::m_app_platform(), "Android");
    EXPECT_EQ(AssetBundleUri::m_app_sign(), "Pro");
    EXPECT_EQ(AssetBundleUri::m_app_maker(), "Vozuzi");
    EXPECT_FALSE(AssetBundleUri::mIsWarnEnable());
    EXPECT_FALSE(AssetBundleUri::mIsExistsRes());
}

TEST_F(AssetBundleUriTest, ValuesAreFixedAtSetUp) {
    EXPECT_FALSE(AssetBundleUri::mIsExistsRes());
    fs::create_directories(mTemp / "data" / "res");
    const fs::path moved = mTemp / "elsewhere";
    engine::Application::SetPersistentDataPath(moved);
    EXPECT_FALSE(AssetBundleUri::mIsExistsRes()) << "a res directory made later counts only after a restart";
    EXPECT_EQ(AssetBundleUri::m_dir_root(), Data() + "/");
    EXPECT_EQ(AssetBundleUri::GetPersistentDataPath(), moved.string()) << "asks the engine anew";

    // The path goes back before the Reset because res exists only below the data directory;
    // derived from "elsewhere", the flag would still be false.
    engine::Application::SetPersistentDataPath(mTemp / "data");
    AssetBundleUri::Reset();
    EXPECT_TRUE(AssetBundleUri::mIsExistsRes());
}

TEST_F(AssetBundleUriTest, ExternalUpdateDirOnlyWhenEnabledAndPresent) {
    const fs::path external = mTemp / "wp7d";
    AssetBundleUri::gExternalUpdateDir = external.string() + "/";
    const std::string own = Data() + "/update/";

    EXPECT_EQ(AssetBundleUri::m_dir_update(), own) << "enabled, but missing";
    fs::create_directories(external);
    // Without this Reset the check below could pass on a value kept from before the directory
    // existed, and would say nothing about the switch.
    AssetBundleUri::Reset();
    EXPECT_EQ(AssetBundleUri::m_dir_update(), own) << "present, but not enabled";

    AssetBundleUri::gAllowExternalUpdateDir = true;
    AssetBundleUri::Reset();
    EXPECT_EQ(AssetBundleUri::m_dir_update(), external.string() + "/");
    // Only the update directory moves outside; the other four stay below the persistent root.
    EXPECT_EQ(AssetBundleUri::m_dir_vers(), Data() + "/vers/");
    EXPECT_EQ(AssetBundleUri::m_dir_res(), Data() + "/res/");
    EXPECT_EQ(AssetBundleUri::m_dir_cache(), Data() + "/CACHE/");
    EXPECT_EQ(AssetBundleUri::m_dir_cfg(), Data() + "/cfg/");

    // The setter stores its text as it is: an empty one gets no slash and does not fall back to
    // the directory below the root.
    AssetBundleUri::SetDirUpdate("");
    EXPECT_EQ(AssetBundleUri::m_dir_update(), "");
}

struct VersionCase {
    const char* appVersion;
    const char* expected;
};

TEST_F(AssetBundleUriTest, CurrentVersionSeedsFromTheAppVersion) {
    const VersionCase cases[] = {
        {"1.2.3.4", "1.2.4.4"}, {"1.2.3", "1.2.3"},     {"1.2.x.4", "1.2.x.4"},   {"1.2.3.4.5", "1.2.3.4.5"},
        {"0.0.9.1", "0.0.10.1"}, {"1.2..4", "1.2..4"}, {"1.2.2147483647.0", "1.2.2147483648.0"},
    };
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(c.appVersion);
        engine::PlayerPrefs::DeleteAll();
        engine::Application::SetVersion(c.appVersion);
        testsupport::LogCapture log;
        EXPECT_EQ(AssetBundleUri::currentVersion(), c.expected);
        EXPECT_EQ(engine::PlayerPrefs::GetString("zq4txClientVer"), c.expected);
        EXPECT_TRUE(log.Contains(std::string("初始化版本号, ") + c.expected));
    }
}

TEST_F(AssetBundleUriTest, StoredCurrentVersionWins) {
    engine::Application::SetVersion("1.2.3.4");
    EXPECT_EQ(AssetBundleUri::currentVersion(), "1.2.4.4");
    engine::Application::SetVersion("2.0.0.0");
    EXPECT_EQ(AssetBundleUri::currentVersion(), "1.2.4.4");

    engine::PlayerPrefs::SetString("zq4txClientVer", "3.1.0.7");
    testsupport::LogCapture log;
    EXPECT_EQ(AssetBundleUri::currentVersion(), "3.1.0.7");
    EXPECT_FALSE(log.Contains("初始化版本号"));
}

TEST_F(AssetBundleUriTest, VerifyDirCreatesMissingLevelsFromTheTopDown) {
    std::vector<std::string> created;
    AssetBundleUri::SetDirCreatedHook([&](const std::string& dir) { created.push_back(dir); });

    const fs::path base = mTemp / "data";
    EXPECT_TRUE(AssetBundleUri::VerifyDir(base.string()));
    EXPECT_TRUE(created.empty()) << "an existing directory is left alone";

    // The trailing slash must not count as a fourth, empty level; the hook gets each new directory
    // without a slash, parents first.
    EXPECT_TRUE(AssetBundleUri::VerifyDir((base / "a" / "b" / "c").string() + "/"));
    const std::vector<std::string> expected = {(base / "a").string(), (base / "a" / "b").string(),
                                               (base / "a" / "b" / "c").string()};
    EXPECT_EQ(created, expected);
    EXPECT_TRUE(fs::is_directory(base / "a" / "b" / "c"));

    created.clear();
    // Only the parent directory is made, not the file, and since "a" exists by now the hook
    // reports just "a/x".
    EXPECT_TRUE(AssetBundleUri::VerifyFileDir((base / "a" / "x" / "file.txt").string()));
    EXPECT_EQ(created, std::vector<std::string>{(base / "a" / "x").string()});
    EXPECT_FALSE(fs::exists(base / "a" / "x" / "file.txt"));
}

// A plain file in the way raises an exception instead of a false result, both when it is the path
// itself and when it is a parent of it.
TEST_F(AssetBundleUriTest, VerifyDirThroughAFileThrows) {
    const fs::path file = mTemp / "data" / "plain";
    {
        std::ofstream out(file);
        out << "x";
    }
    EXPECT_THROW(AssetBundleUri::VerifyDir(file.string()), fs::filesystem_error);
    EXPECT_THROW(AssetBundleUri::VerifyDir((file / "below").string()), fs::filesystem_error);
}

TEST_F(AssetBundleUriTest, SaveImg2GalleryGoesToTheActivity) {
    {
        testsupport::LogCapture log;
        AssetBundleUri::SaveImg2Gallery("/tmp/shot.png");
        EXPECT_TRUE(log.Contains("save_into_gallery")) << "no activity yet: logged and dropped";
    }
    std::vector<std::string> calls;
    AssetBundleUri::SetActivityCall(
        [&](std::string_view method, std::string_view arg) { calls.push_back(std::string(method) + " " + std::string(arg)); });
    AssetBundleUri::SaveImg2Gallery("/tmp/shot.png");
    // The callback refers to the local vector and TearDown does not remove it, so it has to go
    // before the test returns.
    AssetBundleUri::SetActivityCall({});
    EXPECT_EQ(calls, std::vector<std::string>{"save_into_gallery /tmp/shot.png"});
}

}  // namespace
