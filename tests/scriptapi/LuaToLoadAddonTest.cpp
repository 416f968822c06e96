// The add-on file reloader on the virtual clock: which add-ons a watch pass covers, when a
// changed replacement file is noticed and reloaded, and the manual reload.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Time.h"
#include "script/AddonFixture.h"
#include "scriptapi/LuaToLoadAddon.h"
#include "scriptapi/ScriptApi.h"
#include "support/TestSupport.h"

namespace scripttest {
namespace {

using ::testing::ElementsAre;
using namespace std::chrono_literals;

// Tests move the virtual clock by hand and call Tick themselves, while replacement files get
// explicit write times. Both sides of the reloader's timing are therefore fixed, and no test has
// to sleep.
class Reloader : public AddonFixture {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        // The optional keeps an unset TZ apart from an empty one, so TearDown can restore either.
        // UTC makes the times in the expected log texts independent of the machine.
        mTz = tz ? std::optional<std::string>(tz) : std::nullopt;
        ::setenv("TZ", "UTC", 1);
        // The reloader is static state, so it is cleared before the fixture builds a new script
        // state, and again in TearDown before that state goes away.
        LuaToLoadAddon::Reset();
        AddonFixture::SetUp();
        ScriptApi::Install();
        // The add-ons start loading at 09:59:00 (the virtual clock starts at midnight).
        Advance(9h + 59min);
    }
    void TearDown() override {
        LuaToLoadAddon::Reset();
        AddonFixture::TearDown();
        if (mTz)
            ::setenv("TZ", mTz->c_str(), 1);
        else
            ::unsetenv("TZ");
    }

    static void Advance(std::chrono::nanoseconds by) { engine::Clock::Advance(by.count()); }
    // The program tick count moves on by ms, then one Tick.
    static void Pass(std::chrono::milliseconds by = 400ms) {
        Advance(by);
        LuaToLoadAddon::Tick();
    }
    // Midnight of the virtual clock's day + the time of day, as a file write time.
    static std::filesystem::file_time_type At(std::chrono::milliseconds timeOfDay) {
        // The constant is 2026-01-01 00:00 UTC in milliseconds since 1970, so At(10h) means
        // 10:00:00 that day. The conversion is needed because the file clock may count from
        // another epoch.
        const std::chrono::sys_time<std::chrono::milliseconds> midnight{std::chrono::milliseconds(1767225600000LL)};
        return std::chrono::file_clock::from_sys(midnight + timeOfDay);
    }
    // A manifest of add-ons "a0".."a<n-2>" and "lua_core", each with one file.
    void ManyAddons(int count) {
        std::string members;
        // The bound leaves room for "lua_core" as the last entry: a count of 8 gives a0 to a6 plus
        // lua_core, and a count of 1 gives lua_core alone. Each member can thus end in a comma.
        for (int i = 0; i + 1 < count; ++i) {
            std::string name = "a" + std::to_string(i);
            members += "\"" + name + "\": {\"files\": [\"lua/src/" + name + "/main\"]}, ";
        }
        Manifest("{" + members + R"("lua_core": {"files": []}})");
    }
    // Writes an add-on's replacement file, written at the given time of day.
    void Replace(const std::string& file, const std::string& code, std::chrono::milliseconds timeOfDay) {
        std::filesystem::path path = Source(file, code, false);
        // The time is set after the file is written, because writing stamps it with the real
        // clock.
        std::filesystem::last_write_time(path, At(timeOfDay));
    }

    std::optional<std::string> mTz;
};

TEST_F(Reloader, PassesCoverAQuarterOfTheAddonsInTurnEvery400Milliseconds) {
    struct Case {
        int count;
        int step;
        std::vector<int> starts;  // mInfoIndex after each pass
    };
    // The step is a quarter of the count rounded up: 8 gives 2, 9 gives 3 and 1 gives 1. The index
    // wraps at the end of the list, so 8 add-ons run 2, 4, 6, 0 and 9 run 3, 6, 0. A single add-on
    // stays at 0.
    const Case cases[] = {{8, 2, {2, 4, 6, 0, 2}}, {9, 3, {3, 6, 0, 3}}, {1, 1, {0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // Each case needs an add-on table of its own size, so manager and reloader are reset and
        // the root source is supplied again before Start builds the next one.
        LuaToAddonMgr::Reset();
        LuaToLoadAddon::Reset();
        LuaToAddonMgr::SetRootSource([this]() -> std::optional<LuaToAddonMgr::RootFacts> {
            return LuaToAddonMgr::RootFacts{mRoot, mGamePlay, mStartTick};
        });
        ScriptApi::Install();
        ManyAddons(c.count);
        Start();
        ASSERT_TRUE(LuaToLoadAddon::instance);
        LuaToLoadAddon& reloader = *LuaToLoadAddon::instance;
        ASSERT_EQ(reloader.mInfos.size(), static_cast<std::size_t>(c.count));
        EXPECT_EQ(reloader.mInfos.back().addon->m_Name, "lua_core") << "the add-on table's order";
        EXPECT_EQ(reloader.mTickstep, c.step);
        // A tick at 399 ms must leave the index alone; one more millisecond reaches the 400 ms
        // limit exactly, and the first tick of the loop then counts as a pass.
        Pass(399ms);
        EXPECT_EQ(reloader.mInfoIndex, 0) << "too early";
        Advance(1ms);
        std::vector<int> starts;
        for (std::size_t i = 0; i < c.starts.size(); ++i) {
            LuaToLoadAddon::Tick();
            starts.push_back(reloader.mInfoIndex);
            Advance(400ms);
        }
        EXPECT_EQ(starts, c.starts);
    }
}

TEST_F(Reloader, AChangedFileIsNotedOnceAndReloadedMoreThanTwoSecondsLater) {
    Manifest(R"({"a": {"files": ["lua/src/a/main"]}, "lua_core": {"files": []}})");
    Source("lua/src/a/main", "loads = (loads or 0) + 1");
    Start();
    ASSERT_TRUE(LuaToAddonMgr::GetModule(L, "a"));
    EXPECT_EQ(LuaToLoadAddon::FormatTime(Addon("a")->m_Time), "2026-01-01 09:59:00");
    LuaToLoadAddon& reloader = *LuaToLoadAddon::instance;
    // With two add-ons and a step of 1, passes alternate between "a" and "lua_core", so "a" is
    // looked at every 800 ms.
    EXPECT_EQ(reloader.mTickstep, 1);
    EXPECT_EQ(reloader.GetAddonTime(reloader.mInfos[0]), LuaToAddonMgr::kEarliest) << "no replacement file yet";

    testsupport::LogCapture log;
    Advance(1min);
    // The clock now stands at 10:00:00, and the file is given that same time of day.
    Replace("lua/src/a/main", "loads = (loads or 0) + 10", 10h);
    Pass();  // 10:00:00.400 covers "a": the sighting
    EXPECT_THAT(log.Texts(engine::LogType::Log), ElementsAre("Addon [a] is modified. wait 2 seconds."));
    // "a" is covered again at 10:00:01.200 and 10:00:02.000 during these passes, which is why a
    // single log line matters here. At exactly 2 s the reload is still held back; the wait has to
    // be exceeded.
    for (int i = 0; i < 5; ++i) Pass();  // to 10:00:02.400, exactly 2 s after the sighting
    EXPECT_EQ(Eval("a.loads"), "1");
    EXPECT_EQ(log.Texts(engine::LogType::Log).size(), 1u) << "noted once";
    // Now 2.4 s have gone by since the sighting. The replacement adds 10 to the 1 left by the
    // first load, giving 11; a fresh table would give 10.
    Pass();  // 10:00:02.800
    EXPECT_EQ(Eval("a.loads"), "11") << "the replacement file ran into the same table";
    EXPECT_THAT(log.Texts(engine::LogType::Log),
                ElementsAre("Addon [a] is modified. wait 2 seconds.", "addon [a] reloaded, 2026-01-01 10:00:02"));
    // Ten passes are another 4 s, long enough for a second sighting and reload if the new write
    // time had not been taken over.
    for (int i = 0; i < 10; ++i) Pass();
    EXPECT_EQ(Eval("a.loads"), "11") << "reloaded once";
}

// Write times and the virtual clock are not compared: a replacement file that was there
// when its add-on loaded is the version that ran, even when it was written "later" than
// the virtual load time; a write after that is noted once and reloaded once.
TEST_F(Reloader, AFileAlreadyRunIsNotModifiedAndALaterWriteReloadsOnce) {
    Manifest(R"({"a": {"files": ["lua/src/a/main"]}, "lua_core": {"files": []}})");
    Source("lua/src/a/main", "loads = (loads or 0) + 1");
    // The replacement is in place before Start, so this is the code that the load below runs.
    Replace("lua/src/a/main", "loads = (loads or 0) + 1", 23h);  // long after the virtual 09:59
    Start();
    ASSERT_TRUE(LuaToAddonMgr::GetModule(L, "a"));
    EXPECT_EQ(Eval("a.loads"), "1");
    testsupport::LogCapture log;
    // Thirty passes are 12 s, well beyond the 2 s wait, so a wrong sighting would show up both in
    // the log and in the counter.
    for (int i = 0; i < 30; ++i) Pass();
    EXPECT_TRUE(log.Lines().empty()) << ::testing::PrintToString(log.Lines());
    EXPECT_EQ(Eval("a.loads"), "1");

    // Written again, still "earlier" than nothing in particular: any later write counts.
    Replace("lua/src/a/main", "loads = (loads or 0) + 10", 23h + 1s);
    for (int i = 0; i < 30; ++i) Pass();
    EXPECT_EQ(Eval("a.loads"), "11");
    std::vector<std::string> notes = log.Texts(engine::LogType::Log);
    ASSERT_EQ(notes.size(), 2u) << ::testing::PrintToString(notes);
    EXPECT_EQ(notes[0], "Addon [a] is modified. wait 2 seconds.");
    EXPECT_EQ(notes[1].rfind("addon [a] reloaded, ", 0), 0u) << notes[1];

    // A write between the sighting and the reload is taken by that reload; one older than
    // the version that ran is no change.
    log.Clear();
    Replace("lua/src/a/main", "loads = (loads or 0) + 100", 23h + 2s);
    // The 60 passes so far leave the index at 0, so this single pass covers "a" and sights the
    // write made at 23h + 2s.
    Pass();
    // This write replaces the +100 version before its 2 s are over. That version never runs, so
    // the counter goes from 11 to 11 + 1000 = 1011.
    Replace("lua/src/a/main", "loads = (loads or 0) + 1000", 23h + 3s);
    for (int i = 0; i < 30; ++i) Pass();
    EXPECT_EQ(Eval("a.loads"), "1011");
    // The older write time leaves the file unread: running it would set the counter to 0. The log
    // also stays at the three lines of the previous round.
    Replace("lua/src/a/main", "loads = 0", 1h);
    for (int i = 0; i < 30; ++i) Pass();
    EXPECT_EQ(Eval("a.loads"), "1011");
    notes = log.Texts(engine::LogType::Log);
    ASSERT_EQ(notes.size(), 3u) << ::testing::PrintToString(notes);
    EXPECT_EQ(notes[0], "Addon [a] is modified. wait 2 seconds.");
    EXPECT_EQ(notes[1], "Addon [a] is modified. wait 2 seconds.") << "the newer write moves the sighting";
    EXPECT_EQ(notes[2].rfind("addon [a] reloaded, ", 0), 0u) << notes[2];
}

TEST_F(Reloader, ChangedAddonsReloadInTheOrderOfTheirFirstLoad) {
    // The manifest puts "b" before "a", while the modules are requested below in the opposite
    // order, so the two possible reload orders can be told apart. The "untried" add-on is never
    // requested.
    Manifest(R"({"b": {"files": ["lua/src/b/main"]}, "a": {"files": ["lua/src/a/main"]},
                 "untried": {"files": ["lua/src/u/main"]}, "lua_core": {"files": []}})");
    Source("lua/src/a/main", "");
    Source("lua/src/b/main", "");
    Start();
    ASSERT_TRUE(LuaToAddonMgr::GetModule(L, "a"));
    ASSERT_TRUE(LuaToAddonMgr::GetModule(L, "b"));
    Replace("lua/src/a/main", "", 10h);
    Replace("lua/src/b/main", "", 10h);
    Replace("lua/src/u/main", "", 10h);
    testsupport::LogCapture log;
    // Four add-ons give a step of 1, so this first pass covers only "b", the head of the list. The
    // eight passes after it add 3.2 s, enough to go round the list twice and to exceed the wait.
    Pass(1min + 400ms);
    for (int i = 0; i < 8; ++i) Pass();
    std::vector<std::string> notes = log.Texts(engine::LogType::Log);
    // Both add-ons are reloaded but just one sighting is logged, that of "b". The reloads follow
    // the load order, "a" first.
    ASSERT_EQ(notes.size(), 3u) << ::testing::PrintToString(notes);
    EXPECT_EQ(notes[0], "Addon [b] is modified. wait 2 seconds.");
    EXPECT_EQ(notes[1].rfind("addon [a] reloaded, ", 0), 0u);
    EXPECT_EQ(notes[2].rfind("addon [b] reloaded, ", 0), 0u);
    // A changed file does not cause a first load: an add-on that was never requested stays
    // unloaded.
    EXPECT_EQ(Addon("untried")->m_LoadState, LuaToAddonMgr::AddonStruct::State::None);
}

TEST_F(Reloader, LoadManualAddsNewAddonsAndRerunsTheTriedOnes) {
    Manifest(R"({"a": {"files": ["lua/src/a/main"]}, "untried": {"files": []}, "lua_core": {"files": []}})");
    Source("lua/src/a/main", "loads = (loads or 0) + 1");
    Start();
    LuaToAddonMgr::AddonRef a = LuaToAddonMgr::GetModule(L, "a");
    ASSERT_TRUE(a);
    // Compared with the first manifest, "a" names another file, "c" is new and "untried" is gone.
    // The checks below show that only the addition takes effect.
    Manifest(R"({"a": {"files": ["lua/src/other"]}, "c": {"files": ["lua/src/c/main"]}, "lua_core": {"files": []}})");
    Advance(1s);
    testsupport::LogCapture log;
    LuaToLoadAddon::LoadManual();
    // The original file of "a" runs again in the same table, 1 + 1 = 2, without any change on
    // disk.
    EXPECT_EQ(Eval("a.loads"), "2");
    // New names go to the end, and "untried" stays although the new manifest leaves it out.
    EXPECT_THAT(Names(), ElementsAre("a", "untried", "lua_core", "c"));
    EXPECT_EQ(Addon("a"), a) << "entries stay in place";
    EXPECT_THAT(a->m_Files, ElementsAre("lua/src/a/main")) << "and keep their files";
    EXPECT_EQ(Addon("c")->m_LoadState, LuaToAddonMgr::AddonStruct::State::None);
    // The add-on table has grown to four names, but the reloader's own list keeps the three from
    // Start, so "c" is not in it.
    EXPECT_EQ(LuaToLoadAddon::instance->mInfos.size(), 3u);
    // "lua_core" comes before "a", and "untried", never loaded, gets no line.
    EXPECT_THAT(log.Texts(engine::LogType::Log), ElementsAre("module [lua_core] reloaded, 2026-01-01 09:59:01",
                                                             "module [a] reloaded, 2026-01-01 09:59:01"));
}

class ReloaderWithoutRes : public Reloader {
protected:
    // The flag has to be set in the constructor, since GoogleTest builds the fixture before it
    // calls SetUp.
    ReloaderWithoutRes() { mWithResDir = false; }
};

TEST_F(ReloaderWithoutRes, NothingCountsAsModified) {
    Manifest(R"({"a": {"files": ["lua/src/a/main"]}, "lua_core": {"files": []}})");
    Source("lua/src/a/main", "loads = (loads or 0) + 1");
    Start();
    ASSERT_TRUE(LuaToAddonMgr::GetModule(L, "a"));
    // The directory appears only after Start. A replacement file put into it now, with a write
    // time that would otherwise count, must still be ignored.
    std::filesystem::create_directories(Res());
    Replace("lua/src/a/main", "", 10h);
    testsupport::LogCapture log;
    Pass(2min);
    for (int i = 0; i < 10; ++i) Pass();
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(LuaToLoadAddon::instance->mInfos[0].files[0].has_value());
    // Calling Load directly, without the watch, reruns nothing either, so the counter stays at 1.
    LuaToLoadAddon::instance->Load();
    EXPECT_EQ(Eval("a.loads"), "1");
}

}  // namespace
}  // namespace scripttest
