#include "ui/root/M5UI2DParent.h"

#include "ui/root/LuaCSFrame.h"

// Stand-in bodies; the event bus fills them.

M5UI2DParent::EventMap& M5UI2DParent::eventsCSFrame() {
    static EventMap events;
    return events;
}

void M5UI2DParent::BindEventAndFrame(std::string_view EventName, LuaCSFrame* frame) {
    eventsCSFrame()[std::string(EventName)].AddCheck(frame);
}

void M5UI2DParent::RemoveEventAndFrame(std::string_view, LuaCSFrame*) {}

void M5UI2DParent::ClearEventAndFrame(LuaCSFrame*) {}

void M5UI2DParent::CallOnEvent(std::string_view EventName, std::span<const FormatArg>) {
    auto it = eventsCSFrame().find(EventName);
    if (it == eventsCSFrame().end()) return;
    for (const engine::Ref<LuaCSFrame>& frame : it->second.list)
        if (LuaCSFrame* f = frame.Get()) f->CallOnEvent(std::string(EventName), {});
}
