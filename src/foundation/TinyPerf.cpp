/*
 * Measures the time from construction to Dispose and logs it as one line. The constructors read
 * the start tick after building the name, so that copying is not counted. mEnabled also marks a
 * scope as still open: Dispose clears it and a move takes it from the source, so one span is not
 * logged twice.
 */
#include "foundation/TinyPerf.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "foundation/log/FWDebugUtil.h"
#include "engine/Time.h"

namespace Plumo {

namespace {

// Appends the decimal of value: digits least significant first, then reversed in place.
void FillInt(std::string& out, std::int64_t value) {
    // Negating as unsigned gives the right magnitude even for INT64_MIN, which has no positive
    // counterpart in 64 signed bits.
    std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    if (value < 0) out += '-';
    const std::size_t first = out.size();
    // The body runs at least once, so 0 is written as "0".
    do {
        out += static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    std::reverse(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
}

void AppendTick(std::string& out, std::int64_t ticks) {
    // Truncated to a 64-bit integer (held inside its range).
    const double scaled = static_cast<double>(ticks) * TinyPerf::cpu_factor;
    // Converting a double outside the 64-bit range is undefined, so the ends are held before the
    // cast.
    const std::int64_t ns = scaled >= 9.2e18    ? INT64_MAX
                            : scaled <= -9.2e18 ? INT64_MIN
                                                : static_cast<std::int64_t>(scaled);
    FillInt(out, ns / 1000000);
    out += "ms(";
    FillInt(out, ns / 1000);
    out += "us,";
    FillInt(out, ns);
    out += "ns)";
}

}  // namespace

TinyPerf::TinyPerf(std::string_view name, bool enable) : mEnabled(enable) {
    if (enable) {
        m_name = name;
        m_tick = GetTick();
    }
}

TinyPerf::TinyPerf(std::string_view prefix, std::string_view name, bool enable) : mEnabled(enable) {
    if (enable) {
        m_name.reserve(prefix.size() + name.size());
        m_name += prefix;
        m_name += name;
        m_tick = GetTick();
    }
}

TinyPerf::TinyPerf(TinyPerf&& other) noexcept
    : m_name(std::move(other.m_name)), m_tick(other.m_tick), mEnabled(std::exchange(other.mEnabled, false)) {}

TinyPerf::~TinyPerf() {
    try {
        Dispose();
    } catch (const std::exception&) {
        // Logging failed; a destructor has nowhere to report that.
    }
}

void TinyPerf::Dispose() {
    if (!mEnabled) return;
    // Cleared before the logging, so if that throws, the destructor does not try again.
    mEnabled = false;
    // Read before the text is built, which keeps the formatting out of the span.
    const std::int64_t elapsed = GetTick() - m_tick;
    std::string line;
    line.reserve(m_name.size() + 64);
    line += "Perf [";
    line += m_name;
    line += "] : ";
    AppendTick(line, elapsed);
    FWDebugUtil::Log(line);
}

std::int64_t TinyPerf::GetTick() { return engine::Clock::ElapsedNanoseconds(); }

std::string TinyPerf::FillTick(std::int64_t ticks) {
    std::string text;
    AppendTick(text, ticks);
    return text;
}

}  // namespace Plumo
