/*
 * Exercises the engine's file helpers, partly on a real directory tree and partly on plain
 * strings. The fixture gives a test its own empty directory under the system temp path, turns off
 * the default log sink and records messages in mLogged, so a test can check both the result and
 * whether a failure was reported. Pattern and path-name checks need no disk and run without the
 * fixture. The rename hook and the log settings outlive a test, so TearDown undoes them.
 */
#include "engine/Files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/Log.h"

namespace fs = std::filesystem;
using engine::Files;

namespace {

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id plus test name keeps test processes that run side by side out of each other's
        // directory. The remove_all that follows clears leftovers from an earlier run that had the
        // same id.
        mDir = fs::temp_directory_path() /
               ("tarvel-files-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(mDir);
        fs::create_directories(mDir);
        engine::Log::SetDefaultSinkEnabled(false);
        // The callback captures this, so it must be unregistered in TearDown, before the fixture
        // object is destroyed.
        mListener = engine::Log::AddListener([this](engine::LogType type, std::string_view text) {
            mLogged.push_back({type, std::string(text)});
        });
    }
    void TearDown() override {
        // A test's hook may capture its locals by reference, and a failed ASSERT can leave the
        // test before it clears the hook itself.
        Files::SetBeforeRenameHook({});
        engine::Log::RemoveListener(mListener);
        engine::Log::SetDefaultSinkEnabled(true);
        fs::remove_all(mDir);
    }
    // Writes through the standard library, so the read tests do not depend on WriteAllAtomic. The
    // temporary stream closes at the end of the statement, so the data can be read back once Put
    // returns.
    void Put(const fs::path& file, const std::string& data) {
        std::ofstream(file, std::ios::binary) << data;
    }

    fs::path mDir;
    int mListener = 0;
    // Messages in arrival order, with the text copied because the callback receives a view.
    std::vector<std::pair<engine::LogType, std::string>> mLogged;
};

TEST_F(FilesTest, WriteThenReadKeepsEveryByteAndCreatesParents) {
    // The explicit length keeps the embedded NUL; without it the string would stop after "a". The
    // other bytes catch text-mode newline changes and sign trouble.
    const std::string bytes("a\0b\xff\r\n", 6);
    const fs::path file = mDir / "x" / "y" / "data.bin";
    ASSERT_TRUE(Files::WriteAllAtomic(file, bytes));
    EXPECT_EQ(Files::ReadAll(file), bytes);

    ASSERT_TRUE(Files::WriteAllAtomic(file, "second"));
    EXPECT_EQ(Files::ReadAll(file), "second");
    // An existing empty file reads as an empty string, which differs from the nullopt given for a
    // missing one.
    ASSERT_TRUE(Files::WriteAllAtomic(file, ""));
    EXPECT_EQ(Files::ReadAll(file), "");
    // Nothing but the target is left in its directory.
    EXPECT_EQ(Files::List(file.parent_path()), std::vector<std::string>{"data.bin"});
    EXPECT_TRUE(mLogged.empty());
}

TEST_F(FilesTest, MissingAndUnreadable) {
    EXPECT_EQ(Files::ReadAll(mDir / "missing"), std::nullopt);
    EXPECT_EQ(Files::ReadAll(mDir / "missing" / "deeper"), std::nullopt);
    EXPECT_FALSE(Files::Exists(mDir / "missing"));
    EXPECT_EQ(Files::LastWriteTime(mDir / "missing"), std::nullopt);
    EXPECT_TRUE(Files::List(mDir / "missing").empty());
    EXPECT_FALSE(Files::Delete(mDir / "missing"));
    EXPECT_TRUE(mLogged.empty()) << "a missing file is not a failure";

    // A directory exists but cannot be read as a file.
    EXPECT_EQ(Files::ReadAll(mDir), std::nullopt);
    // ASSERT stops here on a wrong count, since the next lines index the first entry. A count of
    // one also shows that the missing-file calls above logged nothing.
    ASSERT_EQ(mLogged.size(), 1u);
    EXPECT_EQ(mLogged[0].first, engine::LogType::Warning);
    EXPECT_NE(mLogged[0].second.find(mDir.string()), std::string::npos);
}

TEST_F(FilesTest, ListMatchesPatternSortedFilesOnly) {
    for (const char* name : {"b.txt", "a.txt", "ab.json", "c", "a.txt.bak"}) Put(mDir / name, "x");
    // A directory whose name fits "*.txt", so a listing that forgot to check the entry type would
    // return it.
    fs::create_directory(mDir / "d.txt");

    using V = std::vector<std::string>;
    EXPECT_EQ(Files::List(mDir), (V{"a.txt", "a.txt.bak", "ab.json", "b.txt", "c"}));
    EXPECT_EQ(Files::List(mDir, "*.txt"), (V{"a.txt", "b.txt"}));
    EXPECT_EQ(Files::List(mDir, "?.txt"), (V{"a.txt", "b.txt"}));
    EXPECT_EQ(Files::List(mDir, "a*"), (V{"a.txt", "a.txt.bak", "ab.json"}));
    EXPECT_EQ(Files::List(mDir, "c"), (V{"c"}));
    EXPECT_EQ(Files::List(mDir, "nothing*"), V{});
}

TEST(FilesPattern, Wildcards) {
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    };
    // The starred rows need backtracking. For "abcbd" against "a*b?", stopping at the first b
    // leaves "bd" after the question mark takes c, so the star has to grow to "bc" before b and d
    // fit the rest.
    const Case cases[] = {
        {"abc", "abc", true},   {"abc", "ab", false},      {"ab", "abc", false},
        {"abc", "a?c", true},   {"ac", "a?c", false},      {"ac", "a*c", true},
        {"abbbc", "a*b*c", true}, {"abcbd", "a*b?", true}, {"abcbd", "a*c", false},
        {"", "*", true},        {"", "?", false},          {"", "", true},
        {"x", "", false},       {"a.b.c", "*.c", true},    {"a.txt.bak", "*.txt", false},
        {"mississippi", "m*iss*ppi", true}, {"mississippi", "m*iss*x", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Files::MatchesPattern(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
}

TEST_F(FilesTest, DeleteRemovesFilesOnly) {
    Put(mDir / "f", "x");
    // The directory is empty on purpose: a plain filesystem remove would delete it, so Delete has
    // to refuse it by type.
    fs::create_directory(mDir / "sub");
    EXPECT_TRUE(Files::Exists(mDir / "f"));
    EXPECT_TRUE(Files::LastWriteTime(mDir / "f").has_value());
    EXPECT_TRUE(Files::Delete(mDir / "f"));
    EXPECT_FALSE(Files::Exists(mDir / "f"));
    EXPECT_FALSE(Files::Delete(mDir / "f"));
    EXPECT_FALSE(Files::Delete(mDir / "sub"));
    EXPECT_TRUE(fs::is_directory(mDir / "sub"));
}

TEST_F(FilesTest, MakeDirectories) {
    EXPECT_TRUE(Files::MakeDirectories(mDir / "a" / "b"));
    EXPECT_TRUE(fs::is_directory(mDir / "a" / "b"));
    EXPECT_TRUE(Files::MakeDirectories(mDir / "a" / "b"));  // already there
    // A regular file blocks the path, first as the last component and then as a parent.
    Put(mDir / "file", "x");
    EXPECT_FALSE(Files::MakeDirectories(mDir / "file"));
    EXPECT_FALSE(Files::MakeDirectories(mDir / "file" / "sub"));
}

TEST(FilesJoinUnderRoot, AcceptsRelativePathsInside) {
    const fs::path root = "/content/root";
    struct Case {
        const char* relative;
        const char* expected;
    };
    // Single dots and doubled slashes drop out of the result. "..a", "b.." and "..." are ordinary
    // names, since a component climbs just when it is exactly two dots.
    const Case cases[] = {
        {"a.txt", "/content/root/a.txt"},
        {"dir/a.txt", "/content/root/dir/a.txt"},
        {"./dir/./a.txt", "/content/root/dir/a.txt"},
        {"dir//a.txt", "/content/root/dir/a.txt"},
        {"..a/b..", "/content/root/..a/b.."},
        {"...", "/content/root/..."},
    };
    for (const Case& c : cases) {
        auto joined = Files::JoinUnderRoot(root, c.relative);
        ASSERT_TRUE(joined.has_value()) << c.relative;
        EXPECT_EQ(*joined, fs::path(c.expected)) << c.relative;
    }
}

TEST(FilesJoinUnderRoot, RefusesEscapes) {
    const std::string withNul("a\0b", 3);
    // "a/../b" would still end up inside the root, yet it is refused: a ".." component is rejected
    // wherever it stands.
    const std::string_view refused[] = {
        "", "/etc/passwd", "..", "../x", "a/../b", "a/..", "a/b/../../..", "//x", withNul,
    };
    for (std::string_view relative : refused)
        EXPECT_EQ(Files::JoinUnderRoot("/content/root", relative), std::nullopt) << relative;
}

TEST(FilesPlainRelativeName, TakesOnlyPlainRelativeNames) {
    const std::string withNul("a\0b", 3);
    for (std::string_view name : {"a", "dir/a.txt", "..a/b..", "...", "a:b"})
        EXPECT_TRUE(Files::IsPlainRelativeName(name)) << name;
    // Stricter than JoinUnderRoot, which accepts "./dir/./a.txt"; here a single-dot component is
    // refused, and so is a backslash.
    for (std::string_view name : {std::string_view(""), std::string_view("/a"), std::string_view("."),
                                  std::string_view(".."), std::string_view("a/./b"), std::string_view("a/.."),
                                  std::string_view("a\\b"), std::string_view(withNul)})
        EXPECT_FALSE(Files::IsPlainRelativeName(name)) << name;
    // The second argument lists further characters to refuse: ":" rules out "a:b" but leaves "a/b"
    // valid.
    EXPECT_FALSE(Files::IsPlainRelativeName("a:b", ":"));
    EXPECT_TRUE(Files::IsPlainRelativeName("a/b", ":"));
}

TEST_F(FilesTest, FailureBeforeRenameLeavesOldFileAndNoTemp) {
    const fs::path file = mDir / "save.json";
    ASSERT_TRUE(Files::WriteAllAtomic(file, "old"));

    bool called = false;
    Files::SetBeforeRenameHook([&] {
        called = true;
        // The new data is complete in a temp file beside the target at this point.
        auto temps = Files::List(mDir, "save.json.tmp.*");
        EXPECT_EQ(temps.size(), 1u);
        // The lambda returns bool, so ASSERT, which returns void, cannot be used; this test guards
        // the index instead.
        if (temps.size() == 1) {
            EXPECT_EQ(Files::ReadAll(mDir / temps[0]), "new");
        }
        // Returning false makes the write give up before the rename, so the old file must survive
        // and the temp file must go.
        return false;
    });
    EXPECT_FALSE(Files::WriteAllAtomic(file, "new"));
    EXPECT_TRUE(called);
    EXPECT_EQ(Files::ReadAll(file), "old");
    EXPECT_EQ(Files::List(mDir), std::vector<std::string>{"save.json"});
    ASSERT_FALSE(mLogged.empty());
    EXPECT_EQ(mLogged.back().first, engine::LogType::Error);
    EXPECT_NE(mLogged.back().second.find(file.string()), std::string::npos);

    Files::SetBeforeRenameHook({});
    EXPECT_TRUE(Files::WriteAllAtomic(file, "new"));
    EXPECT_EQ(Files::ReadAll(file), "new");
}

TEST_F(FilesTest, FailedRenameOverDirectoryLeavesNoTemp) {
    // The inner directory makes the target non-empty, so a file cannot be renamed over it.
    fs::create_directories(mDir / "target" / "inner");
    EXPECT_FALSE(Files::WriteAllAtomic(mDir / "target", "data"));
    EXPECT_TRUE(fs::is_directory(mDir / "target" / "inner"));
    // Counts raw entries because Files::List leaves directories out. The one entry expected is the
    // target itself.
    EXPECT_EQ(std::distance(fs::directory_iterator(mDir), fs::directory_iterator()), 1);

    // A parent that is a file cannot be created.
    Put(mDir / "plain", "x");
    EXPECT_FALSE(Files::WriteAllAtomic(mDir / "plain" / "child", "data"));
    EXPECT_EQ(Files::ReadAll(mDir / "plain"), "x");
}

}  // namespace
