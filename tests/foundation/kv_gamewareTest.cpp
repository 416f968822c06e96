/*
 * Checks the clock, text, path and command functions of kv_gameware against fixed inputs. The time
 * tests pin both the engine's clock and the TZ variable, and compare results with values worked
 * out for GMT+8. The command tests replace the URL launcher and the activity bridge with
 * recorders, feed text to doStrCmd and then look at what was recorded or logged. Since kv_gameware
 * keeps its state in statics, the fixtures undo their changes in TearDown, and tests that change
 * the same state can't run at the same time in one process.
 */
#include "foundation/kv_gameware.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "support/TestSupport.h"

using namespace std::chrono;

namespace {

// Sets TZ for the life of the object and puts the old value back.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* tz) {
        // The text is copied because the pointer from getenv may no longer be valid after setenv.
        // An unset TZ leaves mOld empty, which the destructor keeps apart from a TZ that was set
        // to "".
        if (const char* old = std::getenv("TZ")) mOld = old;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    ~ScopedTimeZone() {
        if (mOld)
            ::setenv("TZ", mOld->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::optional<std::string> mOld;
};

// 2026-01-15 12:34:56.789 UTC.
constexpr std::int64_t kNowUnixMs = 1768480496789LL;
// The same moment in whole seconds, with the 789 ms dropped.
constexpr std::int32_t kNowUnix = 1768480496;

// Starts the engine's clock at kNowUnixMs, so expected times are constants. TearDown clears
// nLocalTimeDiff because GetTimeZoneDiffFromGMT8 stores into it and the formatters add it; a
// leftover value would shift the times of the next test.
class kv_gamewareTimeTest : public ::testing::Test {
protected:
    void TearDown() override { kv_gameware::nLocalTimeDiff = 0; }
    engine::Runtime mRuntime{engine::RuntimeOptions{.startUnixMilliseconds = kNowUnixMs}};
};

TEST_F(kv_gamewareTimeTest, GetCurTimeIsTheUnixTimeAtGmt8AndEightHoursLessAtUtc) {
    {
        // The block ends this zone before the next one is set, so each object saves and restores
        // the original TZ.
        ScopedTimeZone tz("Asia/Shanghai");
        EXPECT_EQ(kv_gameware::GetCurTime(), kNowUnix);
    }
    {
        ScopedTimeZone tz("UTC");
        // GetCurTime counts the local wall clock as if it were GMT+8. At UTC the clock shows
        // 12:34:56 instead of 20:34:56, which is 8 * 3600 = 28800 seconds less.
        EXPECT_EQ(kv_gameware::GetCurTime(), kNowUnix - 28800);
    }
    // The reading follows the engine's clock, in whole seconds (.789 + 61.5 s).
    ScopedTimeZone tz("Asia/Shanghai");
    // Advance takes nanoseconds. 0.789 + 61.5 = 62.289 seconds past kNowUnix, which is cut to 62.
    engine::Clock::Advance(61'500'000'000LL);
    EXPECT_EQ(kv_gameware::GetCurTime(), kNowUnix + 62);
}

// Finds the local time at which midnight in GMT+8 falls. The offset is split toward zero into
// hours and minutes, and negative hours get 24 added while the minutes keep their sign. For IST,
// 19800 - 28800 = -9000 s gives -2 h and -30 min, so h = 22 and m = -30, together 21:30. Callers
// must add the two and not treat m as a minute of the clock.
TEST_F(kv_gamewareTimeTest, DailyResetFollowsTheZoneOffsetFromGmt8) {
    struct Case {
        const char* tz;
        std::int32_t diff, h, m;
    };
    // POSIX zone strings: the offset is given west of Greenwich.
    const Case cases[] = {
        {"UTC0", -28800, 16, 0},
        {"JST-9", 3600, 1, 0},
        {"IST-5:30", -9000, 22, -30},
        {"NST3:30", -41400, 13, -30},
        {"CST-8", 0, 0, 0},
        {"XYZ-7:30", -1800, 0, -30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tz);
        ScopedTimeZone tz(c.tz);
        EXPECT_EQ(kv_gameware::GetTimeZoneDiffFromGMT8(), c.diff);
        // The call returns the difference and also stores it in the static that the formatters
        // use.
        EXPECT_EQ(kv_gameware::nLocalTimeDiff, c.diff);
        // -99 is none of the expected values, so an output left unwritten shows up.
        std::int32_t h = -99, m = -99;
        kv_gameware::GetDailyResetTick(h, m);
        EXPECT_EQ(h, c.h);
        EXPECT_EQ(m, c.m);
    }
}

TEST_F(kv_gamewareTimeTest, DateTimeToIntCountsWholeSecondsTowardZero) {
    const local_days epoch{year{1970} / 1 / 1};
    // Zero is 08:00 local time on 1 January 1970, the moment of the Unix epoch as a GMT+8 clock
    // shows it.
    EXPECT_EQ(kv_gameware::DateTimeToInt(epoch + 8h), 0);
    EXPECT_EQ(kv_gameware::DateTimeToInt(epoch), -28800);
    // Half a second before zero still gives 0, and -1.5 s below gives -1. Rounding down would give
    // -1 and -2.
    EXPECT_EQ(kv_gameware::DateTimeToInt(epoch + 8h - 500ms), 0);
    EXPECT_EQ(kv_gameware::DateTimeToInt(epoch + 8h + 1900ms), 1);
    EXPECT_EQ(kv_gameware::DateTimeToInt(epoch + 8h - 1500ms), -1);
}

TEST_F(kv_gamewareTimeTest, FormattersShowTheGmt8DateTimeShiftedByTheLocalDiff) {
    EXPECT_EQ(kv_gameware::TimeIntToStr(0), "01-01 08:00");
    EXPECT_EQ(kv_gameware::YMD_TimeIntToStr(0), "1970-01-01");
    EXPECT_EQ(kv_gameware::HM_TimeIntToStr(0), "08:00");
    // The result ends at the minutes, although the seconds of this moment are 56.
    EXPECT_EQ(kv_gameware::HMS_TimeIntToStr(kNowUnix), "2026-01-15 20:34");
    kv_gameware::nLocalTimeDiff = -28800;  // a device at UTC
    EXPECT_EQ(kv_gameware::HMS_TimeIntToStr(kNowUnix), "2026-01-15 12:34");
    // With the difference of -28800 still set, -1 is one second before midnight UTC, so the date
    // falls back to the last day of 1969.
    EXPECT_EQ(kv_gameware::TimeIntToStr(-1), "12-31 23:59");
}

// ---- Text ---------------------------------------------------------------------------------

TEST(kv_gamewareTextTest, CompressionVectors) {
    // Even an empty text gives a whole zlib stream of 8 bytes, which Base64 turns into 12
    // characters with one "=".
    EXPECT_EQ(kv_gameware::StrCompress(""), "eJwDAAAAAAE=");
    EXPECT_EQ(kv_gameware::StrUncompress("eJxLTEoGAAJNASc="), "abc");
    EXPECT_EQ(kv_gameware::StrUncompress("eJwDAAAAAAE="), "");
    EXPECT_EQ(kv_gameware::StrUncompress(kv_gameware::StrCompress("abc")), "abc");
    // Valid Base64 that is not zlib data, and a truncated stream.
    EXPECT_EQ(kv_gameware::StrUncompress("aGVsbG8gd29ybGQ="), "");
    EXPECT_EQ(kv_gameware::StrUncompress("eJxLTEoGAA=="), "");
}

TEST(kv_gamewareTextTest, UncompressOfATextThatIsNotBase64Throws) {
    // A length that is no multiple of four, a character outside the alphabet, and one "=" too
    // many. Bad Base64 throws, while good Base64 around bad zlib data gives "", so callers have
    // two kinds of failure to handle.
    for (const char* bad : {"abc", "eJx*TEoGAAJNASc=", "eJxLTEoGAAJNASc=="})
        EXPECT_THROW(kv_gameware::StrUncompress(bad), std::invalid_argument) << bad;
}

TEST(kv_gamewareTextTest, CompressionRoundTripsTextsThatDoNotShrink) {
    // Random bytes grow under deflate by more than 64 bytes per megabyte; the buffer is
    // sized for the worst case. The round trip gives the same text as BytesToStr does.
    std::mt19937 rng(7);
    std::string bytes(1 << 20, '\0');
    // The values run from 1 to 255. A zero byte would end the text on the way back and leave
    // little to compare.
    for (char& c : bytes) c = static_cast<char>(rng() % 255 + 1);
    const std::string packed = kv_gameware::StrCompress(bytes);
    ASSERT_FALSE(packed.empty());
    // Random bytes are mostly not valid UTF-8 and are repaired on the way back, so the result
    // can't equal the input. It is compared with the same repair done directly.
    EXPECT_EQ(kv_gameware::StrUncompress(packed), kv_gameware::BytesToStr(kv_gameware::StrToBytes(bytes)));

    const std::string text = "Grüße, 世界! 🎈\ttab\nline";
    EXPECT_EQ(kv_gameware::StrUncompress(kv_gameware::StrCompress(text)), text);
}

TEST(kv_gamewareTextTest, BytesToStrStopsAtTheFirstZeroAndRepairsBadSequences) {
    const std::vector<std::uint8_t> withZero = {'a', 0, 'b'};
    EXPECT_EQ(kv_gameware::BytesToStr(withZero), "a");
    // Despite its name StrAdd0 appends nothing here: it cuts at the first zero and returns an
    // array without one unchanged.
    EXPECT_EQ(kv_gameware::StrAdd0(withZero), std::vector<std::uint8_t>{'a'});
    const std::vector<std::uint8_t> noZero = {'x', 'y'};
    EXPECT_EQ(kv_gameware::StrAdd0(noZero), noZero);
    // 0xC3 opens a two-byte letter but 'b' can't continue it, so it becomes one replacement mark
    // and 'b' is kept. 0xFF is not valid anywhere and gives a second mark. 0xE2 0x82 is a
    // three-byte letter cut short, and the two bytes together give one mark.
    const std::vector<std::uint8_t> bad = {'a', 0xC3, 'b', 0xFF, 0xE2, 0x82};
    // The literal is split before "b" because a hex escape takes in every hex digit that follows,
    // and b is one.
    EXPECT_EQ(kv_gameware::BytesToStr(bad), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_TRUE(kv_gameware::SafeStrToBytes("").empty());
    EXPECT_EQ(kv_gameware::StrToBytes("é"), (std::vector<std::uint8_t>{0xC3, 0xA9}));
}

TEST(kv_gamewareTextTest, FieldLists) {
    // An empty field between separators counts as 0, so positions are kept. A wholly empty text
    // gives no fields at all, not a single 0.
    EXPECT_EQ(kv_gameware::load_int("3**4"), (std::vector<std::int32_t>{3, 0, 4}));
    EXPECT_EQ(kv_gameware::load_int_dot("-1,+2, 3 "), (std::vector<std::int32_t>{-1, 2, 3}));
    EXPECT_TRUE(kv_gameware::load_int("").empty());
    EXPECT_EQ(kv_gameware::load_float("1*(2.5)"), (std::vector<float>{1.0f, 2.5f}));
    EXPECT_EQ(kv_gameware::load_float("*-0.25"), (std::vector<float>{0.0f, -0.25f}));
    EXPECT_EQ(kv_gameware::load_string_dot("a,,b"), (std::vector<std::string>{"a", "", "b"}));
    // A separator at the end opens one more, empty field.
    EXPECT_EQ(kv_gameware::load_string("x*"), (std::vector<std::string>{"x", ""}));
    EXPECT_TRUE(kv_gameware::load_string("").empty());
    // The second text is 2^31, one above the largest std::int32_t. It must throw, not wrap around
    // to a negative number.
    for (const char* bad : {"1*x", "2147483648", "1.5"}) EXPECT_THROW(kv_gameware::load_int(bad), std::invalid_argument);
    EXPECT_THROW(kv_gameware::load_float("("), std::invalid_argument);
    EXPECT_EQ(kv_gameware::cast_0(""), "0");
    EXPECT_EQ(kv_gameware::cast_0("7"), "7");
}

TEST(kv_gamewareTextTest, NumbersAndUrlText) {
    // Digits beyond the given place are cut, not rounded: -1.99 * 10 = -19.9 becomes -19, and so
    // -1.9. Negative numbers therefore move toward zero.
    EXPECT_FLOAT_EQ(kv_gameware::FixFloat(-1.99f, 1), -1.9f);
    EXPECT_FLOAT_EQ(kv_gameware::FixFloat(2.345f, 2), 2.34f);
    EXPECT_FLOAT_EQ(kv_gameware::FixFloat(7.9f, 0), 7.0f);
    const engine::Vector3 v = kv_gameware::FixVector3({1.26f, -3.71f, 0.05f}, 1);
    EXPECT_FLOAT_EQ(v.x, 1.2f);
    EXPECT_FLOAT_EQ(v.y, -3.7f);
    EXPECT_FLOAT_EQ(v.z, 0.0f);
    // Letters are escaped like any other byte, two lower-case hex digits apiece. A small value
    // keeps its leading zero, as "%0a" shows.
    EXPECT_EQ(kv_gameware::UrlEncode("a b"), "%61%20%62");
    EXPECT_EQ(kv_gameware::UrlEncode("\n"), "%0a");
    EXPECT_EQ(kv_gameware::UrlEncode("é"), "%c3%a9");
    EXPECT_TRUE(kv_gameware::IsNumOrLetter("abcXYZ019"));
    for (const char* no : {"", "a b", "a_b", "é"}) EXPECT_FALSE(kv_gameware::IsNumOrLetter(no)) << no;
}

// ---- Paths --------------------------------------------------------------------------------

class kv_gamewarePathTest : public ::testing::Test {
protected:
    void SetUp() override {
        mOldRoot = engine::Application::persistentDataPath();
        engine::Application::SetPersistentDataPath(mTemp.path());
    }
    void TearDown() override { engine::Application::SetPersistentDataPath(mOldRoot); }

    testsupport::TempDir mTemp{"kvpath"};
    std::filesystem::path mOldRoot;
};

TEST_F(kv_gamewarePathTest, DirectoriesAreMadeUnderTheStorageRootOnly) {
    EXPECT_EQ(kv_gameware::GetCachePath(), mTemp.path().string() + "/");
    kv_gameware::EnsureUserPath();
    EXPECT_TRUE(std::filesystem::is_directory(mTemp / "user"));
    kv_gameware::EnsureLangPath("zh_cn");
    EXPECT_TRUE(std::filesystem::is_directory(mTemp / "zh_cn"));
    // The named directory functions throw on a path outside the root, while EnsureExistsPath below
    // answers nullopt. Both leave the outside untouched.
    EXPECT_THROW(kv_gameware::EnsureLangPath("../escape"), std::runtime_error);
    EXPECT_THROW(kv_gameware::EnsureLangPath("/tmp"), std::runtime_error);
    EXPECT_FALSE(std::filesystem::exists(mTemp.path().parent_path() / "escape"));

    EXPECT_EQ(kv_gameware::EnsureExistsPath("a/b"), "a/b");
    EXPECT_TRUE(std::filesystem::is_directory(mTemp / "a/b"));
    const std::string inside = (mTemp / "c").string();
    // An absolute path is accepted when it lies under the root. The argument comes back as it was
    // given, so a relative one stays relative.
    EXPECT_EQ(kv_gameware::EnsureExistsPath(inside), inside);
    EXPECT_TRUE(std::filesystem::is_directory(mTemp / "c"));
    EXPECT_EQ(kv_gameware::EnsureExistsPath((mTemp.path().parent_path() / "outside-kv").string()), std::nullopt);
    EXPECT_EQ(kv_gameware::EnsureExistsPath("../outside-kv"), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(mTemp.path().parent_path() / "outside-kv"));
    EXPECT_FALSE(kv_gameware::isPC());
}

TEST_F(kv_gamewarePathTest, CopyCacheFileOverwritesAndLogsEveryFailure) {
    testsupport::LogCapture log;
    kv_gameware::EnsureUserPath();
    kv_gameware::WriteAllBytes("user/a.txt", kv_gameware::StrToBytes("new"));
    kv_gameware::WriteAllBytes("user/b.txt", kv_gameware::StrToBytes("old"));
    EXPECT_TRUE(kv_gameware::CacheFileIsExists("user/a.txt"));
    EXPECT_FALSE(kv_gameware::CacheFileIsExists("user/none.txt"));
    // A directory does not count as an existing file.
    EXPECT_FALSE(kv_gameware::CacheFileIsExists("user"));

    EXPECT_TRUE(kv_gameware::CopyCacheFile("user/a.txt", "user/b.txt"));
    EXPECT_EQ(kv_gameware::ReadFile("user/b.txt", false, false), "new");
    EXPECT_TRUE(log.Lines().empty());

    EXPECT_FALSE(kv_gameware::CopyCacheFile("user/none.txt", "user/c.txt"));
    EXPECT_TRUE(log.Contains("Copy from:" + (mTemp / "user/none.txt").string() + ", to:" +
                             (mTemp / "user/c.txt").string() + " FAIL! ,"));
    EXPECT_FALSE(kv_gameware::CopyCacheFile("user/a.txt", "../stolen.txt"));
    EXPECT_FALSE(kv_gameware::CopyCacheFile("user/a.txt", "nodir/c.txt"));
    EXPECT_FALSE(std::filesystem::exists(mTemp.path().parent_path() / "stolen.txt"));
    // One plain log entry for each of the three failed copies: a missing source, a target outside
    // the root and a target directory that doesn't exist. The copy that worked logged nothing.
    EXPECT_EQ(log.Texts(engine::LogType::Log).size(), 3u);
}

// ---- Commands -----------------------------------------------------------------------------

class kv_gamewareCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        kv_gameware::SetUrlLauncher([this](const std::string& url) {
            mOpened.push_back(url);
            return true;
        });
        kv_gameware_net::ActivitySeam::SetCommand([this](const std::string& command, const std::string& parameter) {
            mApiCalls.push_back(command + "|" + parameter);
            return 1;
        });
    }
    void TearDown() override {
        kv_gameware::ResetCommandSeams();
        kv_gameware_net::ActivitySeam::Reset();
        engine::Application::Reset();
    }

    // A message target recording "<object>.<method>(<data or none>)".
    kv_gameware::MessageHandler Recorder(std::string method) {
        // The method name is captured by value, since the handler is called long after Recorder
        // has returned.
        return [this, method](engine::SceneObject& target, const std::optional<std::string>& data) {
            mMessages.push_back(target.name() + "." + method + "(" + data.value_or("<none>") + ")");
        };
    }

    engine::Runtime mRuntime;
    testsupport::LogCapture mLog;
    std::vector<std::string> mOpened;
    std::vector<std::string> mApiCalls;
    std::vector<std::string> mMessages;
};

TEST_F(kv_gamewareCommandTest, UrlOpensOnlyWebAddresses) {
    // Everything after the verb is passed on unchanged, with its query and fragment. The scheme is
    // matched without regard to case, and the second address keeps its capitals.
    kv_gameware::doStrCmd("url https://example.org/page?a=1&b=2#top");
    kv_gameware::doStrCmd("url HTTP://Example.org");
    // The refused texts have no address, another scheme, no host after "//", a blank or tab
    // inside, or something in front of the scheme.
    for (const char* refused : {"url", "url ", "url javascript:alert(1)", "url file:///etc/passwd", "url http://",
                                "url https:///path", "url https://a b", "url https://a\tb", "url -x http://a",
                                "url ftp://example.org"})
        kv_gameware::doStrCmd(refused);
    EXPECT_EQ(mOpened, (std::vector<std::string>{"https://example.org/page?a=1&b=2#top", "HTTP://Example.org"}));
    EXPECT_FALSE(engine::Application::quitRequested());
    EXPECT_TRUE(mLog.Contains("refused an address"));
}

TEST_F(kv_gamewareCommandTest, QrlOpensThenQuitsButARefusedAddressDoesNeither) {
    kv_gameware::doStrCmd("qrl mailto:someone@example.org");
    EXPECT_TRUE(mOpened.empty());
    // The quit is tied to the opening. If a refused address still quit the program, the user would
    // be left with neither the page nor the game.
    EXPECT_FALSE(engine::Application::quitRequested());
    kv_gameware::doStrCmd("qrl https://example.org/update");
    EXPECT_EQ(mOpened, std::vector<std::string>{"https://example.org/update"});
    EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_F(kv_gamewareCommandTest, CmdReachesOnlyTargetsRegisteredForIt) {
    auto* obj = engine::SceneObject::Create("Obj");
    auto* hidden = engine::SceneObject::Create("Hidden");
    // Inner has a parent, so this also shows that a target is found by its own name at any depth.
    engine::SceneObject::Create("Inner", engine::SceneObject::Create("Outer"));
    hidden->SetActive(false);
    // The last argument opens a target to "cmd" texts. Left out, as for Internal, the target can
    // be reached through SendMessage alone.
    kv_gameware::RegisterMessageTarget("Obj", "Do", Recorder("Do"), true);
    kv_gameware::RegisterMessageTarget("Obj", "Internal", Recorder("Internal"));
    kv_gameware::RegisterMessageTarget("Hidden", "Do", Recorder("Do"), true);
    kv_gameware::RegisterMessageTarget("Inner", "Do", Recorder("Do"), true);

    kv_gameware::doStrCmd("cmd Obj,Do");
    // Just the first two commas separate. What follows is one piece of data, so "a,b c" arrives
    // whole, and a command without a third piece passes nullopt, not "".
    kv_gameware::doStrCmd("cmd Obj,Do,a,b c");
    kv_gameware::doStrCmd("cmd Inner,Do,x");
    kv_gameware::doStrCmd("cmd Obj,Internal,x");  // not reachable by cmd
    kv_gameware::doStrCmd("cmd Obj,Other");       // not registered
    kv_gameware::doStrCmd("cmd Hidden,Do");       // inactive object
    kv_gameware::doStrCmd("cmd Obj");             // one piece: nothing
    kv_gameware::doStrCmd("Cmd Obj,Do");          // verbs are case-sensitive
    EXPECT_EQ(mMessages, (std::vector<std::string>{"Obj.Do(<none>)", "Obj.Do(a,b c)", "Inner.Do(x)"}));

    // The program itself reaches every registered target, and nothing when the object is gone.
    kv_gameware::SendMessage("Obj", "Internal", std::string("p"));
    obj->SetActive(false);
    kv_gameware::SendMessage("Obj", "Internal", std::nullopt);
    EXPECT_EQ(mMessages.back(), "Obj.Internal(p)");
    // Three messages came from cmd and one from SendMessage. The send to the inactive object added
    // none.
    EXPECT_EQ(mMessages.size(), 4u);

    kv_gameware::UnregisterMessageTarget("Inner", "Do");
    kv_gameware::doStrCmd("cmd Inner,Do");
    EXPECT_EQ(mMessages.size(), 4u);
}

TEST_F(kv_gamewareCommandTest, ApicmdReachesOnlyKnownActivityCommands) {
    kv_gameware::RegisterApiCmd("isCN");
    kv_gameware::RegisterApiCmd("alert");
    kv_gameware::doStrCmd("apicmd isCN");
    // The name ends at the first comma and the rest is the parameter, with its own comma kept.
    // Without a comma the parameter is "".
    kv_gameware::doStrCmd("apicmd alert,5 it is time, now");
    kv_gameware::doStrCmd("apicmd login");
    kv_gameware::doStrCmd("apicmd ");
    EXPECT_EQ(mApiCalls, (std::vector<std::string>{"isCN|", "alert|5 it is time, now"}));
    EXPECT_TRUE(mLog.Contains("login is not a known activity command"));
    kv_gameware::UnregisterApiCmd("isCN");
    kv_gameware::doStrCmd("apicmd isCN");
    EXPECT_EQ(mApiCalls.size(), 2u);
}

TEST_F(kv_gamewareCommandTest, OtherVerbsDoNothingAndAThrowingTargetIsContained) {
    // The target is registered before its object exists. Objects are looked up by name when a
    // message is sent, so the order doesn't matter.
    kv_gameware::RegisterMessageTarget("Obj", "Boom", [](engine::SceneObject&, const std::optional<std::string>&) {
        throw std::runtime_error("target failed");
    }, true);
    engine::SceneObject::Create("Obj");
    for (const char* command : {"share x", "msg hello", "warnwin hello", "", "nothing at all"})
        kv_gameware::doStrCmd(command);
    EXPECT_TRUE(mOpened.empty());
    EXPECT_TRUE(mApiCalls.empty());
    // The exception of a target ends in the log and does not reach the caller of doStrCmd, so one
    // bad handler can't break the code that runs commands.
    EXPECT_NO_THROW(kv_gameware::doStrCmd("cmd Obj,Boom"));
    EXPECT_TRUE(mLog.Contains("target failed"));
}

TEST(kv_gamewareUrlTest, WebAddressCheck) {
    EXPECT_TRUE(kv_gameware::IsWebUrl("http://a"));
    EXPECT_TRUE(kv_gameware::IsWebUrl("https://a.example/x?y"));
    for (const char* no : {"", "http:/a", "https://", "https://?q", "httpx://a", " https://a", "https://a\n"})
        EXPECT_FALSE(kv_gameware::IsWebUrl(no)) << no;
    // The default launcher refuses what the check refuses, before starting anything.
    EXPECT_FALSE(kv_gameware::OpenSystemBrowser("file:///etc/passwd"));
}

}  // namespace
