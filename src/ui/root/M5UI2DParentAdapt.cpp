#include "ui/root/M5UI2DParent.h"

#include "app/GameAppHooks.h"
#include "app/UiEvents.h"
#include "engine/UiRoot.h"

// Stand-in bodies; the layout adaptation fills them.

void M5UI2DParent::AdaptWimbPortrait(engine::UiRoot&) {}

void M5UI2DParent::AdaptWimbLandscape(engine::UiRoot&) {}

std::int32_t M5UI2DParent::GetPPI() { return 0; }

std::string M5UI2DParent::SimpleTypeName(const std::type_info& type) { return type.name(); }

void M5UI2DParent::Install() {
    UiEvents::SetSink([](std::string_view name, UiEvents::Args args) { CallOnEvent(name, args); });
    GameAppHooks::Set(GameAppStep::UiSweep, [] {
        gc();
        return true;
    });
}
