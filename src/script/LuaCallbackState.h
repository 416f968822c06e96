// The main-state form of the foundation's script-callback seam (kv_callback2::ScriptState):
// functions at stack positions of LuaToAddonMgr::m_L, registry references, and the
// protected call of a registered function with the command's three integers and its data
// (a string, or nil without data), logged and never thrown. Installed when the runtime
// starts, removed by LuaToAddonMgr::Reset.
#pragma once

#include "foundation/kv_callback2.h"

class LuaCallbackState final : public kv_callback2::ScriptState {
public:
    bool IsFunction(int index) const override;
    int Ref(int index) override;
    void Unref(int ref) override;
    void Call(int ref, int cmdType, int cmd, int param, std::optional<std::string_view> data) override;
    [[noreturn]] void RaiseError(const char* text) override;
};

void InstallCallbackState();
void RemoveCallbackState();
