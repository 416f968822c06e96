#include "script/GlobalTimer.h"

#include <utility>

#include "foundation/TinyPerf.h"
#include "foundation/log/FWDebugUtil.h"
#include "script/LuaRgsHelper.h"
#include "script/LuaToAddonMgr.h"

namespace DovaZur {

namespace {

// The counters wrap like the 32-bit counters they are, instead of overflowing.
void Advance(std::int32_t& counter) {
    counter = static_cast<std::int32_t>(static_cast<std::uint32_t>(counter) + 1u);
}

}  // namespace

// ---- the action queue ----

void GlobalTimer::ActionQueue::Enqueue(Action action) {
    std::lock_guard<std::mutex> lock(mLock);
    mItems.push_back(std::move(action));
}

bool GlobalTimer::ActionQueue::TryDequeue(Action& out) {
    std::lock_guard<std::mutex> lock(mLock);
    if (mHead == mItems.size()) return false;
    out = std::move(mItems[mHead]);
    mItems[mHead] = nullptr;
    if (++mHead == mItems.size()) {
        mItems.clear();
        mHead = 0;
    }
    return true;
}

std::size_t GlobalTimer::ActionQueue::Count() const {
    std::lock_guard<std::mutex> lock(mLock);
    return mItems.size() - mHead;
}

void GlobalTimer::ActionQueue::Clear() {
    std::lock_guard<std::mutex> lock(mLock);
    mItems.clear();
    mHead = 0;
}

// ---- the driver ----

GlobalTimer::GlobalTimer() {
    timerUpdaters.reserve(8);
    instance = this;
}

GlobalTimer::~GlobalTimer() { Release(); }

void GlobalTimer::OnDestroy() { Release(); }

void GlobalTimer::Release() {
    if (instance == this) instance = nullptr;
}

void GlobalTimer::CreateTimer(std::shared_ptr<vorn::LuaFunction> fn, std::string name, TimerType type) {
    Advance(timerTickerSeed);
    timerUpdaters.push_back(LuaRgsTimer{type, timerTickerSeed, std::move(name), std::move(fn)});
}

void GlobalTimer::Unload() {
    if (!instance) return;
    // Moved out first: releasing the handles must not meet a list being cleared.
    std::vector<LuaRgsTimer> dropped = std::move(instance->timerUpdaters);
    instance->timerUpdaters.clear();
    instance->unloaded = true;
    for (LuaRgsTimer& timer : dropped)
        if (timer.update) timer.update->Dispose();
}

void GlobalTimer::TickUpdater(TimerType updaterType) {
    // A timer function may destroy the driver itself: nothing of it is touched afterwards.
    const engine::Ref<GlobalTimer> alive(this);
    for (std::size_t i = timerUpdaters.size(); i-- > 0;) {
        // A timer function may have unloaded the driver: the list is then shorter.
        if (i >= timerUpdaters.size() || unloaded) return;
        if (timerUpdaters[i].type != updaterType) continue;
        // Held for the call: the function may grow or clear the list meanwhile.
        const std::shared_ptr<vorn::LuaFunction> update = timerUpdaters[i].update;
        bool keep = LuaRgsHelper::RCall<bool>(update);
        if (!alive) return;
        if (keep) continue;
        if (i >= timerUpdaters.size() || unloaded) return;
        timerUpdaters.erase(timerUpdaters.begin() + static_cast<std::ptrdiff_t>(i));
        if (update) update->Dispose();
    }
}

void GlobalTimer::UpdateQueue() {
    for (;;) {
        ActionQueue::Action action;
        if (!queue.TryDequeue(action)) return;
        if (action) action();
    }
}

bool GlobalTimer::BeginTick(std::int32_t& counter) {
    if (unloaded) return false;
    Advance(counter);
    return LuaToAddonMgr::mScriptMgr != nullptr;
}

// Each engine callback holds a liveness token across the script work: a timer (or the
// runtime's own update) may destroy the driver, which then stops touching itself.
void GlobalTimer::Update() {
    if (!BeginTick(tickUpdate)) return;
    const engine::Ref<GlobalTimer> alive(this);
    LuaToAddonMgr::mScriptMgr->Update();
    if (!alive) return;
    TickUpdater(TimerType::Update);
    if (alive && !unloaded) UpdateQueue();
}

void GlobalTimer::LateUpdate() {
    if (!BeginTick(tickLateUpdate)) return;
    const engine::Ref<GlobalTimer> alive(this);
    LuaToAddonMgr::mScriptMgr->LateUpdate();
    if (!alive) return;
    TickUpdater(TimerType::LateUpdate);
    if (alive) CheckCollector();
}

void GlobalTimer::FixedUpdate() {
    if (!BeginTick(tickFixedUpdate)) return;
    const engine::Ref<GlobalTimer> alive(this);
    LuaToAddonMgr::mScriptMgr->FixedUpdate();
    if (!alive) return;
    TickUpdater(TimerType::FixedUpdate);
}

void GlobalTimer::CheckCollector() {
    using Weak = LuaToAddonMgr::Weak::TypeRecord_Weak;
    if (Weak::weakPush <= luaGCTrigger) return;
    lua_State* L = LuaToAddonMgr::m_L;
    if (!L) return;
    if (!luaGCLogEnable) {
        if (lua_gc(L, LUA_GCSTEP, luaGCStep) == 1) Weak::weakPush = 0;
        return;
    }
    const vorn::ObjectTable* table = LuaToAddonMgr::mTranslator;
    const std::int64_t before = table ? static_cast<std::int64_t>(table->Count()) : 0;
    {
        Plumo::TinyPerf perf("Weak force GC", true);
        if (lua_gc(L, LUA_GCSTEP, luaGCStep) == 1) Weak::weakPush = 0;
    }
    const std::int64_t after = table ? static_cast<std::int64_t>(table->Count()) : 0;
    FWDebugUtil::Log("Weak force GC diff : {0}/{1}", before - after, after);
}

}  // namespace DovaZur
