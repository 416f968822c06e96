// The script driver: one component on the root object that gives scripts their time.
// Every frame, late frame and fixed step it lets the script runtime do its own per-frame
// work, then runs the script timers of that kind; every frame it also drains the
// main-thread action queue; every late frame it pushes the script collector one step while
// more than luaGCTrigger weak object pushes have happened since the last finished cycle.
//
// Timers: a timer's function is called with no arguments once per pass of its kind; a true
// result (by Lua truth) keeps it, anything else (nil, false, nothing, a script error, which
// the protected call logs) ends it and releases its function. A pass walks from the newest
// timer to the oldest, by index, re-reading the list's size after every call: a timer
// created during a pass is appended and first runs in the next pass of its kind, and a
// timer function that unloads the driver ends the walk. A timer function may also destroy
// the driver (its component, or its object): the driver then ends the walk and the rest of
// its callback without touching itself again.
//
// Unload stops the live driver for good: its timers are dropped without further calls, and
// from then on no timer, runtime update or queued action runs and the counters stay where
// they are. Without the runtime's manager the counters advance and nothing else runs.
//
// Scripts create timers and tune the collector through the Tarvel module
// (_Internal_CreateTimer, LuaGcSet, GetUpdateTickCount). Main thread only, except the
// action queue, which is guarded by its own lock: a producer posts through Post (or the
// queue's Enqueue); actions run on the main thread, outside the lock. An exception from an
// action ends the drain for the frame (the remaining actions stay queued) and reaches the
// engine's per-component catch.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "platform/ScriptHandles.h"

namespace DovaZur {

class GlobalTimer : public engine::Component {
public:
    enum class TimerType : std::int32_t { Update = 0, LateUpdate = 1, FixedUpdate = 2 };

    struct LuaRgsTimer {
        TimerType type = TimerType::Update;
        std::int32_t id = 0;
        std::string name;
        std::shared_ptr<vorn::LuaFunction> update;
    };

    // A first-in first-out queue of actions that is its own lock: every operation takes it.
    class ActionQueue {
    public:
        using Action = std::function<void()>;
        // Room for this many actions is made up front; the queue grows past it.
        static constexpr std::size_t kInitialRoom = 10;

        ActionQueue() { mItems.reserve(kInitialRoom); }
        void Enqueue(Action action);
        // Takes the oldest action; false when the queue is empty.
        bool TryDequeue(Action& out);
        std::size_t Count() const;
        void Clear();

    private:
        mutable std::mutex mLock;
        std::vector<Action> mItems;
        std::size_t mHead = 0;
    };

    // The live driver: set when a driver is created, cleared when it is destroyed (only
    // when it is still the live one).
    static inline GlobalTimer* instance = nullptr;

    // Main-thread actions, drained every frame by the live driver.
    static inline ActionQueue queue;
    static void Post(std::function<void()> action) { queue.Enqueue(std::move(action)); }

    GlobalTimer();
    ~GlobalTimer() override;

    std::vector<LuaRgsTimer> timerUpdaters;
    std::int32_t timerTickerSeed = 0;
    std::int32_t tickUpdate = 0;
    std::int32_t tickLateUpdate = 0;
    std::int32_t tickFixedUpdate = 0;
    std::int32_t luaGCTrigger = 1000;
    std::int32_t luaGCStep = 64;
    bool unloaded = false;
    bool luaGCLogEnable = false;

    // Appends a timer with the next id (the seed becomes that id).
    void CreateTimer(std::shared_ptr<vorn::LuaFunction> fn, std::string name, TimerType type);
    // Stops the live driver for good, when there is one.
    static void Unload();
    // Runs the timers of one kind, newest first.
    void TickUpdater(TimerType updaterType);
    // Drains the action queue, actions queued meanwhile included.
    void UpdateQueue();

protected:
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    // The start of every engine callback: nothing once unloaded; otherwise the counter
    // advances, and the rest runs only when the runtime's manager exists.
    bool BeginTick(std::int32_t& counter);
    // One collector step of luaGCStep when more than luaGCTrigger weak pushes happened; a
    // finished cycle sets the count back to 0.
    void CheckCollector();
    void Release();
};

}  // namespace DovaZur
