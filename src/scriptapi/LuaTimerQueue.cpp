#include "scriptapi/LuaTimerQueue.h"

#include <exception>

#include "foundation/shell/GameGlobal.h"
#include "foundation/log/FWDebugUtil.h"
#include "script/LuaToAddonMgr.h"

namespace DovaZur {

LuaTimerQueue::LuaTimerQueue() {
    if (LuaToAddonMgr::m_L) table = std::make_shared<LuaRgsTableX>();
}

LuaTimerQueue::~LuaTimerQueue() {
    // A component destroyed without its destruction callback (one that never woke) still
    // makes the call; a call already made left no table.
    if (!table) return;
    try {
        DestroyData(table);
    } catch (const std::exception& error) {
        FWDebugUtil::LogError("LuaTimerQueue : {0}", error.what());
    }
}

void LuaTimerQueue::OnDestroy() { DestroyData(table); }

void LuaTimerQueue::DestroyData(std::shared_ptr<LuaRgsTableX>& tb) {
    if (!tb) return;
    std::shared_ptr<LuaRgsTableX> taken = std::move(tb);
    tb.reset();
    if (GameGlobal::IsAppExit || LuaToAddonMgr::IsUnload()) return;
    lua_State* L = LuaToAddonMgr::m_L;
    // Without a state, or with a table of a state that has been closed, there is no one to call.
    if (!L || !LuaToAddonMgr::mBaseState || !taken->IsAlive() || taken->State() != LuaToAddonMgr::mBaseState->L()) return;
    LuaToAddonMgr::GuardStack guard = LuaToAddonMgr::MakeGuard();
    LuaToAddonMgr::mBaseState->PushTraceback(L);
    taken->Push();
    taken->Dispose();
    taken.reset();
    lua_rawgeti(L, -1, 1);
    if (lua_isnil(L, -1)) return;
    lua_insert(L, -2);
    LuaToAddonMgr::CallFunction(1, 0);
}

}  // namespace DovaZur
