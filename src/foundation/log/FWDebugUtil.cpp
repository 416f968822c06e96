/*
 * Routes each message to one of two places: the installed sink while EnableLog is off, the engine
 * log while it is on. Only the engine route formats here; the sink gets the raw message and
 * arguments. The sink is shared state behind a mutex, replaced whole and never changed in place.
 */
#include "foundation/log/FWDebugUtil.h"

#include <memory>
#include <mutex>

#include "foundation/log/FWStringBuilder.h"
#include "engine/Log.h"
#include "engine/Object.h"

namespace {

std::mutex gSinkMutex;
std::shared_ptr<const FWDebugUtil::LinkSink> gSink;

std::shared_ptr<const FWDebugUtil::LinkSink> CurrentSink() {
    // The returned copy keeps the sink alive, so Write calls it without the lock, even while
    // another thread replaces it.
    std::lock_guard lock(gSinkMutex);
    return gSink;
}

// None, Note and Verbose all fall to plain Log.
engine::LogType EngineType(LOG_TYPE level) {
    switch (level) {
        case LOG_TYPE::Warning:
        case LOG_TYPE::VerboseWarning: return engine::LogType::Warning;
        case LOG_TYPE::Error:
        case LOG_TYPE::VerboseError: return engine::LogType::Error;
        default: return engine::LogType::Log;
    }
}

}  // namespace

const char* LogTypeName(LOG_TYPE type) {
    switch (type) {
        case LOG_TYPE::None: return "None";
        case LOG_TYPE::Note: return "Note";
        case LOG_TYPE::Warning: return "Warning";
        case LOG_TYPE::Error: return "Error";
        case LOG_TYPE::Verbose: return "Verbose";
        case LOG_TYPE::VerboseWarning: return "VerboseWarning";
        case LOG_TYPE::VerboseError: return "VerboseError";
    }
    return "None";
}

void FWDebugUtil::Write(LOG_TYPE level, std::string_view msg, Args args) {
    if (!EnableLog.load(std::memory_order_relaxed)) {
        if (auto sink = CurrentSink()) (*sink)(level, msg, args);
        return;
    }
    if (args.empty()) {
        engine::Log::Write(EngineType(level), msg);
    } else {
        engine::Log::Write(EngineType(level), FWStringBuilder::Format(msg, args));
    }
}

std::string FWDebugUtil::ExceptionText(const std::exception& e) {
    return engine::DemangledName(typeid(e)) + ": " + e.what();
}

void FWDebugUtil::Exception(const std::exception& e, std::string_view title) {
    // The text is never used as a format with arguments, so braces in an exception's message stay
    // as written.
    if (title.empty())
        LogError(ExceptionText(e));
    else
        LogError("{0}\n{1}", title, ExceptionText(e));
}

void FWDebugUtil::SetLinkSink(LinkSink sink) {
    std::shared_ptr<const LinkSink> next;
    if (sink) next = std::make_shared<const LinkSink>(std::move(sink));
    std::lock_guard lock(gSinkMutex);
    gSink = std::move(next);
}
