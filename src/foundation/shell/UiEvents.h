// The program-to-script event bus, seen from the program's side.
//
// Program code raises a named UI event ("ZANDOR_GAMEQUIT", "ZANDOR_FLUSH_EEA",
// "ADMOB_REWARD_GET", ...) with its arguments through UiEvents::CallOnEvent. The UI root
// (M5UI2DParent) installs itself as the sink once it exists and delivers each event by name
// to the script frames registered for it; until a sink is installed, events are dropped.
//
//   UiEvents::CallOnEvent("ZANDOR_FLUSH_EEA");          // no arguments
//   UiEvents::CallOnEvent("ZANDOR_ADD_COINS", 25, "x"); // numbers, truth values, texts
//
// The sink gets the name and the arguments as FormatArgs; the span is valid only during the
// call. The sink is taken by value before each delivery, so a sink may replace or remove
// itself (or raise further events) while it runs. Exceptions the sink throws pass to the
// caller of CallOnEvent; the UI root's own delivery protects every script call and does not
// throw.
//
// Main thread only.
#pragma once

#include <array>
#include <functional>
#include <span>
#include <string_view>
#include <utility>

#include "foundation/log/FormatArg.h"

class UiEvents {
public:
    using Args = std::span<const FormatArg>;
    using Sink = std::function<void(std::string_view name, Args args)>;

    // Installs the receiver of every event; an empty function removes it (events dropped).
    static void SetSink(Sink sink);
    static bool HasSink();

    // Raises one event with an argument array already built.
    static void Raise(std::string_view name, Args args);

    // Raises one event with plain values as its arguments.
    template <class... A>
    static void CallOnEvent(std::string_view name, A&&... args) {
        if constexpr (sizeof...(A) == 0) {
            Raise(name, {});
        } else {
            const std::array<FormatArg, sizeof...(A)> list{FormatArg(std::forward<A>(args))...};
            Raise(name, list);
        }
    }
};
