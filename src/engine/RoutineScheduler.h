// Runs the routines of every component at their points in the frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {

class Component;

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the first step at once; returns none when the routine ended in that step.
    RoutineHandle Start(Component* host, Routine routine, std::string name);
    void Stop(RoutineHandle handle);
    void StopByName(const Component* host, std::string_view name);
    void StopHost(const Component* host);
    void Clear();

    bool IsRunning(RoutineHandle handle) const;
    std::size_t runningCount() const;

    // The frame loop tells which frame has begun; before the first one it is -1.
    void BeginFrame(int frame) { mFrame = frame; }

    // The points of the frame at which waiting routines go on.
    void ResumeFixedStep();
    void ResumeFrame();  // next-frame, timed and condition waits
    void ResumeEndOfFrame();

private:
    enum class Pass { FixedStep, Frame, EndOfFrame };
    struct Entry {
        std::uint64_t id = 0;
        std::string name;
        Ref<Component> host;
        // The routine and the nested routines it waits on; the last one runs.
        std::vector<std::shared_ptr<Routine>> stack;
        bool ended = false;
        int waitFrame = 0;
        std::uint64_t waitSequence = 0;
        double until = 0;
    };

    bool Advance(Entry& entry);
    bool Ready(Entry& entry, Pass pass, std::uint64_t passSequence);
    void RunPass(Pass pass);
    void End(Entry& entry);
    void Compact();

    std::vector<std::unique_ptr<Entry>> mEntries;
    std::uint64_t mNextId = 1;
    std::uint64_t mSequence = 0;
    int mFrame = -1;
    int mBusy = 0;  // inside a pass or a step: ended entries are removed afterwards
};

}  // namespace engine
