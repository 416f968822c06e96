// Wait objects of the script-driven routines: a routine that is handed one waits, frame by
// frame, until it is done.
#pragma once

#include <cstdint>

namespace DovaZur {

class YieldObject {
public:
    virtual ~YieldObject() = default;
    virtual bool isDone() const = 0;
};

// Done once the application's tick count (milliseconds since start) reaches `tick`.
class YOWaitSeconds : public YieldObject {
public:
    // Ends `seconds` from now (milliseconds truncated toward zero).
    explicit YOWaitSeconds(float seconds);

    bool isDone() const override;

    std::int32_t tick = 0;
};

}  // namespace DovaZur
