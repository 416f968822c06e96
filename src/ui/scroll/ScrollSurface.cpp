/*
 * Tells a pager slot's script about index and nearest changes. The setters only compare with what
 * was last told and set flags; Notify then makes the script calls in a late frame, the index
 * first.
 */
#include "ui/scroll/ScrollSurface.h"

#include "engine/FieldTable.h"
#include "script/LuaToAddonMgr.h"

void ScrollSurface::Register() { engine::FieldTable::RegisterComponent<ScrollSurface>(kTypeName); }

void ScrollSurface::Awake() { InitThenLoad(); }

void ScrollSurface::SetGid(std::int32_t value) {
    index = value;
    // This also drops a mark left by ResetItem when value is the index last told, so ResetItem has
    // to come after SetGid.
    changed = value != mToldIndex;
}

void ScrollSurface::SetIsNearest(bool value) {
    if (value == mIsNearest) return;
    mIsNearest = value;
    nearestChanged = value != mToldNearest;
}

void ScrollSurface::LateUpdate() { Notify(); }

void ScrollSurface::Notify() {
    const engine::Ref<ScrollSurface> alive(this);
    if (changed) {
        // Cleared before the call, so that an index set by the script inside OnScrollChanged stays
        // marked for the next late frame.
        changed = false;
        mToldIndex = index;
        if (!CallSlotFunction(LuaToAddonMgr::m_ref_OnScrollChanged)) return;
        if (!alive) return;
    }
    if (nearestChanged) {
        nearestChanged = false;
        mToldNearest = mIsNearest;
        if (mIsNearest) CallSlotFunction(LuaToAddonMgr::m_ref_OnScrollNearest);
    }
}

bool ScrollSurface::CallSlotFunction(std::int32_t ref_name) {
    if (!mLuaModule || !HasSelf()) return false;
    LuaToAddonMgr::GuardStack guard = LuaToAddonMgr::MakeGuard();
    if (!LuaToAddonMgr::CallCheck(mLuaModule, ref_name)) return false;
    lua_rawgeti(LuaToAddonMgr::m_L, LUA_REGISTRYINDEX, m_ref_self);
    LuaToAddonMgr::CallFunction(1, 0);
    return true;
}
