// The script driver: one component on the root object that gives scripts their time.
// Every frame, late frame and fixed step it lets the script runtime do its own per-frame
// work, then runs the script timers of that kind; every frame it also drains the
// main-thread action queue; every late frame it pushes the script collector one step while
// more than luaGCTrigger weak object pushes have happened since the last finished cycle.
//
// Scripts create timers and tune the collector through the Tarvel module
// (_Internal_CreateTimer, LuaGcSet, GetUpdateTickCount). Main thread only, except the
// action queue, which is guarded by its own lock.
#pragma once

#include <cstdint>
#include <deque>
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

    // The live driver: set when a driver is created, cleared when it is destroyed (only
    // when it is still the live one).
    static inline GlobalTimer* instance = nullptr;

    // Main-thread actions; whoever posts takes queueLock.
    static inline std::mutex queueLock;
    static inline std::deque<std::function<void()>> queue;
    static void Post(std::function<void()> action);

    std::vector<LuaRgsTimer> timerUpdaters;
    std::int32_t timerTickerSeed = 0;
    std::int32_t tickUpdate = 0;
    std::int32_t tickLateUpdate = 0;
    std::int32_t tickFixedUpdate = 0;
    std::int32_t luaGCTrigger = 1000;
    std::int32_t luaGCStep = 64;
    bool unloaded = false;
    bool luaGCLogEnable = false;

    // Appends a timer with the next id.
    void CreateTimer(std::shared_ptr<vorn::LuaFunction> fn, std::string name, TimerType type);
    // Stops the live driver for good: its timers are dropped without further calls.
    static void Unload();
    // Runs the timers of one kind, newest first.
    void TickUpdater(TimerType updaterType);
    // Drains the action queue.
    void UpdateQueue();

protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnDestroy() override;
};

}  // namespace DovaZur
