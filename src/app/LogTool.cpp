/*
 * Hooks the engine's log and passes each line on to the debug link. A single listener id, guarded
 * by a mutex, records whether the hook is in place, so a second attach or detach does nothing. The
 * handler picks a level and builds the text without taking that mutex.
 */
#include "app/LogTool.h"

#include <mutex>

#include "app/TcpClient.h"

namespace GM_TOOL {

namespace {

std::mutex gLock;
int gListener = 0;  // 0 while detached

}  // namespace

void LogTool::RegisterVerboseLogs() {
    std::lock_guard lock(gLock);
    if (gListener != 0) return;
    gListener = engine::Log::AddListener(
        [](engine::LogType type, std::string_view text) { LogHandler(text, {}, type); });
}

void LogTool::UnregisterVerboseLogs() {
    std::lock_guard lock(gLock);
    if (gListener == 0) return;
    engine::Log::RemoveListener(gListener);
    gListener = 0;
}

bool LogTool::IsRegistered() {
    std::lock_guard lock(gLock);
    return gListener != 0;
}

LOG_TYPE LogTool::LevelOf(engine::LogType type) {
    switch (type) {
        case engine::LogType::Error:
        case engine::LogType::Assert:
        case engine::LogType::Exception: return LOG_TYPE::VerboseError;
        case engine::LogType::Warning: return LOG_TYPE::VerboseWarning;
        case engine::LogType::Log: return LOG_TYPE::Verbose;
    }
    // Reached by a kind the switch does not list.
    return LOG_TYPE::Note;
}

std::string LogTool::TextOf(std::string_view text, std::string_view stackTrace, engine::LogType type) {
    std::string_view prefix;
    switch (type) {
        case engine::LogType::Exception: prefix = "<UncaughtException>"; break;
        case engine::LogType::Error:
        case engine::LogType::Assert: prefix = "<Error>"; break;
        // Warnings and plain lines pass unchanged, without the stack trace.
        default: return std::string(text);
    }
    std::string out;
    // The fixed pieces need 15 characters, 2 for ": " and 13 for the stack heading, so 16 avoids
    // regrowth.
    out.reserve(prefix.size() + text.size() + stackTrace.size() + 16);
    out.append(prefix).append(": ").append(text).append("\nStackTrack:\n").append(stackTrace);
    return out;
}

void LogTool::LogHandler(std::string_view text, std::string_view stackTrace, engine::LogType type) {
    TcpClient::fprintf(LevelOf(type), TextOf(text, stackTrace, type), {});
}

}  // namespace GM_TOOL
