// A script table kept for one scene object: scripts get it through the Tarvel module
// (_Internal_GetTimerQueue, which adds the component when the object has none) and keep
// their per-object timers in it. When the component is destroyed, the table's element 1,
// when it is not nil, is called once with the table as its only argument, so the script
// can stop what it started for the object.
//
// No call is made while the application quits or once the add-ons are unloaded, nor when
// there is no script state (or the table belongs to a state that is gone). Errors of the
// call are logged by the protected call; the stack is restored either way and nothing is
// thrown.
//
// Main thread only.
#pragma once

#include <memory>

#include "engine/Component.h"
#include "script/LuaRgsTableX.h"

namespace DovaZur {

class LuaTimerQueue : public engine::Component {
public:
    // Made as a new empty table of the current state (none when there is no state).
    LuaTimerQueue();
    ~LuaTimerQueue() override;

    // The destruction call on a table handle: takes the handle (the field becomes none) and
    // calls element 1 of the table with the table; nothing for none.
    static void DestroyData(std::shared_ptr<LuaRgsTableX>& tb);

    std::shared_ptr<LuaRgsTableX> table;

protected:
    void OnDestroy() override;
};

}  // namespace DovaZur
