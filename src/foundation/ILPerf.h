// One profiling counter: the time spent inside one section of code during one period,
// with nesting (re-entering an open section counts the call but not the time twice).
// Times come from TinyPerf::GetTick. A counter's own fields change without a lock, so one
// counter belongs to one thread at a time; the list it joins belongs to ILPerfMgr.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace Plumo {

class ILPerfMgr;

class ILPerf {
public:
    ILPerf() = default;
    explicit ILPerf(std::string name) : perf_name(std::move(name)) {}
    // A counter still in the manager's list takes itself out of it.
    ~ILPerf();
    ILPerf(const ILPerf&) = delete;
    ILPerf& operator=(const ILPerf&) = delete;

    // Enter the section. The first mark in a period resets the figures and puts the
    // counter in the manager's list; an outermost entry notes the timer.
    void Mark();
    // Leave the section; the outermost exit adds the time since its entry. Nothing
    // without an open entry.
    void OnPostMark();
    // Closes every open entry without counting time.
    void Clear() { perf_level = 0; }
    // Appends "name\tshare%\tcount\tmaxlevel\tcurrent\ttotal\r\n"; the share is total /
    // period length x 100 with four decimals (a length of 0 counts as 1).
    void Dump(std::string& out, std::int64_t periodLength) const;

    std::string perf_name;              // for a numbered counter, its number
    std::int64_t perf_timenow = 0;      // timer at the start of the outermost open entry
    std::int64_t perf_totaltime = 0;    // ticks inside the section this period
    std::int64_t perf_currenttime = 0;  // ticks of the last completed outermost entry
    std::int32_t perf_count = 0;        // entries this period
    std::int32_t perf_calltick = 0;     // period of the last mark
    std::int32_t perf_maxlevel = 0;     // deepest nesting this period
    std::int32_t perf_level = 0;        // current nesting depth
    ILPerf* perf_next = nullptr;        // next counter in the manager's list

private:
    friend class ILPerfMgr;
    ILPerfMgr* mLinkedIn = nullptr;  // the manager whose list holds this counter
};

}  // namespace Plumo
