/*
 * Checks nested call counters and the manager that lists them, on a virtual clock moved by Wait(),
 * so that times and percentages come out exact. Mark() opens an entry and lists the counter once
 * per period, OnPostMark() closes it, OnDump() writes the list and empties it, and OnUpdate()
 * starts a new period. The manager is one shared instance, so the fixture replaces it before each
 * test and releases it afterwards, together with restoring the clock.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/Time.h"
#include "foundation/ILPerf.h"
#include "foundation/ILPerfMgr.h"

using Plumo::ILPerf;
using Plumo::ILPerfMgr;

namespace {

// A fresh manager on the virtual clock for each test.
class ILPerfTest : public ::testing::Test {
protected:
    void SetUp() override {
        mWasVirtual = engine::Clock::IsVirtual();
        mStart = engine::Clock::StartUnixMilliseconds();
        engine::Clock::UseVirtual(0);
        // Needed before Create(), which returns the existing manager as long as there is one.
        ILPerfMgr::OnRelease();
        mgr = ILPerfMgr::Create();
    }
    void TearDown() override {
        // The fixture's own reference goes first, so that it does not keep the released manager
        // alive.
        mgr.reset();
        ILPerfMgr::OnRelease();
        if (mWasVirtual)
            engine::Clock::UseVirtual(mStart);
        else
            engine::Clock::UseReal();
    }
    static void Wait(std::int64_t ticks) { engine::Clock::Advance(ticks); }
    std::string Dump(std::int64_t periodLength) {
        std::string out;
        // The period length is the divisor of the percentage: 25 ticks in a period of 100 are
        // written as 25.0000%.
        mgr->OnDump(out, periodLength);
        return out;
    }
    std::shared_ptr<ILPerfMgr> mgr;

private:
    bool mWasVirtual = true;
    std::int64_t mStart = 0;
};

}  // namespace

TEST_F(ILPerfTest, NestedEntriesCountCallsButTimeOnlyTheOutermost) {
    ILPerf section("section");
    // Time before the first Mark() must not be counted; without this wait a wrong start would go
    // unnoticed.
    Wait(10);
    section.Mark();
    Wait(100);
    section.Mark();  // nested: counted, no timestamp
    Wait(50);
    section.OnPostMark();
    EXPECT_EQ(section.perf_level, 1);
    // Closing the inner entry books no time; the total moves only when the level is back at 0.
    EXPECT_EQ(section.perf_totaltime, 0);
    Wait(25);
    section.OnPostMark();
    EXPECT_EQ(section.perf_count, 2);
    EXPECT_EQ(section.perf_maxlevel, 2);
    EXPECT_EQ(section.perf_level, 0);
    // 100 + 50 + 25 ticks, from the outer Mark() to its own close.
    EXPECT_EQ(section.perf_currenttime, 175);
    EXPECT_EQ(section.perf_totaltime, 175);

    section.OnPostMark();  // no open entry: nothing changes
    EXPECT_EQ(section.perf_level, 0);
    EXPECT_EQ(section.perf_totaltime, 175);

    section.Mark();  // a second outermost entry in the same period adds up
    Wait(5);
    section.OnPostMark();
    EXPECT_EQ(section.perf_count, 3);
    EXPECT_EQ(section.perf_maxlevel, 2);
    // Holds only the latest outermost span, while the total adds up: 175 + 5 = 180.
    EXPECT_EQ(section.perf_currenttime, 5);
    EXPECT_EQ(section.perf_totaltime, 180);

    section.Mark();
    section.Mark();
    section.Clear();  // closes the open entries without time
    section.OnPostMark();
    EXPECT_EQ(section.perf_totaltime, 180);
}

TEST_F(ILPerfTest, AnewPeriodStartsTheFiguresAgain) {
    ILPerf section("s");
    section.Mark();
    Wait(40);
    section.OnPostMark();
    mgr->OnUpdate();
    EXPECT_EQ(Dump(100), "");  // the list was dropped
    section.Mark();
    Wait(7);
    section.OnPostMark();
    EXPECT_EQ(section.perf_count, 1);
    EXPECT_EQ(section.perf_maxlevel, 1);
    // 7 and not 47: the 40 ticks belong to the period before OnUpdate().
    EXPECT_EQ(section.perf_totaltime, 7);
    EXPECT_EQ(section.perf_calltick, ILPerfMgr::Tick.load());
}

TEST_F(ILPerfTest, DumpWritesOneLinePerMarkedCounterNewestFirst) {
    ILPerf a("alpha");
    ILPerf b("beta");
    ILPerf idle("idle");  // never marked: not listed
    a.Mark();
    Wait(25);
    a.OnPostMark();
    b.Mark();
    b.Mark();
    Wait(3);
    b.OnPostMark();
    b.OnPostMark();

    // The fields are name, share of the period, calls, deepest level, latest span and total. beta
    // was marked last and comes first; its two nested calls took 3 ticks of 100.
    EXPECT_EQ(Dump(100), "beta\t3.0000%\t2\t2\t3\t3\r\nalpha\t25.0000%\t1\t1\t25\t25\r\n");
    EXPECT_EQ(Dump(100), "");  // OnDump empties the list

    a.Mark();  // already marked this period: counted but not listed again
    a.OnPostMark();
    EXPECT_EQ(Dump(100), "");

    mgr->OnUpdate();
    a.Mark();
    Wait(3);
    a.OnPostMark();
    // 3 ticks over a period of 1 give 300%.
    EXPECT_EQ(Dump(0), "alpha\t300.0000%\t1\t1\t3\t3\r\n");  // a period of 0 counts as 1
    std::string line;
    // Writes a single counter directly, whether it is listed or not: 3 / 8 = 37.5%.
    a.Dump(line, 8);
    EXPECT_EQ(line, "alpha\t37.5000%\t1\t1\t3\t3\r\n");
}

TEST_F(ILPerfTest, NumberedCountersAreMadeOnceAndMarkedOnRequest) {
    EXPECT_EQ(ILPerfMgr::GetILPerfNoneSymbol(ILPerfMgr::ILPerfMaxCount), nullptr);
    EXPECT_EQ(ILPerfMgr::GetILPerfNoneSymbol(-1), nullptr);
    // Numbers out of range are refused without making a counter.
    EXPECT_EQ(mgr->ilPerfCount(), 0);

    ILPerf* seven = ILPerfMgr::GetILPerfNoneSymbol(7);
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(seven->perf_name, "7");
    // Fetching a numbered counter also marks it, so each fetch needs its own PostMark().
    EXPECT_EQ(seven->perf_level, 1);
    Wait(11);
    ILPerfMgr::PostMark(seven);
    EXPECT_EQ(ILPerfMgr::GetILPerfNoneSymbol(7), seven);
    ILPerfMgr::PostMark(seven);
    EXPECT_EQ(mgr->ilPerfCount(), 1);
    EXPECT_EQ(seven->perf_count, 2);
    // The second entry saw no wait and added 0, so the total stays at the 11 ticks of the first.
    EXPECT_EQ(seven->perf_totaltime, 11);

    ILPerf* last = ILPerfMgr::GetILPerfNoneSymbol(ILPerfMgr::ILPerfMaxCount - 1);
    ASSERT_NE(last, nullptr);
    // The highest valid number is one below ILPerfMaxCount.
    EXPECT_EQ(last->perf_name, "262143");
    ILPerfMgr::PostMark(last);
    ILPerfMgr::PostMark(nullptr);
    EXPECT_EQ(mgr->ilPerfCount(), 2);
    EXPECT_EQ(Dump(100), "262143\t0.0000%\t1\t1\t0\t0\r\n7\t11.0000%\t2\t1\t0\t11\r\n");
}

TEST_F(ILPerfTest, WithoutAManagerNothingIsCounted) {
    ILPerf* kept = ILPerfMgr::GetILPerfNoneSymbol(3);
    ASSERT_NE(kept, nullptr);
    ILPerf named("named");
    named.Mark();  // listed in the manager

    // The fixture's reference has to go as well, or the manager would outlive the release.
    mgr.reset();
    ILPerfMgr::OnRelease();
    EXPECT_EQ(ILPerfMgr::instance(), nullptr);
    EXPECT_EQ(ILPerfMgr::GetILPerfNoneSymbol(3), nullptr);
    ILPerf other("other");
    other.Mark();  // counts on its own, with no list to join
    ILPerfMgr::PostMark(&other);
    EXPECT_EQ(other.perf_level, 1);  // PostMark does nothing without a manager
    other.OnPostMark();
    EXPECT_EQ(other.perf_level, 0);
    // Its manager is gone by now, so closing the entry has to work without it.
    named.OnPostMark();

    mgr = ILPerfMgr::Create();
    EXPECT_EQ(ILPerfMgr::Create(), mgr);  // one at a time
    EXPECT_EQ(mgr->ilPerfCount(), 0);
    // The new manager starts with an empty list; the mark made under the old one is not carried
    // over.
    EXPECT_EQ(Dump(1), "");
}

TEST_F(ILPerfTest, ACounterDestroyedWhileListedLeavesTheList) {
    ILPerf kept("kept");
    kept.Mark();
    {
        ILPerf gone("gone");
        gone.Mark();
        gone.OnPostMark();
        kept.OnPostMark();
    }
    // The inner counter was destroyed at the closing brace. Had it stayed listed, the dump would
    // read a dead object.
    EXPECT_EQ(Dump(1), "kept\t0.0000%\t1\t1\t0\t0\r\n");
}

TEST_F(ILPerfTest, CountersOnOtherThreadsShareTheList) {
    constexpr int kThreads = 4;
    std::vector<std::unique_ptr<ILPerf>> counters;
    // All counters are made before the threads start, so the vector no longer changes while they
    // index it.
    for (int t = 0; t < kThreads; ++t) counters.push_back(std::make_unique<ILPerf>("t" + std::to_string(t)));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&counters, t] {
            for (int i = 0; i < 1000; ++i) {
                counters[static_cast<std::size_t>(t)]->Mark();
                // Each thread uses its own counter and its own number; what they share is the
                // manager's list and its table of numbered counters.
                ILPerf* numbered = ILPerfMgr::GetILPerfNoneSymbol(100 + t);
                ILPerfMgr::PostMark(numbered);
                counters[static_cast<std::size_t>(t)]->OnPostMark();
            }
        });
    }
    for (auto& th : threads) th.join();
    const std::string dump = Dump(1);
    for (int t = 0; t < kThreads; ++t) {
        // Searched for and not compared as a whole, since the line order depends on which thread
        // marked first. The share is 0 because the clock stands still.
        EXPECT_NE(dump.find("t" + std::to_string(t) + "\t0.0000%\t1000\t1\t"), std::string::npos) << dump;
        EXPECT_NE(dump.find(std::to_string(100 + t) + "\t0.0000%\t1000\t1\t"), std::string::npos) << dump;
    }
    // Only the numbered counters are included here, not the ones named t0 to t3.
    EXPECT_EQ(mgr->ilPerfCount(), kThreads);
}
