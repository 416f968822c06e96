// The one logging facade: every subsystem writes its notes, warnings and errors here.
//
// Messages are composite format texts ("[GameAppVers]delete file path, {0}") with their
// arguments. With EnableLog off (the default) a message goes to the debug link's log
// operation, which drops it unless a link is connected; with EnableLog on it is formatted
// (only when there are arguments, so braces in a plain message stay as written) and
// written to the engine log at the matching level. A format that does not fit its
// arguments throws FormatException to the caller on the route that formats.
//
// Safe to call from any thread.
#pragma once

#include <array>
#include <atomic>
#include <exception>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "foundation/log/FormatArg.h"

enum class LOG_TYPE {
    None = 0,
    Note = 1,
    Warning = 2,
    Error = 3,
    Verbose = 4,
    VerboseWarning = 5,
    VerboseError = 6,
};

// "None", "Note", "Warning", "Error", "Verbose", "VerboseWarning", "VerboseError".
const char* LogTypeName(LOG_TYPE type);

class FWDebugUtil {
public:
    using Args = std::span<const FormatArg>;
    // Where messages go while EnableLog is off: the debug link's log operation. It gets
    // the level, the unformatted message and its arguments, and decides itself whether
    // and how to send them. No sink: the message is dropped.
    using LinkSink = std::function<void(LOG_TYPE, std::string_view, Args)>;

    static inline std::atomic<bool> EnableLog{false};

    template <class... A>
    static void Log(std::string_view msg, A&&... args) {
        Emit(LOG_TYPE::Note, msg, std::forward<A>(args)...);
    }
    template <class... A>
    static void LogNote(std::string_view msg, A&&... args) {
        Emit(LOG_TYPE::Note, msg, std::forward<A>(args)...);
    }
    template <class... A>
    static void LogWarning(std::string_view msg, A&&... args) {
        Emit(LOG_TYPE::Warning, msg, std::forward<A>(args)...);
    }
    template <class... A>
    static void LogError(std::string_view msg, A&&... args) {
        Emit(LOG_TYPE::Error, msg, std::forward<A>(args)...);
    }

    // The same with an argument array already built.
    static void Write(LOG_TYPE level, std::string_view msg, Args args);

    // An empty title: LogError with the exception's full text (its type and message) and
    // no arguments. Otherwise LogError("{0}\n{1}", title, that text).
    static void Exception(const std::exception& e, std::string_view title = {});
    // The full text of an exception: "<type>: <message>".
    static std::string ExceptionText(const std::exception& e);

    // Installed by the debug link; an empty function removes it.
    static void SetLinkSink(LinkSink sink);

private:
    template <class... A>
    static void Emit(LOG_TYPE level, std::string_view msg, A&&... args) {
        if constexpr (sizeof...(A) == 0) {
            Write(level, msg, {});
        } else {
            const std::array<FormatArg, sizeof...(A)> list{FormatArg(std::forward<A>(args))...};
            Write(level, msg, list);
        }
    }
};
