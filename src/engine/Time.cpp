/*
 * Serves frame times from one shared state and clock readings from a second, each a static built
 * on first use. Time's frame getters read stored doubles and narrow them to float on the way out;
 * inside a fixed step, delta and time switch to the fixed values. Clock holds the choice of
 * source: a counter moved by Advance, or the steady clock measured from a saved start. The tick,
 * wall and local readings branch on that same choice, so readings taken before and after a switch
 * of clock do not compare.
 */
#include "engine/Time.h"

#include <chrono>

namespace engine {

namespace {

// Before UseVirtual or UseReal is called, the clock is virtual and stands still at zero elapsed.
struct ClockState {
    bool isVirtual = true;
    std::int64_t startUnixMs = 1767225600000LL;
    std::int64_t virtualElapsedNs = 0;
    std::chrono::steady_clock::time_point realStart = std::chrono::steady_clock::now();
};

ClockState& clock() {
    static ClockState c;
    return c;
}

}  // namespace

Time::State& Time::state() {
    static State s;
    return s;
}

float Time::deltaTime() {
    const State& s = state();
    return static_cast<float>(s.inFixedStep ? s.fixedDeltaTime : s.deltaTime);
}
float Time::smoothDeltaTime() { return static_cast<float>(state().smoothDeltaTime); }
float Time::unscaledDeltaTime() { return static_cast<float>(state().unscaledDeltaTime); }
float Time::time() {
    const State& s = state();
    return static_cast<float>(s.inFixedStep ? s.fixedTime : s.time);
}
float Time::unscaledTime() { return static_cast<float>(state().unscaledTime); }
// Large times need the double: past 65536 s a float moves in steps of about 0.008 s, near half a
// 60 Hz frame.
double Time::timeAsDouble() {
    const State& s = state();
    return s.inFixedStep ? s.fixedTime : s.time;
}
double Time::unscaledTimeAsDouble() { return state().unscaledTime; }
float Time::realtimeSinceStartup() { return static_cast<float>(realtimeSinceStartupAsDouble()); }
double Time::realtimeSinceStartupAsDouble() { return static_cast<double>(Clock::ElapsedNanoseconds()) / 1e9; }
int Time::frameCount() { return state().frameCount; }
float Time::timeScale() { return static_cast<float>(state().timeScale); }
void Time::SetTimeScale(float scale) { state().timeScale = scale < 0 ? 0 : scale; }
float Time::fixedDeltaTime() { return static_cast<float>(state().fixedDeltaTime); }
void Time::SetFixedDeltaTime(float seconds) {
    // Zero, negative and NaN all fail this test and leave the old step in place.
    if (seconds > 0) state().fixedDeltaTime = seconds;
}
float Time::fixedTime() { return static_cast<float>(state().fixedTime); }
bool Time::inFixedTimeStep() { return state().inFixedStep; }
float Time::maximumDeltaTime() { return static_cast<float>(state().maximumDeltaTime); }
void Time::SetMaximumDeltaTime(float seconds) {
    if (seconds > 0) state().maximumDeltaTime = seconds;
}

std::int32_t Time::SystemTickCount() {
    // Milliseconds of the clock source, wrapping as a 32-bit counter does.
    std::int64_t ms = Clock::IsVirtual()
                          ? clock().startUnixMs + Clock::ElapsedNanoseconds() / 1000000
                          : std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now().time_since_epoch())
                                .count();
    // Going through unsigned keeps the low 32 bits: 2147483648 ms reads as -2147483648.
    // TickElapsed subtracts in unsigned too, so differences hold across the wrap.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms)));
}

std::int64_t Time::WallClockMilliseconds() {
    if (Clock::IsVirtual()) return clock().startUnixMs + Clock::ElapsedNanoseconds() / 1000000;
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::int64_t Time::LocalTicks100ns() {
    // A millisecond is 10000 ticks: a start of 5 ms plus 250 ns gives 50002. The real branch
    // counts from the steady clock's own epoch, so there only differences between readings mean
    // anything.
    if (Clock::IsVirtual()) return clock().startUnixMs * 10000 + Clock::ElapsedNanoseconds() / 100;
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
               .count() /
           100;
}

void Clock::UseVirtual(std::int64_t startUnixMilliseconds) {
    ClockState& c = clock();
    c.isVirtual = true;
    c.startUnixMs = startUnixMilliseconds;
    // Elapsed time returns to zero, so a call in mid-run makes every virtual reading start over.
    c.virtualElapsedNs = 0;
}

void Clock::UseReal() {
    ClockState& c = clock();
    c.isVirtual = false;
    // ElapsedNanoseconds measures from here on the steady clock, which changes to the system time
    // do not move.
    c.realStart = std::chrono::steady_clock::now();
    c.startUnixMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
}

bool Clock::IsVirtual() { return clock().isVirtual; }

void Clock::Advance(std::int64_t nanoseconds) {
    // Zero and negative steps are dropped, so virtual time moves back only through UseVirtual.
    if (clock().isVirtual && nanoseconds > 0) clock().virtualElapsedNs += nanoseconds;
}

std::int64_t Clock::ElapsedNanoseconds() {
    const ClockState& c = clock();
    if (c.isVirtual) return c.virtualElapsedNs;
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - c.realStart)
        .count();
}

std::int64_t Clock::StartUnixMilliseconds() { return clock().startUnixMs; }

}  // namespace engine
