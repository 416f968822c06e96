// The event bus: subscriber lists by event name and the delivery of one event to them.
#include <cstddef>
#include <deque>
#include <vector>

#include "ui/root/LuaCSFrame.h"
#include "ui/root/M5UI2DParent.h"

namespace {

constexpr std::size_t kInitialEvents = 10;

using Snapshot = std::vector<engine::Ref<LuaCSFrame>>;

// One snapshot buffer per nesting depth of deliveries, kept between deliveries so that a
// delivery allocates nothing once the buffers have grown. A deque, so that a nested
// delivery adding a depth leaves the outer buffers where they are.
std::deque<Snapshot>& Snapshots() {
    static std::deque<Snapshot> buffers;
    return buffers;
}
std::size_t gDepth = 0;

// Holds the buffer of one nesting depth for the time of a delivery.
class DeliveryScope {
public:
    DeliveryScope() {
        if (Snapshots().size() <= gDepth) Snapshots().emplace_back();
        mBuffer = &Snapshots()[gDepth++];
    }
    ~DeliveryScope() {
        mBuffer->clear();  // keeps the capacity
        --gDepth;
    }
    DeliveryScope(const DeliveryScope&) = delete;
    DeliveryScope& operator=(const DeliveryScope&) = delete;

    Snapshot& buffer() { return *mBuffer; }

private:
    Snapshot* mBuffer = nullptr;
};

}  // namespace

M5UI2DParent::EventMap& M5UI2DParent::eventsCSFrame() {
    static EventMap events = [] {
        EventMap map;
        map.reserve(kInitialEvents);
        return map;
    }();
    return events;
}

void M5UI2DParent::BindEventAndFrame(std::string_view EventName, LuaCSFrame* frame) {
    EventMap& events = eventsCSFrame();
    auto it = events.find(EventName);
    if (it == events.end()) it = events.try_emplace(std::string(EventName)).first;
    it->second.AddCheck(frame);
}

void M5UI2DParent::RemoveEventAndFrame(std::string_view EventName, LuaCSFrame* frame) {
    EventMap& events = eventsCSFrame();
    if (auto it = events.find(EventName); it != events.end()) it->second.RemoveCheck(frame);
}

void M5UI2DParent::ClearEventAndFrame(LuaCSFrame* frame) {
    for (auto& [name, subscribers] : eventsCSFrame()) {
        subscribers.RemoveCheck(frame);
        subscribers.RemoveDead();
    }
}

void M5UI2DParent::CallOnEvent(std::string_view EventName, std::span<const FormatArg> args) {
    EventMap& events = eventsCSFrame();
    auto it = events.find(EventName);
    if (it == events.end() || it->second.list.empty()) return;

    // The subscribers at the start, in order. Each is called when, at its turn, it is still
    // alive and (should any list have changed meanwhile) still subscribed.
    DeliveryScope scope;
    Snapshot& subscribers = scope.buffer();
    subscribers.assign(it->second.list.begin(), it->second.list.end());
    const std::uint64_t version = BetterListOnEvent::Version();
    for (const engine::Ref<LuaCSFrame>& entry : subscribers) {
        LuaCSFrame* frame = entry.Get();
        if (!frame) continue;
        if (BetterListOnEvent::Version() != version) {
            auto now = events.find(EventName);
            if (now == events.end()) break;  // every list was cleared
            if (!now->second.Contains(frame)) continue;
        }
        frame->CallOnEventArgs(EventName, args);
    }
}
