/*
 * Checks the engine's process-wide facts about the application, the screen and the machine: their
 * defaults, their setters and the way back to the defaults. The values are static and outlive a
 * single test, so the application and screen tests reset them before reading defaults and again at
 * the end. Machine facts differ from host to host, so most are checked only for being present or
 * in range, while the device id is compared with known digests. An override can replace the
 * machine's facts and has to be cleared afterwards.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/Application.h"
#include "engine/Screen.h"
#include "engine/SystemInfo.h"

using namespace engine;

namespace {

TEST(Application, SettersAndReset) {
    Application::Reset();
    EXPECT_EQ(Application::platform(), RuntimePlatform::LinuxPlayer);
    EXPECT_EQ(Application::targetFrameRate(), 60);
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::English);
    EXPECT_EQ(Application::version(), "1.0.0");
    EXPECT_EQ(Application::backgroundLoadingPriority(), ThreadPriority::BelowNormal);
    EXPECT_FALSE(Application::isPlaying());
    EXPECT_FALSE(Application::quitRequested());
    // The default path is not pinned to a value, so here it only has to be non-empty, and after
    // the later reset it only has to differ from "/save".
    EXPECT_FALSE(Application::persistentDataPath().empty());
    EXPECT_EQ(QualitySettings::vSyncCount(), 0);

    // Nearly all values set here differ from the defaults, so a setter without effect or a field
    // missed by Reset shows up.
    Application::SetDataPath("/data");
    Application::SetStreamingAssetsPath("/data/streaming");
    Application::SetPersistentDataPath("/save");
    Application::SetPlatform(RuntimePlatform::Android);
    Application::SetTargetFrameRate(30);
    Application::SetSystemLanguage(SystemLanguage::Japanese);
    Application::SetVersion("2.3.4");
    Application::SetBackgroundLoadingPriority(ThreadPriority::High);
    Application::SetIsPlaying(true);
    Application::SetRunInBackground(true);
    QualitySettings::SetVSyncCount(1);
    // Quit only records the request; the process runs on, and Reset withdraws it.
    Application::Quit();
    EXPECT_EQ(Application::streamingAssetsPath(), "/data/streaming");
    EXPECT_EQ(Application::platform(), RuntimePlatform::Android);
    EXPECT_STREQ(RuntimePlatformName(Application::platform()), "Android");
    EXPECT_STREQ(SystemLanguageName(Application::systemLanguage()), "Japanese");
    EXPECT_TRUE(Application::quitRequested());

    Application::Reset();
    EXPECT_TRUE(Application::dataPath().empty());
    EXPECT_NE(Application::persistentDataPath(), "/save");
    EXPECT_EQ(Application::targetFrameRate(), 60);
    EXPECT_FALSE(Application::runInBackground());
    EXPECT_FALSE(Application::quitRequested());
    // Application::Reset also covers QualitySettings: the count set to 1 above is back at 0
    // without a reset call of its own.
    EXPECT_EQ(QualitySettings::vSyncCount(), 0);
}

TEST(Screen, ResolutionAndReset) {
    Screen::Reset();
    EXPECT_EQ(Screen::width(), 720);
    EXPECT_EQ(Screen::height(), 1280);
    EXPECT_EQ(Screen::dpi(), 320.0f);
    EXPECT_EQ(Screen::sleepTimeout(), SleepTimeout::SystemSetting);
    Screen::SetResolution(1080, 1920, true);
    // A zero width drops the whole call, not just the width: the height stays 1920 and full screen
    // stays on, although 100 and false were passed.
    Screen::SetResolution(0, 100, false);  // ignored
    Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(Screen::height(), 1920);
    EXPECT_TRUE(Screen::fullScreen());
    EXPECT_EQ(Screen::sleepTimeout(), -1);
    Screen::Reset();
    EXPECT_EQ(Screen::width(), 720);
    EXPECT_FALSE(Screen::fullScreen());
}

TEST(SystemInfo, MachineFactsAreSane) {
    const SystemInfo::Facts facts = SystemInfo::ReadFromMachine();
    EXPECT_EQ(facts.deviceType, DeviceType::Desktop);
    EXPECT_FALSE(facts.deviceModel.empty());
    EXPECT_FALSE(facts.deviceName.empty());
    EXPECT_FALSE(facts.processorType.empty());
    EXPECT_GE(facts.processorCount, 1);
    EXPECT_GT(facts.systemMemorySize, 0);
    EXPECT_EQ(facts.graphicsDeviceName, "Tarvel Headless Renderer");

    // The id is stable and never the raw machine id.
    EXPECT_EQ(SystemInfo::ReadFromMachine().deviceUniqueIdentifier, facts.deviceUniqueIdentifier);
    std::string machineId;
    // Reading with >> stops at white space, so the file's trailing newline is left out. If the
    // file is absent, the string stays empty and the comparison is skipped.
    std::ifstream("/etc/machine-id") >> machineId;
    if (!machineId.empty()) {
        EXPECT_EQ(facts.deviceUniqueIdentifier, SystemInfo::DeriveDeviceId(machineId));
        // Not even the first 8 characters of the machine id may appear in the reported id.
        EXPECT_EQ(facts.deviceUniqueIdentifier.find(machineId.substr(0, 8)), std::string::npos);
    }
}

TEST(SystemInfo, DeviceIdIsSha256OfPrefixedMachineId) {
    // Reference digests from sha256sum over "tarvel device id\n" + the machine id, taken
    // at lengths around the padding boundaries of a 64-byte block.
    EXPECT_EQ(SystemInfo::DeriveDeviceId("0123456789abcdef0123456789abcdef"), "3958fdf7c2e8a49034f31d1080172b79");
    // The prefix is 17 bytes, so 38 more make 55, the longest message whose padding (one marker
    // byte and 8 length bytes) still fits in one block. 39 make 56 and spill into a second block;
    // 47 and 111 make 64 and 128, full blocks whose padding needs a block of its own.
    EXPECT_EQ(SystemInfo::DeriveDeviceId(std::string(38, 'm')), "7171387b8a88db0bff31b6fa1b821eea");
    EXPECT_EQ(SystemInfo::DeriveDeviceId(std::string(39, 'm')), "6dfebcdd96e92e49a6779a1568009193");
    EXPECT_EQ(SystemInfo::DeriveDeviceId(std::string(47, 'm')), "a830a96c2d0d555c97db13f66e224c17");
    EXPECT_EQ(SystemInfo::DeriveDeviceId(std::string(111, 'm')), "3e82fd7bffb8d70a87531e70fd4bd5ad");
    // A trailing newline is dropped before hashing, so the id equals the one for the same text
    // without it.
    EXPECT_EQ(SystemInfo::DeriveDeviceId("0123456789abcdef0123456789abcdef\n"), "3958fdf7c2e8a49034f31d1080172b79");
    // An empty machine id is not hashed; it gives a fixed text instead of the digest of the bare
    // prefix.
    EXPECT_EQ(SystemInfo::DeriveDeviceId(""), "n/a");
}

TEST(SystemInfo, OverrideMakesTheReportDeterministic) {
    SystemInfo::Facts fixed;
    fixed.deviceModel = "Test Model";
    fixed.processorCount = 3;
    fixed.deviceType = DeviceType::Handheld;
    SystemInfo::SetOverride(fixed);
    EXPECT_EQ(SystemInfo::deviceModel(), "Test Model");
    EXPECT_EQ(SystemInfo::processorCount(), 3);
    EXPECT_STREQ(DeviceTypeName(SystemInfo::deviceType()), "Handheld");
    // Without this, later readers in the same process would still see 3 processors and a handheld
    // device.
    SystemInfo::ClearOverride();
    EXPECT_EQ(SystemInfo::deviceType(), DeviceType::Desktop);
    EXPECT_GE(SystemInfo::processorCount(), 1);
}

}  // namespace
