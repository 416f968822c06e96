// The first-run clean-up after a change of the installed application version.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "GameAppVersFixture.h"

namespace verstest {
namespace {

namespace fs = std::filesystem;

// Runs GameAppVers::CheckFirstRun over real directories and checks which files go, in which order,
// and what the stored preferences hold afterwards. SetUp leaves an installed version 1.0.4 against
// a stored 1.0.3, so a clean-up is due on a test's first call. Deleted reads the order of removal
// back from the log, so the LogCapture must be opened before the call. Two tests swap the removal
// function through SetRemove to raise a failure at a chosen file.
class GameAppVersClean : public VersFixture {
protected:
    void SetUp() override {
        // The base comes first because it resets the application state and opens the test's own
        // preferences file, which the lines below then fill.
        VersFixture::SetUp();
        engine::Application::SetVersion("1.0.4");
        engine::PlayerPrefs::SetString("zq4txAppVer", "1.0.3");
        engine::PlayerPrefs::SetString("zq4txClientVer", "1.0.3.7");
        engine::PlayerPrefs::SetString("zq4txBaseRes", "Okay");
        // Written in neither alphabetical nor expected order, with two .bytes files, so both the
        // grouping by extension and the sorting inside a group show in the result.
        for (const char* name : {"b.txt", "a.jux3", "z.bytes", "c", "m.bytes"}) Write(Update() / name, name);
        Write(Update() / "keep" / "inner.bytes", "inner");
        Write(Vers() / "v1", "v1");
        Write(Vers() / "sub" / "v2", "v2");
    }

    // Returns the paths in log order. rfind with position 0 matches only at the start of a line,
    // so lines that merely contain the prefix are skipped.
    std::vector<std::string> Deleted(const testsupport::LogCapture& log) const {
        std::vector<std::string> paths;
        const std::string prefix = "[GameAppVers]delete file path, ";
        for (const auto& line : log.Lines())
            if (line.text.rfind(prefix, 0) == 0) paths.push_back(line.text.substr(prefix.size()));
        return paths;
    }
    std::string U(const char* name) const { return (Update() / name).string(); }
};

TEST_F(GameAppVersClean, AVersionChangeDeletesTheDirectFilesInOrder) {
    testsupport::LogCapture log;
    GameAppVers::CheckFirstRun();
    EXPECT_TRUE(log.Contains("[GameAppVers]checkFirstRun Delete All Files"));
    // The .bytes files come first, sorted by name (m before z), then the .jux3 file, then the
    // other files of the update directory, and last the version directory.
    EXPECT_EQ(Deleted(log), (std::vector<std::string>{U("m.bytes"), U("z.bytes"), U("a.jux3"), U("b.txt"), U("c"),
                                                      (Vers() / "v1").string()}));
    // Only direct files are removed: what lies in a subdirectory of either root survives.
    EXPECT_TRUE(fs::exists(Update() / "keep" / "inner.bytes"));
    EXPECT_TRUE(fs::exists(Vers() / "sub" / "v2"));
    EXPECT_EQ(engine::PlayerPrefs::GetString("zq4txAppVer"), "1.0.4");
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("zq4txClientVer"));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("zq4txBaseRes"));

    // The same version on the next start: nothing is deleted, the directories are made.
    Write(Update() / "new.bytes", "new");
    // Removed by hand so that its return proves the directories are made even when no clean-up is
    // due.
    fs::remove_all(Vers());
    log.Clear();
    GameAppVers::CheckFirstRun();
    EXPECT_TRUE(Deleted(log).empty());
    EXPECT_TRUE(fs::exists(Update() / "new.bytes"));
    EXPECT_TRUE(fs::is_directory(Vers()));
}

TEST_F(GameAppVersClean, AFreshInstallCleansOnceAndKeepsTheVersionDirectoryWhenAsked) {
    // A missing stored version counts as a change too, so the first start of a new install also
    // cleans.
    engine::PlayerPrefs::DeleteKey("zq4txAppVer");
    GameAppVers::CheckFirstRun();
    EXPECT_EQ(engine::PlayerPrefs::GetString("zq4txAppVer"), "1.0.4");
    EXPECT_FALSE(fs::exists(Update() / "c"));

    Write(Update() / "x.bytes", "x");
    ASSERT_TRUE(GameAppVers::deleteUpdateFiles(false));
    EXPECT_FALSE(fs::exists(Update() / "x.bytes"));
    EXPECT_TRUE(fs::exists(Vers() / "sub" / "v2"));
}

TEST_F(GameAppVersClean, AnUndeletableFileIsLoggedAndTheLoopGoesOn) {
    GameAppVers::SetRemove([](const fs::path& entry) {
        if (entry.filename() == "b.txt") throw std::runtime_error("busy");
        fs::remove(entry);
    });
    testsupport::LogCapture log;
    GameAppVers::CheckFirstRun();
    ASSERT_EQ(log.Errors().size(), 1u);
    // The message holds the path first and the exception's own text after it, so the two are
    // checked apart.
    EXPECT_EQ(log.Errors()[0].rfind("[GameAppVers] delete file error, " + U("b.txt"), 0), 0u) << log.Errors()[0];
    EXPECT_NE(log.Errors()[0].find("busy"), std::string::npos);
    EXPECT_FALSE(fs::exists(Update() / "c"));
    EXPECT_FALSE(fs::exists(Vers() / "v1"));
    // One file that can't be deleted does not hold back the new version, so the clean-up is not
    // repeated for it.
    EXPECT_EQ(engine::PlayerPrefs::GetString("zq4txAppVer"), "1.0.4");
}

TEST_F(GameAppVersClean, AFailureOutsideTheGuardStoresNothing) {
    GameAppVers::SetRemove([](const fs::path& entry) {
        // A failure at a .jux3 file ends the whole clean-up instead of being skipped. "c" comes
        // after a.jux3 in the order, so it is still there below.
        if (entry.extension() == ".jux3") throw std::runtime_error("read-only");
        fs::remove(entry);
    });
    testsupport::LogCapture log;
    GameAppVers::CheckFirstRun();
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(log.Errors()[0].rfind("[GameAppVers]delete file error！！！", 0), 0u) << log.Errors()[0];
    EXPECT_TRUE(fs::exists(Update() / "c"));
    EXPECT_EQ(engine::PlayerPrefs::GetString("zq4txAppVer"), "1.0.3");  // tried again next start
    EXPECT_EQ(engine::PlayerPrefs::GetString("zq4txClientVer"), "1.0.3.7");
}

TEST_F(GameAppVersClean, SymbolicLinksGoAsLinks) {
    Write(mTemp / "outside" / "target.bytes", "target");
    Write(mTemp / "outside" / "dir" / "deep", "deep");
    fs::create_symlink(mTemp / "outside" / "target.bytes", Update() / "link.bytes");
    // Unlike the real directory "keep", a link to a directory is treated as a direct entry and is
    // removed itself.
    fs::create_directory_symlink(mTemp / "outside" / "dir", Update() / "dirlink");
    GameAppVers::CheckFirstRun();
    // symlink_status asks about the link itself, while a plain exists on the path would follow it
    // to the target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(Update() / "link.bytes")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(Update() / "dirlink")));
    EXPECT_TRUE(fs::exists(mTemp / "outside" / "target.bytes"));
    EXPECT_TRUE(fs::exists(mTemp / "outside" / "dir" / "deep"));
}

}  // namespace
}  // namespace verstest
