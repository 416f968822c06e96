// The clocks the game reads. All of them come from one clock source: the virtual clock in
// headless runs (each frame advances it by 1 / target frame rate from a settable start
// time), or the real clocks when frames are paced in real time.
#pragma once

#include <cstdint>

namespace engine {

class Time {
public:
    // Scaled seconds of this frame (the fixed step inside fixed-step callbacks).
    static float deltaTime();
    static float unscaledDeltaTime();
    // Scaled frame time without the jitter of single frames: on the virtual clock the frame
    // step (1 / target frame rate, capped by maximumDeltaTime), on the real clocks a running
    // average of the frame times. 0 before the first frame.
    static float smoothDeltaTime();
    // Scaled and unscaled seconds since the first frame.
    static float time();
    static float unscaledTime();
    static double timeAsDouble();
    static double unscaledTimeAsDouble();
    // Seconds since start-up on the clock source, whatever the time scale.
    static float realtimeSinceStartup();
    static double realtimeSinceStartupAsDouble();
    // Frames begun so far; 0 during the first frame.
    static int frameCount();
    static float timeScale();
    static void SetTimeScale(float scale);
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    // Scaled time at the current fixed step.
    static float fixedTime();
    static bool inFixedTimeStep();
    // Longest scaled frame that fixed steps catch up on (default 1/3 s).
    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);

    // The system millisecond tick counter; it wraps like a 32-bit counter.
    static std::int32_t SystemTickCount();
    // Milliseconds from `then` to `now` on such a wrapping counter.
    static constexpr std::int32_t TickElapsed(std::int32_t now, std::int32_t then) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(now) - static_cast<std::uint32_t>(then));
    }
    // Wall clock: milliseconds since the Unix epoch (UTC).
    static std::int64_t WallClockMilliseconds();
    static double WallClockSeconds() { return static_cast<double>(WallClockMilliseconds()) / 1000.0; }
    // Local clock in 100-nanosecond ticks (for per-second statistics).
    static std::int64_t LocalTicks100ns();

private:
    friend class Runtime;
    friend class Clock;
    struct State {
        double deltaTime = 0;
        double unscaledDeltaTime = 0;
        double smoothDeltaTime = 0;
        double time = 0;
        double unscaledTime = 0;
        double fixedTime = 0;
        double fixedDeltaTime = 0.02;
        double maximumDeltaTime = 1.0 / 3.0;
        double timeScale = 1;
        int frameCount = 0;
        bool inFixedStep = false;
    };
    static State& state();
};

// The clock source behind Time: virtual (deterministic) or real.
class Clock {
public:
    // Virtual clock starting at `startUnixMilliseconds`; it moves only by Advance.
    static void UseVirtual(std::int64_t startUnixMilliseconds);
    // Real clocks: steady time for intervals, the system clock for wall time.
    static void UseReal();
    static bool IsVirtual();
    // Moves the virtual clock on; ignored on the real clock.
    static void Advance(std::int64_t nanoseconds);
    // Nanoseconds since the clock was chosen.
    static std::int64_t ElapsedNanoseconds();
    static std::int64_t StartUnixMilliseconds();
};

}  // namespace engine
