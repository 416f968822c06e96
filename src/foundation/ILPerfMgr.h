// The profiling counters' manager: the period number, the list of counters marked in the
// current period, and a table of numbered counters for sections without a name. It
// writes one line per counter of the list when asked (OnDump), which is where a report
// (the debug link's, a developer screen's) takes the figures from.
//
// One manager at a time. Its list, its table and the period number are guarded by one
// lock; counters are used from any thread, each by one thread at a time. Numbered
// counters belong to the manager and live as long as it does.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/ILPerf.h"

namespace Plumo {

class ILPerfMgr {
public:
    static constexpr std::int32_t ILPerfMaxCount = 0x40000;
    // The current period number; 1 at start.
    static inline std::atomic<std::int32_t> Tick{1};

    ~ILPerfMgr();
    ILPerfMgr(const ILPerfMgr&) = delete;
    ILPerfMgr& operator=(const ILPerfMgr&) = delete;

    // Makes the manager when there is none; returns it.
    static std::shared_ptr<ILPerfMgr> Create();
    // Forgets the manager; it goes when the last holder lets it go.
    static void OnRelease();
    // The manager, or null.
    static std::shared_ptr<ILPerfMgr> instance();

    // Starts a new period: the period number rises and the list is emptied.
    void OnUpdate();
    // Puts the counter at the head of the list (taking it out of any list it was in).
    void addLink(ILPerf* counter);
    // Appends each listed counter's line, newest first, unlinking it as it goes; the list
    // is empty afterwards. A failure leaves the rest listed and reaches the caller.
    void OnDump(std::string& out, std::int64_t periodLength);

    // The numbered counter, made on first request (named by its number) and marked; null
    // for a number outside 0 to ILPerfMaxCount - 1 or without a manager.
    static ILPerf* GetILPerfNoneSymbol(std::int32_t number);
    // Leaves the counter's section when there is a counter and a manager.
    static void PostMark(ILPerf* counter);

    // Numbered counters made so far.
    std::int32_t ilPerfCount() const;

private:
    friend class ILPerf;
    ILPerfMgr();

    ILPerf* _GetILPerfNoneSymbol(std::int32_t number);
    // These expect the lock held.
    void LinkLocked(ILPerf* counter);
    void UnlinkLocked(ILPerf* counter);

    // Guards every manager's list and table, the current manager and the period changes.
    static std::mutex& Lock();
    static std::shared_ptr<ILPerfMgr>& Current();

    ILPerf* m_head = nullptr;
    std::vector<std::unique_ptr<ILPerf>> m_noneSymbolILPerf;
    std::int32_t m_ilPerfCount = 0;
};

}  // namespace Plumo
