// One slot of the endless pager (M3UIScrollEndless): a component bound to a script add-on
// like any LuaToVariables component, which draws the item whose index the slot holds.
//
// When created it binds its add-on and builds its self table (Init), then calls the add-on's
// OnLoad(self). The pager gives it item indexes (`gid`) and the nearest flag; the add-on
// hears of them one late frame later, at most once a frame however often they changed:
//   1. a pending index change: the flag is cleared and OnScrollChanged(self) is called; an
//      add-on without that function (or a slot without an add-on) ends the step here, so a
//      pending nearest change waits for the next late frame;
//   2. a pending nearest change: the flag is cleared and, when the slot is now the nearest,
//      OnScrollNearest(self) is called (a slot that stops being the nearest is not told).
// Both calls are protected (a script error is logged). Only active slots take the step, so
// changes made while a slot is hidden are told once it is shown again. A slot destroyed by
// its own OnScrollChanged is not touched afterwards.
//
// Template type "ScrollSurface", with the fields of LuaToVariables.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "scriptapi/LuaToVariables.h"

class ScrollSurface : public LuaToVariables {
public:
    static constexpr const char* kTypeName = "ScrollSurface";

    static void Register();

    // The item index; setting it marks a change when it differs from the index the add-on
    // last heard of, so a return to that index within a frame clears the pending change.
    std::int32_t gid() const { return index; }
    void SetGid(std::int32_t value);
    bool GetIsNearest() const { return mIsNearest; }
    // Likewise: a change is marked when the flag differs from the one last told, so becoming
    // not nearest and nearest again within a frame announces nothing.
    void SetIsNearest(bool value);

    // Marks the index as changed, so that the add-on hears OnScrollChanged again.
    void ResetItem() { changed = true; }
    // Clears a pending index change (the pager's first indexes are not announced).
    void WaitForCompletion() {
        changed = false;
        mToldIndex = index;
    }

    // The late-frame step (LateUpdate runs it on active slots).
    void Notify();

    std::int32_t index = 0;
    bool mIsNearest = false;
    bool changed = false;
    bool nearestChanged = false;

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    // What the add-on last heard of (or what stood when a change was let go untold).
    std::int32_t mToldIndex = 0;
    bool mToldNearest = false;

    // The add-on's function named by the interned reference, called with the self table;
    // false when it has none (or the slot is unbound).
    bool CallSlotFunction(std::int32_t ref_name);
};
