/*
 * Keeps the counters marked in the current period on a singly linked list threaded through the
 * counters themselves, and owns the table of numbered ones. A counter's first mark in a period
 * links it; a dump, a new period, or the end of the counter or the manager unlinks it. The one
 * lock is not recursive, so code that already holds it must use the methods ending in Locked.
 */
#include "foundation/ILPerfMgr.h"

namespace Plumo {

std::mutex& ILPerfMgr::Lock() {
    static std::mutex lock;
    return lock;
}

// Expects the lock held. It returns the pointer by reference so that Create and OnRelease can
// replace it.
std::shared_ptr<ILPerfMgr>& ILPerfMgr::Current() {
    static std::shared_ptr<ILPerfMgr> current;
    return current;
}

ILPerfMgr::ILPerfMgr() : m_noneSymbolILPerf(static_cast<std::size_t>(ILPerfMaxCount)) {}

ILPerfMgr::~ILPerfMgr() {
    {
        std::lock_guard lock(Lock());
        while (m_head) {
            ILPerf* counter = m_head;
            m_head = counter->perf_next;
            counter->perf_next = nullptr;
            counter->mLinkedIn = nullptr;
        }
    }
    // The numbered counters go with the table, outside the lock (they take it).
}

std::shared_ptr<ILPerfMgr> ILPerfMgr::Create() {
    std::shared_ptr<ILPerfMgr> result;
    std::lock_guard lock(Lock());
    if (!Current()) Current() = std::shared_ptr<ILPerfMgr>(new ILPerfMgr());
    result = Current();
    return result;
}

void ILPerfMgr::OnRelease() {
    std::shared_ptr<ILPerfMgr> released;  // destroyed after the lock is let go
    std::lock_guard lock(Lock());
    released = std::move(Current());
    Current() = nullptr;
}

std::shared_ptr<ILPerfMgr> ILPerfMgr::instance() {
    std::lock_guard lock(Lock());
    return Current();
}

void ILPerfMgr::OnUpdate() {
    std::lock_guard lock(Lock());
    // Figures are not cleared here: the next Mark of a counter sees a different period number and
    // resets its own.
    ++Tick;
    while (m_head) {
        ILPerf* counter = m_head;
        m_head = counter->perf_next;
        counter->perf_next = nullptr;
        counter->mLinkedIn = nullptr;
    }
}

void ILPerfMgr::addLink(ILPerf* counter) {
    if (!counter) return;
    std::lock_guard lock(Lock());
    LinkLocked(counter);
}

void ILPerfMgr::LinkLocked(ILPerf* counter) {
    if (counter->mLinkedIn) counter->mLinkedIn->UnlinkLocked(counter);
    counter->perf_next = m_head;
    counter->mLinkedIn = this;
    m_head = counter;
}

void ILPerfMgr::UnlinkLocked(ILPerf* counter) {
    // Walks the links rather than the counters, so removing the head, where link is &m_head, needs
    // no case of its own.
    for (ILPerf** link = &m_head; *link; link = &(*link)->perf_next) {
        if (*link == counter) {
            *link = counter->perf_next;
            break;
        }
    }
    counter->perf_next = nullptr;
    counter->mLinkedIn = nullptr;
}

void ILPerfMgr::OnDump(std::string& out, std::int64_t periodLength) {
    std::lock_guard lock(Lock());
    // Mark links a counter only at its first mark in a period, so it does not relink one dumped
    // here until the period number changes.
    while (m_head) {
        ILPerf* counter = m_head;
        counter->Dump(out, periodLength);
        m_head = counter->perf_next;
        counter->perf_next = nullptr;
        counter->mLinkedIn = nullptr;
    }
}

ILPerf* ILPerfMgr::GetILPerfNoneSymbol(std::int32_t number) {
    const std::shared_ptr<ILPerfMgr> mgr = instance();
    return mgr ? mgr->_GetILPerfNoneSymbol(number) : nullptr;
}

ILPerf* ILPerfMgr::_GetILPerfNoneSymbol(std::int32_t number) {
    if (number < 0 || number >= ILPerfMaxCount) return nullptr;
    ILPerf* counter;
    {
        std::lock_guard lock(Lock());
        auto& slot = m_noneSymbolILPerf[static_cast<std::size_t>(number)];
        if (!slot) {
            slot = std::make_unique<ILPerf>(std::to_string(number));
            ++m_ilPerfCount;
        }
        counter = slot.get();
    }
    // Called with the lock released: Mark takes the same lock at the first mark of a period and
    // would deadlock.
    counter->Mark();
    return counter;
}

void ILPerfMgr::PostMark(ILPerf* counter) {
    if (counter && instance()) counter->OnPostMark();
}

std::int32_t ILPerfMgr::ilPerfCount() const {
    std::lock_guard lock(Lock());
    return m_ilPerfCount;
}

}  // namespace Plumo
