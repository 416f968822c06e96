// Forwards the engine's own log lines over the debug link while it is connected.
//
// The debug-link client attaches the handler to the engine's log hook on every successful
// connect and detaches it when it closes a connection, unless a newer client has attached
// it since (see TcpClient::CloseConnection). Each engine line goes to
// TcpClient::fprintf with an empty argument array (so braces stay as written), at a level
// taken from its kind: error, assert and exception lines as VerboseError, warnings as
// VerboseWarning, plain lines as Verbose. Error, assert and exception lines read
// "<Error>: <text>\nStackTrack:\n<stack>" ("<UncaughtException>" for exceptions); the
// engine log carries no stack trace, so that part is empty.
//
// Register and Unregister run on the main thread; the handler itself may be called on any
// thread that logs (TcpClient::fprintf is safe there).
#pragma once

#include <string>
#include <string_view>

#include "foundation/log/FWDebugUtil.h"
#include "engine/Log.h"

namespace GM_TOOL {

class LogTool {
public:
    // Attaches the handler unless it is attached.
    static void RegisterVerboseLogs();
    // Detaches it when it is attached.
    static void UnregisterVerboseLogs();
    static bool IsRegistered();

    // Forwards one engine log line.
    static void LogHandler(std::string_view text, std::string_view stackTrace, engine::LogType type);

    // The level and the text that LogHandler forwards for a line.
    static LOG_TYPE LevelOf(engine::LogType type);
    static std::string TextOf(std::string_view text, std::string_view stackTrace, engine::LogType type);
};

}  // namespace GM_TOOL
