/*
 * Checks the audio settings, debug flags and scene object paths of GameGlobal. A setter stores its
 * value in the shared JsonGamePrefs document, volumes as whole percent, and saves the file; music
 * and sound changes also call the audio hook. None of this happens until OnBeginScene or
 * LoadConfig has loaded the preferences. The state is shared by the whole process, so the fixture
 * moves the config directory to a temporary one and resets both classes around each case.
 */
#include "foundation/shell/GameGlobal.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "foundation/JsonGamePrefs.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

class GameGlobalTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes first, so that no load or save in a case can touch a real config directory.
        UJsonBaseC::SetConfigDir((mDir / "cfg").string());
        // Preferences left loaded by an earlier case would let the setters work before the first
        // scene, which the first test rules out.
        GameGlobal::Reset();
        JsonGamePrefs::ResetInstance();
        // The hook captures the fixture, so it may run only while the fixture lives.
        GameGlobal::SetAudioVolumeHook([this](bool music) { mUpdates.push_back(music ? "music" : "sound"); });
        engine::Log::SetDefaultSinkEnabled(false);
    }
    void TearDown() override {
        engine::Log::SetDefaultSinkEnabled(true);
        GameGlobal::Reset();
        JsonGamePrefs::ResetInstance();
    }
    fs::path PrefsFile() const { return mDir / "cfg" / "JsonGamePrefs.db"; }
    void PutPrefs(const std::string& text) {
        fs::create_directories(mDir / "cfg");
        // The temporary stream closes at the end of the statement, so the text is in the file when
        // PutPrefs returns.
        std::ofstream(PrefsFile(), std::ios::binary) << text;
    }
    std::string PrefsText() const { return engine::Files::ReadAll(PrefsFile()).value_or("<none>"); }

    testsupport::TempDir mTemp{"global"};
    // Must be declared after mTemp, because members are initialized in declaration order and this
    // one reads mTemp.
    fs::path mDir = mTemp.path();
    std::vector<std::string> mUpdates;
};

TEST_F(GameGlobalTest, SettersBeforeTheFirstSceneDoNothing) {
    GameGlobal::SetMusicEnable(false);
    GameGlobal::SetSoundEnable(false);
    GameGlobal::SetVoiceEnable(false);
    GameGlobal::SetMusicVolume(0.2f);
    GameGlobal::SetSoundVolume(0.3f);
    GameGlobal::SetVoiceVolume(0.4f);
    EXPECT_TRUE(GameGlobal::GetMusicEnable());
    EXPECT_TRUE(GameGlobal::GetSoundEnable());
    EXPECT_TRUE(GameGlobal::GetVoiceEnable());
    EXPECT_EQ(GameGlobal::GetMusicVolume(), 1.0f);
    // Before a load the getter answers 1.0 by itself; the document's own default for sound is 70
    // percent, as the next test shows.
    EXPECT_EQ(GameGlobal::GetSoundVolume(), 1.0f);
    EXPECT_EQ(GameGlobal::GetVoiceVolume(), 1.0f);
    // PutPrefs has not run, so a directory here could only come from a save or a load.
    EXPECT_FALSE(fs::exists(mDir / "cfg"));
    EXPECT_TRUE(mUpdates.empty());
    // The document itself was not touched either.
    EXPECT_TRUE(JsonGamePrefs::GetInstance().mEnableMusic);
}

TEST_F(GameGlobalTest, OnBeginSceneReadsThePreferencesOnce) {
    PutPrefs(R"({"mMusicVolume":30,"mEnableSound":false})");
    GameGlobal::OnBeginScene();
    EXPECT_FLOAT_EQ(GameGlobal::GetMusicVolume(), 0.3f);
    EXPECT_FALSE(GameGlobal::GetSoundEnable());
    // The file has no mSoundVolume, so that field keeps its default of 70.
    EXPECT_FLOAT_EQ(GameGlobal::GetSoundVolume(), 0.7f);

    PutPrefs(R"({"mMusicVolume":40})");
    GameGlobal::OnBeginScene();
    GameGlobal::OnBeginScene();
    // Still 30 percent: later scenes do not read the file again, although it now says 40.
    EXPECT_FLOAT_EQ(GameGlobal::GetMusicVolume(), 0.3f);
    EXPECT_EQ(&GameGlobal::LoadConfig(), &JsonGamePrefs::GetInstance());
}

TEST_F(GameGlobalTest, SettersStoreSaveAndTellTheAudioManager) {
    GameGlobal::OnBeginScene();
    // Loading writes nothing; the first setter creates the file, with all six fields in it.
    EXPECT_FALSE(fs::exists(PrefsFile()));

    GameGlobal::SetMusicVolume(0.555f);
    EXPECT_EQ(PrefsText(),
              R"({"mEnableMusic":true,"mEnableSound":true,"mEnableVoice":true,"mMusicVolume":55,"mSoundVolume":70,"mVoiceVolume":70})");
    // Reads the stored percent back: 0.555 became 55, so the getter gives 0.55 and not the value
    // passed in.
    EXPECT_FLOAT_EQ(GameGlobal::GetMusicVolume(), 0.55f);

    // Volumes are not clamped to 0-1: this one is stored as -25 and read back as -0.25.
    GameGlobal::SetSoundVolume(-0.25f);
    GameGlobal::SetSoundEnable(false);
    GameGlobal::SetMusicEnable(false);
    GameGlobal::SetVoiceEnable(false);
    GameGlobal::SetVoiceVolume(1.0f);
    EXPECT_EQ(PrefsText(),
              R"({"mEnableMusic":false,"mEnableSound":false,"mEnableVoice":false,"mMusicVolume":55,"mSoundVolume":-25,"mVoiceVolume":100})");
    EXPECT_FLOAT_EQ(GameGlobal::GetSoundVolume(), -0.25f);
    EXPECT_FALSE(GameGlobal::GetMusicEnable());
    EXPECT_FALSE(GameGlobal::GetVoiceEnable());
    EXPECT_FLOAT_EQ(GameGlobal::GetVoiceVolume(), 1.0f);
    // The voice settings reach no player.
    EXPECT_EQ(mUpdates, (std::vector<std::string>{"music", "sound", "sound", "music"}));

    // Without a hook the setters still store and save.
    GameGlobal::SetAudioVolumeHook({});
    GameGlobal::SetMusicVolume(0.1f);
    // The comma in the search keeps 100 from passing as 10.
    EXPECT_NE(PrefsText().find("\"mMusicVolume\":10,"), std::string::npos);
    EXPECT_EQ(mUpdates.size(), 4u);
}

TEST_F(GameGlobalTest, VolumesAreTruncatedTowardZero) {
    // Without this load the setters below would do nothing.
    GameGlobal::LoadConfig();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float v;
        std::int32_t percent;
    };
    // Truncation turns -0.999 into -99, where rounding down would give -100. 1e10 would be 10^12
    // percent, past the int32 range, so it ends at the limit, and NaN gives 0; a plain cast of
    // either would be undefined in C++.
    const Case cases[] = {
        {0.555f, 55}, {1.0f, 100},  {-0.25f, -25}, {0.999f, 99}, {-0.999f, -99}, {0.0f, 0}, {2.5f, 250},
        {nan, 0},     {1e10f, std::numeric_limits<std::int32_t>::max()},          {inf, std::numeric_limits<std::int32_t>::max()},
        {-1e10f, std::numeric_limits<std::int32_t>::min()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v);
        GameGlobal::SetMusicVolume(c.v);
        EXPECT_EQ(JsonGamePrefs::GetInstance().mMusicVolume, c.percent);
    }
}

TEST_F(GameGlobalTest, DebugFlagsIgnoreCase) {
    EXPECT_FALSE(GameGlobal::IsGmGlobalFlag("DisablePreUnloadAssets"));
    GameGlobal::SetGmGlobalFlag("DisablePreUnloadAssets", true);
    EXPECT_TRUE(GameGlobal::IsGmGlobalFlag("disablepreunloadassets"));
    EXPECT_TRUE(GameGlobal::IsGmGlobalFlag("DISABLEPREUNLOADASSETS"));
    // The whole name has to match; a prefix of a set flag does not count.
    EXPECT_FALSE(GameGlobal::IsGmGlobalFlag("DisablePreUnload"));
    GameGlobal::SetGmGlobalFlag("disablePREunloadassets", false);
    EXPECT_FALSE(GameGlobal::IsGmGlobalFlag("DisablePreUnloadAssets"));
    // An empty name is a flag like the others.
    GameGlobal::SetGmGlobalFlag("", true);
    EXPECT_TRUE(GameGlobal::IsGmGlobalFlag(""));
}

TEST_F(GameGlobalTest, SceneObjectPath) {
    engine::Runtime runtime;
    auto* root = engine::SceneObject::Create("Root");
    auto* panel = engine::SceneObject::Create("Panel", root);
    auto* button = engine::SceneObject::Create("Button", panel);
    EXPECT_EQ(GameGlobal::GetSceneObjectPath(root), "/Root");
    EXPECT_EQ(GameGlobal::GetSceneObjectPath(button), "/Root/Panel/Button");
    EXPECT_EQ(GameGlobal::GetSceneObjectPath(nullptr), "");
    // The path follows the parent links at the time of the call, so a detached object becomes a
    // root of its own.
    button->SetParent(nullptr);
    EXPECT_EQ(GameGlobal::GetSceneObjectPath(button), "/Button");
}

}  // namespace
