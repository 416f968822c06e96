// A scene object bound to a script add-on like a frame, without registry, strata or event
// subscriptions: when created it binds its add-on and builds its script table, then calls
// the add-on's OnLoad(self). Template type "InternalSurface" (the binding's fields).
#pragma once

#include "scriptapi/LuaToVariables.h"

class InternalSurface : public LuaToVariables {
public:
    static constexpr const char* kTypeName = "InternalSurface";

    static void Register();

protected:
    void Awake() override;
};
