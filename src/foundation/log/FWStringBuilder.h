// The shared composite formatter: one reused builder for the main thread and one for
// other threads, each under its own lock.
//
// Composite format: literal text with items "{index[,alignment][:format]}" and "{{", "}}"
// for braces. A lone brace, an index without an argument or a '{' inside an item's format
// is a FormatException. The alignment pads with spaces to that many characters (UTF-16
// units), on the left, or on the right when negative. None formats as "", a bool as
// "True"/"False", a text as itself (its format is ignored); numbers take the standard
// formats (C, D, E, F, G, N, P, R, X with an optional precision) and custom patterns
// ("#,###", "0.00", "0%", "000", sections split by ';', quoted literals), in the
// invariant culture: see NumberFormat.h.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "foundation/log/FormatArg.h"

// A format text that does not fit its arguments, or a result past the limit.
class FormatException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FWStringBuilder {
public:
    using Args = std::span<const FormatArg>;

    static constexpr std::size_t kInitialCapacity = 512;
    static constexpr std::size_t kMaximumCapacity = 2048;  // characters (UTF-16 units)

    // Main-thread formatting. On any failure (a malformed format, too few arguments, a
    // result longer than kMaximumCapacity) the failure is logged through
    // FWDebugUtil::Exception and `format` itself is returned. Never throws.
    static std::string FormatString(std::string_view format, Args args);
    template <class... A>
    static std::string FormatString(std::string_view format, A&&... args) {
        const FormatArg list[] = {FormatArg(std::forward<A>(args))..., FormatArg()};
        return FormatString(format, Args(list, sizeof...(A)));
    }
    // The same with the second builder, for code off the main thread.
    static std::string FormatStringThread(std::string_view format, Args args);
    template <class... A>
    static std::string FormatStringThread(std::string_view format, A&&... args) {
        const FormatArg list[] = {FormatArg(std::forward<A>(args))..., FormatArg()};
        return FormatStringThread(format, Args(list, sizeof...(A)));
    }

    // "-" for a negative value, "" for 0, "+" for a positive one.
    static std::string GetSymbolString(std::int64_t value);

    // The formatter itself, appending to `out`: throws FormatException on a malformed
    // format or a missing argument. No length limit.
    static void AppendFormat(std::string& out, std::string_view format, Args args);
    // The formatter into a fresh text; throws FormatException like AppendFormat.
    static std::string Format(std::string_view format, Args args);
};
