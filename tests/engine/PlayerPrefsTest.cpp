/*
 * Checks a key-value store that holds its changes in memory and writes them as JSON on Save or
 * Close. Most tests write through one open store, close it, open the same file again and read the
 * values back, so what they see has come from disk. The others put a file of their own in place,
 * make the write fail, or let the first access choose the default file. The store is static state
 * shared by the whole process, so the fixture closes it after each test and gives each test its
 * own directory.
 */
#include "engine/PlayerPrefs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Files.h"
#include "engine/Log.h"

namespace fs = std::filesystem;
using engine::PlayerPrefs;

namespace {

// Gives each test an empty directory with mFile inside it, and collects the text of error logs in
// mErrors. The file itself is not created, so a test starts with no stored values unless it puts
// some there.
class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and test name keep test processes that run side by side out of each
        // other's files. An id can come round again, so leftovers under the same name are removed
        // before the directory is made.
        mDir = fs::temp_directory_path() /
               ("tarvel-prefs-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(mDir);
        fs::create_directories(mDir);
        mFile = mDir / "prefs.json";
        engine::Log::SetDefaultSinkEnabled(false);
        // The listener captures this, so TearDown has to remove it before the fixture goes away.
        mListener = engine::Log::AddListener([this](engine::LogType type, std::string_view text) {
            if (type == engine::LogType::Error) mErrors.emplace_back(text);
        });
    }
    void TearDown() override {
        // Close writes unsaved changes, so it runs while the directory still exists and the
        // listener can still record an error.
        PlayerPrefs::Close();
        engine::Files::SetBeforeRenameHook({});
        engine::Application::Reset();
        engine::Log::RemoveListener(mListener);
        engine::Log::SetDefaultSinkEnabled(true);
        fs::remove_all(mDir);
    }
    static std::string Read(const fs::path& file) {
        // Binary mode keeps the bytes as they are, which the comparison with a corrupt copy relies
        // on. A file that cannot be opened reads as an empty string.
        std::ifstream in(file, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    static void Put(const fs::path& file, const std::string& data) {
        // The stream is a temporary: it is flushed and closed at the end of the statement, so the
        // data is in the file before a test calls Open.
        std::ofstream(file, std::ios::binary) << data;
    }

    fs::path mDir, mFile;
    int mListener = 0;
    std::vector<std::string> mErrors;
};

TEST_F(PlayerPrefsTest, RoundTripKeepsValuesAndTypes) {
    PlayerPrefs::Open(mFile);
    PlayerPrefs::SetInt("level", -42);
    PlayerPrefs::SetInt("big", 2147483647);
    PlayerPrefs::SetFloat("volume", 0.1f);
    // A whole float has to be written as a JSON float. Stored as an integer it would come back as
    // another type, and GetFloat would answer with its default, as it does for level below.
    PlayerPrefs::SetFloat("whole", 2.0f);
    PlayerPrefs::SetString("name", "B\xc3\xa4r \"quoted\"");
    PlayerPrefs::SetString("empty", "");
    EXPECT_FALSE(fs::exists(mFile)) << "changes stay in memory until saved";
    ASSERT_TRUE(PlayerPrefs::Save());

    const auto json = nlohmann::json::parse(Read(mFile));
    EXPECT_TRUE(json["level"].is_number_integer());
    EXPECT_TRUE(json["volume"].is_number_float());
    EXPECT_TRUE(json["whole"].is_number_float());
    EXPECT_TRUE(json["name"].is_string());

    PlayerPrefs::Close();
    PlayerPrefs::Open(mFile);
    EXPECT_EQ(PlayerPrefs::GetInt("level"), -42);
    EXPECT_EQ(PlayerPrefs::GetInt("big"), 2147483647);
    // Exact equality is meant: the decimal text in the file has to lead back to the same float.
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.1f);
    EXPECT_EQ(PlayerPrefs::GetFloat("whole"), 2.0f);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "B\xc3\xa4r \"quoted\"");
    EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
    // An empty string is a stored value, so the default is not used.
    EXPECT_EQ(PlayerPrefs::GetString("empty", "dflt"), "");

    // Missing keys and values of another type give the default.
    EXPECT_EQ(PlayerPrefs::GetInt("missing", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetInt("volume", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetInt("name", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetFloat("level", 1.5f), 1.5f);
    EXPECT_EQ(PlayerPrefs::GetFloat("name", 1.5f), 1.5f);
    EXPECT_EQ(PlayerPrefs::GetString("level", "d"), "d");
    EXPECT_EQ(PlayerPrefs::GetString("volume", "d"), "d");
    EXPECT_TRUE(mErrors.empty());
}

TEST_F(PlayerPrefsTest, ValuesFromAHandWrittenFile) {
    // An int ends at 2147483647 and -2147483648, so huge and tiny do not fit and give the default
    // instead of a wrapped number. The exponent makes 1e2 a float in JSON, although its value is
    // whole.
    Put(mFile, R"({"neg": -5, "pos": 5, "huge": 3000000000, "tiny": -3000000000,
                  "f": 1.25, "exp": 1e2, "flag": true, "list": [1]})");
    PlayerPrefs::Open(mFile);
    EXPECT_EQ(PlayerPrefs::GetInt("neg"), -5);
    EXPECT_EQ(PlayerPrefs::GetInt("pos"), 5);
    EXPECT_EQ(PlayerPrefs::GetInt("huge", -1), -1) << "out of int range";
    EXPECT_EQ(PlayerPrefs::GetInt("tiny", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetFloat("f"), 1.25f);
    EXPECT_EQ(PlayerPrefs::GetFloat("exp"), 100.0f);
    EXPECT_EQ(PlayerPrefs::GetInt("flag", 3), 3);
    EXPECT_TRUE(PlayerPrefs::HasKey("list"));

    // Values of other kinds survive a save untouched.
    PlayerPrefs::SetInt("pos", 6);
    ASSERT_TRUE(PlayerPrefs::Close());
    const auto json = nlohmann::json::parse(Read(mFile));
    EXPECT_EQ(json["list"], nlohmann::json::array({1}));
    EXPECT_EQ(json["flag"], true);
    EXPECT_EQ(json["pos"], 6);
}

TEST_F(PlayerPrefsTest, DeleteKeyAndDeleteAllPersist) {
    PlayerPrefs::Open(mFile);
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
    PlayerPrefs::SetString("c", "x");
    ASSERT_TRUE(PlayerPrefs::Close());

    PlayerPrefs::Open(mFile);
    PlayerPrefs::DeleteKey("a");
    // Deleting a key that was not set is allowed and leaves the others alone, as b shows after the
    // reopen.
    PlayerPrefs::DeleteKey("never-set");
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_EQ(PlayerPrefs::GetInt("a", -1), -1);
    ASSERT_TRUE(PlayerPrefs::Close());

    PlayerPrefs::Open(mFile);
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    ASSERT_TRUE(PlayerPrefs::Close());

    PlayerPrefs::Open(mFile);
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    EXPECT_FALSE(PlayerPrefs::HasKey("c"));
}

TEST_F(PlayerPrefsTest, CorruptFileIsMovedAsideAndStartsEmpty) {
    const fs::path aside = mDir / "prefs.json.corrupt";
    // In order: a cut-off object, text that is no JSON, valid JSON whose top level is not an
    // object (twice), an empty file, and a string with a byte that is not valid UTF-8. Each counts
    // as corrupt.
    for (const std::string bad : {"{\"a\": 1", "not json", "[1, 2]", "42", "", "{\"bad\": \"\xff\"}"}) {
        SCOPED_TRACE(bad);
        mErrors.clear();
        Put(mFile, bad);
        PlayerPrefs::Open(mFile);
        EXPECT_FALSE(PlayerPrefs::HasKey("a"));
        // An assertion that ends the test, because the next line reads element 0. The list is
        // cleared in each round, so one error per Open is expected.
        ASSERT_EQ(mErrors.size(), 1u);
        EXPECT_NE(mErrors[0].find(mFile.string()), std::string::npos);
        EXPECT_FALSE(fs::exists(mFile));
        EXPECT_EQ(Read(aside), bad) << "the newest corrupt copy replaces an older one";

        // The store works normally afterwards.
        PlayerPrefs::SetInt("a", 9);
        ASSERT_TRUE(PlayerPrefs::Close());
        PlayerPrefs::Open(mFile);
        EXPECT_EQ(PlayerPrefs::GetInt("a"), 9);
        PlayerPrefs::Close();
    }
}

TEST_F(PlayerPrefsTest, DefaultFileIsInPersistentDataPathLoadedLazily) {
    // Neither directory exists yet, so both have to be created by the time Save has written the
    // file.
    const fs::path persistent = mDir / "persist" / "deeper";
    engine::Application::SetPersistentDataPath(persistent);
    PlayerPrefs::Close();  // forget any open store
    // No Open comes first: this read makes the store pick its file from the path set above.
    EXPECT_EQ(PlayerPrefs::GetInt("lives", 5), 5);
    EXPECT_EQ(PlayerPrefs::file(), persistent / "prefs.json");
    PlayerPrefs::SetInt("lives", 3);
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_TRUE(fs::exists(persistent / "prefs.json"));
    PlayerPrefs::Close();
    EXPECT_EQ(PlayerPrefs::GetInt("lives"), 3);
}

TEST_F(PlayerPrefsTest, FailedSaveKeepsChangesForTheNextSave) {
    PlayerPrefs::Open(mFile);
    PlayerPrefs::SetInt("a", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::SetInt("a", 2);
    // A hook that returns false makes the save fail before the new file replaces the old one. The
    // file therefore still holds 1, while memory holds 2.
    engine::Files::SetBeforeRenameHook([] { return false; });
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_FALSE(mErrors.empty());
    EXPECT_EQ(nlohmann::json::parse(Read(mFile))["a"], 1);
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 2);
    engine::Files::SetBeforeRenameHook({});
    // Nothing is set between the two saves, so the failed one must have left the change marked as
    // unsaved.
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(nlohmann::json::parse(Read(mFile))["a"], 2);
}

}  // namespace
