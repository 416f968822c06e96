#include "scriptapi/YieldObject.h"

#include <cmath>
#include <limits>

#include "script/LuaToAddonMgr.h"

namespace DovaZur {

namespace {

// seconds × 1000 toward zero, kept inside the 32-bit range (NaN gives 0).
std::int32_t Milliseconds(float seconds) {
    double ms = std::trunc(static_cast<double>(seconds) * 1000.0);
    if (std::isnan(ms)) return 0;
    if (ms >= std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (ms <= std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(ms);
}

}  // namespace

YOWaitSeconds::YOWaitSeconds(float seconds) {
    // The tick counter wraps like a 32-bit counter; so does the sum.
    tick = static_cast<std::int32_t>(static_cast<std::uint32_t>(LuaToAddonMgr::GetTickCount()) +
                                     static_cast<std::uint32_t>(Milliseconds(seconds)));
}

bool YOWaitSeconds::isDone() const { return LuaToAddonMgr::GetTickCount() >= tick; }

}  // namespace DovaZur
