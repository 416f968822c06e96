/*
 * Measures the time spent in a section from paired Mark and OnPostMark calls and prints the
 * figures as one line. The period number decides whether a mark adds to the figures or starts them
 * afresh and joins the manager's list. The figures change without a lock; only the list work takes
 * the manager's.
 */
#include "foundation/ILPerf.h"

#include <mutex>

#include "foundation/log/FWStringBuilder.h"
#include "foundation/ILPerfMgr.h"
#include "foundation/TinyPerf.h"

namespace Plumo {

ILPerf::~ILPerf() {
    std::lock_guard lock(ILPerfMgr::Lock());
    if (mLinkedIn) mLinkedIn->UnlinkLocked(this);
}

void ILPerf::Mark() {
    const std::int32_t tick = ILPerfMgr::Tick.load();
    if (perf_calltick == tick) {
        const std::int32_t before = perf_level;
        ++perf_count;
        ++perf_level;
        if (before > 0) {
            // A nested entry takes no timestamp.
            if (perf_level > perf_maxlevel) perf_maxlevel = perf_level;
            return;
        }
    } else {
        perf_calltick = tick;
        perf_totaltime = 0;
        perf_currenttime = 0;
        perf_maxlevel = 1;
        perf_level = 1;
        perf_count = 1;
        std::lock_guard lock(ILPerfMgr::Lock());
        if (!mLinkedIn) perf_next = nullptr;
        if (ILPerfMgr* mgr = ILPerfMgr::Current().get()) mgr->LinkLocked(this);
    }
    // Read last, so the wait for the lock and the linking are not counted as time in the section.
    perf_timenow = TinyPerf::GetTick();
}

void ILPerf::OnPostMark() {
    if (perf_level <= 0) return;
    --perf_level;
    if (perf_level > 0) return;
    const std::int64_t elapsed = TinyPerf::GetTick() - perf_timenow;
    perf_currenttime = elapsed;
    perf_totaltime += elapsed;
}

void ILPerf::Dump(std::string& out, std::int64_t periodLength) const {
    // A total of 250 in a period of 1000 gives 250 / 1000 x 100, printed as 25.0000%.
    const double length = periodLength == 0 ? 1.0 : static_cast<double>(periodLength);
    const double share = static_cast<double>(perf_totaltime) / length * 100.0;
    const FormatArg args[] = {perf_name, share, perf_count, perf_maxlevel, perf_currenttime, perf_totaltime};
    FWStringBuilder::AppendFormat(out, "{0}\t{1:F4}%\t{2}\t{3}\t{4}\t{5}\r\n", args);
}

}  // namespace Plumo
