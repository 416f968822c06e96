/*
 * Steps coroutine-like routines and decides at which point of the frame a waiting one goes on.
 * Start advances a new routine to its first wait; RunPass then visits the entries in order, asks
 * Ready whether the wait is over and calls Advance to reach the next wait. Stopping only marks an
 * entry as ended, and Compact frees it once mBusy is back to zero, so a routine can stop itself or
 * others from inside its own step. Frame numbers and sequence stamps keep a routine from resuming
 * in the pass in which it began to wait.
 */
#include "engine/RoutineScheduler.h"

#include <algorithm>
#include <exception>

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/Time.h"

namespace engine {

namespace {

// A counter rather than a flag, because a step may call Start, which steps another routine inside
// the first. The destructor lowers it on an exception too.
struct BusyScope {
    int& busy;
    explicit BusyScope(int& b) : busy(b) { ++busy; }
    ~BusyScope() { --busy; }
};

}  // namespace

RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineHandle RoutineScheduler::Start(Component* host, Routine routine, std::string name) {
    if (!routine.Valid()) return {};
    auto entry = std::make_unique<Entry>();
    entry->id = mNextId++;
    entry->name = std::move(name);
    entry->host = host;
    entry->stack.push_back(std::make_shared<Routine>(std::move(routine)));
    // The reference stays good while the step appends further entries: the vector may move its
    // pointers, but not the Entry they point to.
    Entry& e = *entry;
    mEntries.push_back(std::move(entry));
    bool running;
    {
        BusyScope busy(mBusy);
        running = Advance(e);
    }
    if (!running) End(e);
    // Read before Compact, which may free the entry. Ids begin at 1, so 0 matches no entry.
    RoutineHandle handle{running && !e.ended ? e.id : 0};
    if (mBusy == 0) Compact();
    return handle;
}

bool RoutineScheduler::Advance(Entry& e) {
    while (!e.ended && !e.stack.empty()) {
        // This copy keeps the routine alive through its own step and after it has been popped from
        // the stack.
        std::shared_ptr<Routine> current = e.stack.back();
        bool running = false;
        try {
            running = current->Step();
        } catch (const std::exception& ex) {
            // A failure ends only the routine that threw. The one waiting on it resumes as if the
            // nested one had finished.
            Log::Write(LogType::Exception, "Routine '" + e.name + "' failed: " + ex.what());
            running = false;
        }
        if (e.ended) return false;
        if (!running) {
            // This routine is over; the one that waited on it goes on at once.
            e.stack.pop_back();
            continue;
        }
        if (auto* child = std::get_if<std::shared_ptr<Routine>>(&current->Yielded())) {
            std::shared_ptr<Routine> nested = std::move(*child);
            // The yield is reset so that the same child is not taken twice. A null or invalid
            // child is not pushed, and the parent goes on at once.
            current->Yielded() = Yield();
            if (nested && nested->Valid()) e.stack.push_back(std::move(nested));
            continue;
        }
        e.waitFrame = mFrame;
        // The stamp orders this wait against the passes. If a pass took 5 and the routine waits
        // with 6, then 6 < 5 fails in that pass; the next one takes at least 7 and resumes it.
        e.waitSequence = ++mSequence;
        const Yield& y = current->Yielded();
        if (auto* s = std::get_if<WaitForSeconds>(&y))
            e.until = Time::timeAsDouble() + s->seconds;
        else if (auto* r = std::get_if<WaitForSecondsRealtime>(&y))
            e.until = Time::realtimeSinceStartupAsDouble() + r->seconds;
        return true;
    }
    return false;
}

bool RoutineScheduler::Ready(Entry& e, Pass pass, std::uint64_t passSequence) {
    const Yield& y = e.stack.back()->Yielded();
    bool laterFrame = mFrame > e.waitFrame;
    switch (pass) {
    case Pass::FixedStep:
        return std::holds_alternative<WaitForFixedStep>(y) && e.waitSequence < passSequence;
    case Pass::EndOfFrame:
        return std::holds_alternative<WaitForEndOfFrame>(y) && e.waitSequence < passSequence;
    case Pass::Frame:
        break;
    }
    // A wait begun in frame 3 is over in frame 4 at the earliest, even one for zero seconds.
    if (!laterFrame) return false;
    if (std::holds_alternative<std::monostate>(y) || std::holds_alternative<WaitForNextFrame>(y)) return true;
    // Frame times are sums of fractions: allow for their rounding.
    constexpr double kSlack = 1e-7;
    // Ten steps of 0.1 add up to slightly less than 1.0, and without the slack a one-second wait
    // would take an extra frame.
    if (std::holds_alternative<WaitForSeconds>(y)) return Time::timeAsDouble() + kSlack >= e.until;
    if (std::holds_alternative<WaitForSecondsRealtime>(y))
        return Time::realtimeSinceStartupAsDouble() + kSlack >= e.until;
    try {
        // An empty condition counts as fulfilled, here and for WaitWhile, so it delays the routine
        // by one frame only.
        if (auto* u = std::get_if<WaitUntil>(&y)) return !u->condition || u->condition();
        if (auto* w = std::get_if<WaitWhile>(&y)) return !w->condition || !w->condition();
    } catch (const std::exception& ex) {
        Log::Write(LogType::Exception, "Routine '" + e.name + "' failed in its wait condition: " + ex.what());
        End(e);
    }
    return false;
}

void RoutineScheduler::RunPass(Pass pass) {
    BusyScope busy(mBusy);
    std::uint64_t passSequence = ++mSequence;
    // Routines started during the pass are appended; their stamps keep them waiting.
    for (std::size_t i = 0; i < mEntries.size(); ++i) {
        Entry& e = *mEntries[i];
        if (e.ended) continue;
        Component* host = e.host.Get();
        if (!host || !host->isActiveAndEnabled()) {
            // A routine does not pause with its host: once the host is gone or inactive at a pass,
            // it ends for good.
            End(e);
            continue;
        }
        // The wait condition is foreign code and may have stopped this very routine, hence the
        // second look at ended.
        if (!Ready(e, pass, passSequence) || e.ended) continue;
        if (!Advance(e)) End(e);
    }
}

void RoutineScheduler::ResumeFixedStep() {
    RunPass(Pass::FixedStep);
    if (mBusy == 0) Compact();
}

void RoutineScheduler::ResumeFrame() {
    RunPass(Pass::Frame);
    if (mBusy == 0) Compact();
}

void RoutineScheduler::ResumeEndOfFrame() {
    RunPass(Pass::EndOfFrame);
    if (mBusy == 0) Compact();
}

void RoutineScheduler::End(Entry& e) { e.ended = true; }

void RoutineScheduler::Stop(RoutineHandle handle) {
    for (auto& e : mEntries)
        if (e->id == handle.id) End(*e);
    if (mBusy == 0) Compact();
}

void RoutineScheduler::StopByName(const Component* host, std::string_view name) {
    for (auto& e : mEntries)
        if (e->name == name && e->host.Get() == host) End(*e);
    if (mBusy == 0) Compact();
}

void RoutineScheduler::StopHost(const Component* host) {
    for (auto& e : mEntries)
        if (e->host.Get() == host) End(*e);
    if (mBusy == 0) Compact();
}

void RoutineScheduler::Clear() {
    for (auto& e : mEntries) End(*e);
    if (mBusy == 0) Compact();
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    for (auto& e : mEntries)
        if (e->id == handle.id) return !e->ended;
    return false;
}

std::size_t RoutineScheduler::runningCount() const {
    return static_cast<std::size_t>(
        std::count_if(mEntries.begin(), mEntries.end(), [](const auto& e) { return !e->ended; }));
}

void RoutineScheduler::Compact() {
    // Destroying a routine runs the destructors of its locals, which may stop other
    // routines: take the ended ones out first, then let them go.
    std::vector<std::unique_ptr<Entry>> ended;
    auto keep = std::stable_partition(mEntries.begin(), mEntries.end(), [](const auto& e) { return !e->ended; });
    for (auto it = keep; it != mEntries.end(); ++it) ended.push_back(std::move(*it));
    mEntries.erase(keep, mEntries.end());
    // Stops made by those destructors must not start another Compact; entries they end stay in the
    // list, marked, until a later one.
    BusyScope busy(mBusy);
    ended.clear();
}

}  // namespace engine
