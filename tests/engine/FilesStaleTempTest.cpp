// Writers killed between the temp write and the rename: the next write of the same target
// removes their temp files, so repeated crashes leave at most one behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Files.h"
#include "engine/Log.h"

namespace fs = std::filesystem;
using engine::Files;

namespace {

class FilesStaleTemp : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        mDir = fs::temp_directory_path() / ("tarvel-stale-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(mDir);
        fs::create_directories(mDir);
        engine::Log::SetDefaultSinkEnabled(false);
    }
    void TearDown() override {
        Files::SetBeforeRenameHook({});
        engine::Log::SetDefaultSinkEnabled(true);
        fs::remove_all(mDir);
    }

    int TempsOf(const std::string& target) const {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(mDir))
            if (entry.path().filename().string().rfind(target + ".tmp.", 0) == 0) ++count;
        return count;
    }

    // A child process that saves `save` in a loop and is killed in its killAt-th save, after
    // the temp file is written and before the rename.
    void KilledWriter(int killAt) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int saves = 0;
            Files::SetBeforeRenameHook([&] {
                if (++saves == killAt) ::raise(SIGKILL);
                return true;
            });
            for (int i = 0; i < 1000; ++i) Files::WriteAllAtomic(mDir / "save", "save " + std::to_string(i));
            ::_exit(3);  // never killed: the test fails below
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        ASSERT_EQ(WTERMSIG(status), SIGKILL);
    }

    fs::path mDir;
};

TEST_F(FilesStaleTemp, RepeatedCrashesLeaveAtMostOneTempFile) {
    for (int round = 0; round < 6; ++round) {
        KilledWriter(2 + round * 3);
        EXPECT_LE(TempsOf("save"), 1) << "after crash " << round;
        // What the crashed writer last renamed is whole.
        std::ifstream in(mDir / "save");
        std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(saved, "save " + std::to_string(round * 3));
    }
    ASSERT_TRUE(Files::WriteAllAtomic(mDir / "save", "final"));
    EXPECT_EQ(TempsOf("save"), 0);
}

TEST_F(FilesStaleTemp, LiveWritersAndOtherTargetsKeepTheirTempFiles) {
    KilledWriter(1);
    ASSERT_EQ(TempsOf("save"), 1);
    const fs::path dead = fs::directory_iterator(mDir)->path();
    // The same dead writer's temp of another target, and temps of live processes (the
    // first process of the system, and this one).
    const std::string deadName = dead.filename().string();
    const fs::path otherTarget = mDir / ("other" + deadName.substr(4));
    const fs::path livePid1 = mDir / "save.tmp.1.0";
    const fs::path liveSelf = mDir / ("save.tmp." + std::to_string(::getpid()) + ".999999");
    const fs::path notATemp = mDir / "save.tmp.x.1";
    for (const fs::path& file : {otherTarget, livePid1, liveSelf, notATemp}) std::ofstream(file) << "x";

    ASSERT_TRUE(Files::WriteAllAtomic(mDir / "save", "new"));
    EXPECT_FALSE(fs::exists(dead));
    for (const fs::path& file : {otherTarget, livePid1, liveSelf, notATemp}) EXPECT_TRUE(fs::exists(file)) << file;
}

}  // namespace
