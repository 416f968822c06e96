// A timing scope: made at the start of a step with a name, ended at its close, it logs
// "Perf [<name>] : <ms>ms(<us>us,<ns>ns)" through FWDebugUtil::Log, each number the whole
// span in its unit. The line is logged once, on Dispose or on destruction, whichever
// comes first; a disabled scope logs nothing.
//
// The timer is the engine's clock source (engine::Clock): nanoseconds of the real steady
// clock, or of the virtual clock in headless runs, so that a headless run's log stays the
// same from run to run. GetTick may be read on any thread; Dispose is main-thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Plumo {

class TinyPerf {
public:
    // Timer ticks per second, and nanoseconds per tick (1e9 / freq).
    static constexpr std::int64_t freq = 1000000000;
    static constexpr double cpu_factor = 1e9 / static_cast<double>(freq);

    TinyPerf(std::string_view name, bool enable);
    // The name is prefix followed by name.
    TinyPerf(std::string_view prefix, std::string_view name, bool enable);
    // Guards against a second text silently taken as the enable flag.
    TinyPerf(std::string_view name, const char* enable) = delete;
    ~TinyPerf();
    TinyPerf(TinyPerf&& other) noexcept;
    TinyPerf(const TinyPerf&) = delete;
    TinyPerf& operator=(const TinyPerf&) = delete;
    TinyPerf& operator=(TinyPerf&&) = delete;

    // Logs the line (once); nothing for a disabled or already ended scope.
    void Dispose();

    bool enabled() const { return mEnabled; }

    // The current tick of the timer.
    static std::int64_t GetTick();
    // The time text of a span of timer ticks: "1ms(1234us,1234567ns)".
    static std::string FillTick(std::int64_t ticks);

private:
    std::string m_name;
    std::int64_t m_tick = 0;
    bool mEnabled = false;
};

}  // namespace Plumo
