#include "script/GlobalTimer.h"

namespace DovaZur {

// Stand-in bodies: the driver's behaviour comes with its own change.
void GlobalTimer::Post(std::function<void()> action) {
    std::lock_guard<std::mutex> lock(queueLock);
    queue.push_back(std::move(action));
}
void GlobalTimer::CreateTimer(std::shared_ptr<vorn::LuaFunction> fn, std::string name, TimerType type) {
    timerUpdaters.push_back(LuaRgsTimer{type, ++timerTickerSeed, std::move(name), std::move(fn)});
}
void GlobalTimer::Unload() {}
void GlobalTimer::TickUpdater(TimerType) {}
void GlobalTimer::UpdateQueue() {}
void GlobalTimer::Awake() { instance = this; }
void GlobalTimer::Update() {}
void GlobalTimer::LateUpdate() {}
void GlobalTimer::FixedUpdate() {}
void GlobalTimer::OnDestroy() {
    if (instance == this) instance = nullptr;
}

}  // namespace DovaZur
