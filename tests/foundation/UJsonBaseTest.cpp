/*
 * Tests documents that are single instances per type and are stored as JSON files in a config
 * directory. Read loads the file over the values in memory, Flush saves them, and guards hold back
 * both until the last one closes. Each test gets its own temporary directory and fresh instances.
 * Log errors are collected through the link sink, and a hook called before the rename of a file
 * write counts the saves and can make them fail.
 */
#include "foundation/UJsonBase.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "foundation/log/FWDebugUtil.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "foundation/JsonGamePrefs.h"
#include "support/HostileJson.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace ujson_test {

// The nesting is there for the file name: namespace, outer class and class are joined with dots.
struct Outer {
    class NoteDoc : public UJsonBase<NoteDoc> {
    public:
        std::string mText = "start";
        std::int32_t mCount = 1;
        // The order of the fields here is the order of the members in the saved text, which the
        // tests compare as a whole.
        static constexpr auto JsonFields() {
            return std::tuple{JsonMapper::Field("mText", &NoteDoc::mText),
                              JsonMapper::Field("mCount", &NoteDoc::mCount)};
        }
    };
};

}  // namespace ujson_test

namespace {

using ujson_test::Outer;

// The exact text of an unchanged preferences document: no spaces, members in field order.
constexpr const char* kDefaults =
    R"({"mEnableMusic":true,"mEnableSound":true,"mEnableVoice":true,"mMusicVolume":70,"mSoundVolume":70,"mVoiceVolume":70})";

class UJsonBaseTest : public ::testing::Test {
protected:
    // Instances live as long as the process, so they are reset here and again in TearDown;
    // otherwise values set by one test would reach the next.
    void SetUp() override {
        UJsonBaseC::SetConfigDir((mDir / "cfg").string());
        JsonGamePrefs::ResetInstance();
        Outer::NoteDoc::ResetInstance();
        engine::Log::SetDefaultSinkEnabled(false);
        FWDebugUtil::SetLinkSink([this](LOG_TYPE level, std::string_view msg, FWDebugUtil::Args) {
            if (level == LOG_TYPE::Error) mErrors.emplace_back(msg);
        });
        // Runs just before a finished temporary file would replace the real one. Returning false
        // makes the save fail at that point, with the old file still in place.
        engine::Files::SetBeforeRenameHook([this] {
            ++mWrites;
            return mWritesSucceed;
        });
    }
    void TearDown() override {
        // Both callbacks capture this fixture and must be gone before it is destroyed.
        engine::Files::SetBeforeRenameHook({});
        FWDebugUtil::SetLinkSink({});
        engine::Log::SetDefaultSinkEnabled(true);
        JsonGamePrefs::ResetInstance();
        Outer::NoteDoc::ResetInstance();
    }
    fs::path Cfg(const std::string& name) const { return mDir / "cfg" / name; }
    // Writes straight to the path, not through engine::Files, so preparing a file does not count
    // in mWrites.
    void PutPrefs(const std::string& text) {
        fs::create_directories(mDir / "cfg");
        std::ofstream(Cfg("JsonGamePrefs.db"), std::ios::binary) << text;
    }
    std::string FileText(const std::string& name) const { return engine::Files::ReadAll(Cfg(name)).value_or("<none>"); }

    // Has to stay ahead of mDir, which is initialized from it; members are initialized in the
    // order of declaration.
    testsupport::TempDir mTemp{"doc"};
    fs::path mDir = mTemp.path();
    std::vector<std::string> mErrors;
    int mWrites = 0;
    bool mWritesSucceed = true;
};

TEST_F(UJsonBaseTest, FileNamesComeFromTheTypeName) {
    auto& prefs = JsonGamePrefs::GetInstance();
    EXPECT_EQ(prefs.configUri(), Cfg("JsonGamePrefs.db").string());
    EXPECT_EQ(prefs.configTmpUri(), Cfg("JsonGamePrefsTmp.db").string());
    EXPECT_EQ(Outer::NoteDoc::GetInstance().configUri(), Cfg("ujson_test.Outer.NoteDoc.db").string());
}

TEST_F(UJsonBaseTest, DefaultsWithoutAFileAndTheFirstFlushWritesThem) {
    auto& prefs = JsonGamePrefs::GetInstance();
    prefs.Read();
    EXPECT_TRUE(prefs.mEnableMusic && prefs.mEnableSound && prefs.mEnableVoice);
    EXPECT_EQ(prefs.mMusicVolume, 70);
    // Reading without a file creates nothing, not even the directory; the first Flush makes both.
    EXPECT_FALSE(fs::exists(mDir / "cfg"));

    prefs.Flush();
    EXPECT_EQ(FileText("JsonGamePrefs.db"), kDefaults);
    prefs.mEnableSound = false;
    prefs.mVoiceVolume = -5;
    prefs.Flush();
    EXPECT_EQ(FileText("JsonGamePrefs.db"),
              R"({"mEnableMusic":true,"mEnableSound":false,"mEnableVoice":true,"mMusicVolume":70,"mSoundVolume":70,"mVoiceVolume":-5})");
    // Only the document itself: no twin, no temporary file left behind.
    EXPECT_EQ(engine::Files::List(mDir / "cfg"), std::vector<std::string>{"JsonGamePrefs.db"});
    EXPECT_TRUE(mErrors.empty());
}

TEST_F(UJsonBaseTest, GetInstanceIsOneObjectAndReadsNoFile) {
    PutPrefs(R"({"mMusicVolume":30})");
    auto& a = JsonGamePrefs::GetInstance();
    EXPECT_EQ(&a, &JsonGamePrefs::instance());
    // The file says 30, so 70 shows that fetching the instance did not load it.
    EXPECT_EQ(a.mMusicVolume, 70);
    a.Read();
    EXPECT_EQ(a.mMusicVolume, 30);
}

TEST_F(UJsonBaseTest, LoadOverwritesOnlyTheMembersPresent) {
    // A byte-order mark is honoured; unknown members are ignored.
    PutPrefs("\xEF\xBB\xBF{\"mMusicVolume\":30,\"mUnknown\":[1,{}],\"mEnableVoice\":false}");
    auto& prefs = JsonGamePrefs::GetInstance();
    // Differs from the default of 70 and is missing from the file, so it tells keeping the current
    // value apart from resetting it.
    prefs.mSoundVolume = 12;
    prefs.Read();
    EXPECT_EQ(prefs.mMusicVolume, 30);
    EXPECT_FALSE(prefs.mEnableVoice);
    EXPECT_EQ(prefs.mSoundVolume, 12);
    EXPECT_TRUE(prefs.mEnableMusic && prefs.mEnableSound);
    EXPECT_EQ(prefs.mVoiceVolume, 70);
    EXPECT_TRUE(mErrors.empty());
}

TEST_F(UJsonBaseTest, AFailedLoadKeepsTheOldValues) {
    // The second text is the telling one: its first two members are valid and only the third has
    // the wrong type. mEnableMusic must still be true afterwards, so values may be taken over only
    // once the whole document has been accepted.
    const char* bad[] = {
        "{\"mMusicVolume\":30,",                                    // malformed
        R"({"mEnableMusic":false,"mMusicVolume":30,"mVoiceVolume":true})",  // good members, then a bad one
        R"({"mMusicVolume":3000000000})",                           // out of range
        R"({"mMusicVolume":30.5})",                                 // not a whole number
        R"([{"mMusicVolume":30}])",                                 // not an object
        "{\"mMusicVolume\":30,\"x\":\"\xFF\"}",                     // not UTF-8
        "",                                                         // empty file
    };
    auto& prefs = JsonGamePrefs::GetInstance();
    prefs.mMusicVolume = 42;
    prefs.mEnableSound = false;
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        mErrors.clear();
        PutPrefs(text);
        prefs.Read();
        EXPECT_EQ(prefs.mMusicVolume, 42);
        EXPECT_TRUE(prefs.mEnableMusic);
        EXPECT_FALSE(prefs.mEnableSound);
        ASSERT_EQ(mErrors.size(), 1u);
        // The message is the bare format; the reason travels separately as an argument.
        EXPECT_EQ(mErrors[0], "UJsonBaseC error : {0}");
    }
    // A directory where the file should be cannot be read either.
    fs::remove(Cfg("JsonGamePrefs.db"));
    fs::create_directories(Cfg("JsonGamePrefs.db"));
    mErrors.clear();
    prefs.Read();
    EXPECT_EQ(prefs.mMusicVolume, 42);
    EXPECT_EQ(mErrors.size(), 1u);
}

TEST_F(UJsonBaseTest, GuardScopesDeferFlushAndRead) {
    auto& prefs = JsonGamePrefs::GetInstance();
    {
        auto guard = prefs.guard();
        EXPECT_EQ(prefs.guardCount(), 1);
        prefs.mMusicVolume = 10;
        prefs.Flush();
        prefs.Flush();
        // Two requests to save while the guard is open write nothing; closing it then performs one
        // save for both.
        EXPECT_EQ(mWrites, 0);
        EXPECT_FALSE(fs::exists(Cfg("JsonGamePrefs.db")));
    }
    EXPECT_EQ(mWrites, 1);
    EXPECT_EQ(prefs.guardCount(), 0);
    EXPECT_NE(FileText("JsonGamePrefs.db").find("\"mMusicVolume\":10"), std::string::npos);

    // Nested: only the last guard to close saves, whether or not anything changed.
    {
        UJsonBaseC::Guard outer(prefs);
        {
            auto inner = prefs.guard();
            EXPECT_EQ(prefs.guardCount(), 2);
        }
        // Closing the inner guard lowers the count from 2 to 1, and only reaching 0 saves.
        EXPECT_EQ(mWrites, 1);
        // Read with a guard open does not reload the file.
        PutPrefs(R"({"mMusicVolume":99})");
        prefs.Read();
        EXPECT_EQ(prefs.mMusicVolume, 10);
        // Dispose closes the scope once; the destructor then does nothing more.
        outer.Dispose();
        // Dispose brought the count to 0 and saved, although no value had changed since the last
        // write.
        EXPECT_EQ(mWrites, 2);
        outer.Dispose();
    }
    EXPECT_EQ(mWrites, 2);
    EXPECT_EQ(prefs.guardCount(), 0);

    // A moved guard closes once.
    {
        auto first = prefs.guard();
        UJsonBaseC::Guard second(std::move(first));
        // The guard moved from no longer counts, so the scope ends with one decrement and one
        // save, the third in this test.
        EXPECT_EQ(prefs.guardCount(), 1);
    }
    EXPECT_EQ(mWrites, 3);
    EXPECT_EQ(prefs.guardCount(), 0);
}

TEST_F(UJsonBaseTest, AFailedSaveLeavesTheOldFileAndTheNextFlushRetries) {
    auto& prefs = JsonGamePrefs::GetInstance();
    prefs.Flush();
    ASSERT_EQ(FileText("JsonGamePrefs.db"), kDefaults);

    mWritesSucceed = false;
    prefs.mMusicVolume = 5;
    prefs.Flush();
    EXPECT_EQ(FileText("JsonGamePrefs.db"), kDefaults);
    // The failed save is reported once, the value in memory stays at 5, and the temporary file is
    // removed.
    ASSERT_EQ(mErrors.size(), 1u);
    EXPECT_EQ(mErrors[0], "UJsonBaseC error : {0}");
    EXPECT_EQ(prefs.mMusicVolume, 5);
    EXPECT_EQ(engine::Files::List(mDir / "cfg"), std::vector<std::string>{"JsonGamePrefs.db"});

    mWritesSucceed = true;
    prefs.Flush();
    // The trailing comma makes this match the value 5 and not a longer number such as 50.
    EXPECT_NE(FileText("JsonGamePrefs.db").find("\"mMusicVolume\":5,"), std::string::npos);
}

TEST_F(UJsonBaseTest, TextFieldsKeepTheirUtf8AndBadTextFailsTheSave) {
    auto& doc = Outer::NoteDoc::GetInstance();
    doc.mText = "gr\xC3\xBC\xC3\x9F \xF0\x9F\x8D\x93";
    doc.Flush();
    const std::string name = "ujson_test.Outer.NoteDoc.db";
    EXPECT_EQ(FileText(name), "{\"mText\":\"gr\xC3\xBC\xC3\x9F \xF0\x9F\x8D\x93\",\"mCount\":1}");

    // Changed in memory first, so the text found after Read must have come from the file.
    doc.mText = "x";
    doc.Read();
    EXPECT_EQ(doc.mText, "gr\xC3\xBC\xC3\x9F \xF0\x9F\x8D\x93");

    // Text that is not UTF-8 cannot be written: logged, the old file stays.
    doc.mText = "\xFF";
    doc.Flush();
    EXPECT_EQ(mErrors.size(), 1u);
    EXPECT_EQ(FileText(name), "{\"mText\":\"gr\xC3\xBC\xC3\x9F \xF0\x9F\x8D\x93\",\"mCount\":1}");
}

TEST_F(UJsonBaseTest, ADocumentPastTheNestingLimitIsRefusedWholeAndLeftAsItWas) {
    std::vector<std::string> reasons;
    // Replaces the fixture's sink for this test, because the first argument is needed too: it
    // carries the reason for the refusal.
    FWDebugUtil::SetLinkSink([&](LOG_TYPE level, std::string_view msg, FWDebugUtil::Args args) {
        if (level != LOG_TYPE::Error) return;
        mErrors.emplace_back(msg);
        if (!args.empty())
            if (auto* s = std::get_if<std::string>(&args[0].value())) reasons.push_back(*s);
    });
    // The deep value is placed either after or before mMusicVolume. With it last, the parser has
    // already passed a good member when it meets the excess depth, and that member must still not
    // be applied.
    const auto cases = testsupport::HostileJsonCases(1, [](const std::string& deep, bool last) {
        return last ? R"({"mMusicVolume": 30, "mDeep": )" + deep + "}" : R"({"mDeep": )" + deep + R"(, "mMusicVolume": 30})";
    });
    auto& prefs = JsonGamePrefs::GetInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // 42 is neither the default 70 nor the 30 in the file, so the value afterwards shows which
        // path was taken: 42 for refused, 30 for loaded.
        prefs.mMusicVolume = 42;
        mErrors.clear();
        reasons.clear();
        PutPrefs(c.text);
        prefs.Read();
        if (c.refused) {
            EXPECT_EQ(prefs.mMusicVolume, 42);
            ASSERT_EQ(mErrors.size(), 1u);
            EXPECT_EQ(mErrors[0], "UJsonBaseC error : {0}");
            ASSERT_EQ(reasons.size(), 1u);
            EXPECT_NE(reasons[0].find("deeper than 512 levels"), std::string::npos) << reasons[0];
        } else {
            EXPECT_EQ(prefs.mMusicVolume, 30);
            EXPECT_TRUE(mErrors.empty());
        }
        // Loading must not write, whether it succeeds or not: the file keeps its text and no save
        // is counted across the cases.
        EXPECT_EQ(FileText("JsonGamePrefs.db"), c.text);
        EXPECT_EQ(mWrites, 0);
    }
}

}  // namespace
