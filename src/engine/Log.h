// The log hook: every message of the engine and the game goes through here, to the
// default sink (standard error) and to any listeners.
#pragma once

#include <functional>
#include <string_view>

namespace engine {

enum class LogType { Log, Warning, Error, Exception, Assert };

// "Log", "Warning", "Error", "Exception", "Assert".
const char* LogTypeName(LogType type);

// Safe from any thread. The default sink writes one line per message to standard error,
// "[Warning] text", under a mutex so lines never interleave.
//
// Listeners are called outside the mutex, on a snapshot of the listener list taken when
// the message arrives, in the order they were added. A message logged while this thread
// is already inside a listener (a listener that logs, directly or through code it calls)
// still reaches the default sink but is not passed to listeners again: that way a
// listener that logs can neither deadlock nor recurse without end. A listener removed
// while a message is being delivered may still receive that one message. Exceptions a
// listener throws pass through Write to the caller.
class Log {
public:
    using Listener = std::function<void(LogType, std::string_view)>;

    static void Write(LogType type, std::string_view text);
    static void Info(std::string_view text) { Write(LogType::Log, text); }
    static void Warning(std::string_view text) { Write(LogType::Warning, text); }
    static void Error(std::string_view text) { Write(LogType::Error, text); }

    // Returns an id for RemoveListener (ids are never reused). An empty function is
    // ignored and gets id 0.
    static int AddListener(Listener listener);
    // Unknown ids are ignored.
    static void RemoveListener(int id);

    // On by default.
    static void SetDefaultSinkEnabled(bool enabled);
    static bool defaultSinkEnabled();
};

}  // namespace engine
