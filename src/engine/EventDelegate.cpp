/*
 * Fires callback lists in order and logs an entry's std::exception so that the entries after it
 * still run.
 */
#include "engine/EventDelegate.h"

#include <exception>
#include <string>

#include "engine/Log.h"

namespace engine {

void EventDelegate::Execute() {
    if (mCallback) mCallback();
}

void EventDelegate::Execute(const List& list) {
    // The copied shared_ptrs also keep each entry alive while it runs, even if its callback drops
    // it from the list.
    const List entries = list;
    for (const auto& entry : entries) {
        if (!entry) continue;
        try {
            entry->Execute();
        } catch (const std::exception& error) {
            Log::Error(std::string("event delegate failed: ") + error.what());
        }
    }
}

std::shared_ptr<EventDelegate> EventDelegate::Add(List& list, Callback callback) {
    auto entry = std::make_shared<EventDelegate>(std::move(callback));
    list.push_back(entry);
    return entry;
}

}  // namespace engine
