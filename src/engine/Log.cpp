/*
 * Sends each message to standard error, if that sink is on, and then to the listeners. One mutex
 * guards the listener list, the next id and the sink switch; it is held during the sink's write
 * but released before a listener runs. A per-thread depth count tells Write that it was called
 * from inside a listener, and delivery then ends at the sink.
 */
#include "engine/Log.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace engine {

namespace {

struct Entry {
    int id;
    // Shared, so a snapshot taken in Write keeps the function alive after RemoveListener drops the
    // entry.
    std::shared_ptr<const Log::Listener> listener;
};

struct LogState {
    std::mutex mutex;
    std::vector<Entry> listeners;
    int nextId = 1;
    bool defaultSink = true;
};

LogState& State() {
    // Built on first use, so a static initialiser elsewhere can already log.
    static LogState state;
    return state;
}

// Depth of listener calls on this thread; messages arriving inside one skip listeners.
thread_local int gListenerDepth = 0;

// Counting down in the destructor keeps the depth right when a listener throws; otherwise this
// thread's later messages would skip the listeners.
struct DepthGuard {
    DepthGuard() { ++gListenerDepth; }
    ~DepthGuard() { --gListenerDepth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

}  // namespace

const char* LogTypeName(LogType type) {
    switch (type) {
        case LogType::Log: return "Log";
        case LogType::Warning: return "Warning";
        case LogType::Error: return "Error";
        case LogType::Exception: return "Exception";
        case LogType::Assert: return "Assert";
    }
    return "Log";
}

void Log::Write(LogType type, std::string_view text) {
    LogState& state = State();
    std::vector<std::shared_ptr<const Listener>> snapshot;
    {
        std::lock_guard lock(state.mutex);
        if (state.defaultSink) {
            std::string line;
            // The longest name, "Exception", adds 9 + 4 = 13 bytes with its brackets, space and
            // newline, so 16 is enough.
            line.reserve(text.size() + 16);
            line += '[';
            line += LogTypeName(type);
            line += "] ";
            line += text;
            line += '\n';
            std::fwrite(line.data(), 1, line.size(), stderr);
            std::fflush(stderr);
        }
        if (gListenerDepth > 0) return;
        snapshot.reserve(state.listeners.size());
        for (const Entry& entry : state.listeners) snapshot.push_back(entry.listener);
    }
    DepthGuard guard;
    for (const auto& listener : snapshot) (*listener)(type, text);
}

int Log::AddListener(Listener listener) {
    if (!listener) return 0;
    LogState& state = State();
    auto shared = std::make_shared<const Listener>(std::move(listener));
    std::lock_guard lock(state.mutex);
    int id = state.nextId++;
    state.listeners.push_back({id, std::move(shared)});
    return id;
}

void Log::RemoveListener(int id) {
    LogState& state = State();
    // Locals die in reverse order, so this must stay declared before the lock: a captured object
    // that logs in its destructor would otherwise lock the mutex again on the same thread.
    std::shared_ptr<const Listener> removed;  // destroyed after the lock is released
    std::lock_guard lock(state.mutex);
    for (auto it = state.listeners.begin(); it != state.listeners.end(); ++it) {
        if (it->id == id) {
            removed = std::move(it->listener);
            state.listeners.erase(it);
            break;
        }
    }
}

void Log::SetDefaultSinkEnabled(bool enabled) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.defaultSink = enabled;
}

bool Log::defaultSinkEnabled() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    return state.defaultSink;
}

}  // namespace engine
