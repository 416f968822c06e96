// Numbered script event handlers: one script function per integer event id, raised by
// program code with up to six typed arguments.
//
// CallEvent does nothing without a state or for an id without a handler; it pushes the
// arguments with Put<P> and calls through LuaToAddonMgr::CallFunction inside a stack guard,
// so a failing handler is logged once and the stack is always restored. A handler replaced
// by a second registration of its id has its reference released, and so do all of them at
// Unload.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "script/LuaRgsHelper.h"

class LuaGlobalEvent {
public:
    // Stores the registry reference of a handler function under id (taking it over),
    // releasing the reference it replaces.
    static void SetHandler(std::int32_t id, std::int32_t ref);
    // Pushes the traceback function and the handler of id on m_L; false without one.
    static bool CheckFn(std::int32_t id);

    template <class... P>
    static void CallEvent(std::int32_t id, const P&... p) {
        static_assert(sizeof...(P) <= 6, "events carry at most six arguments");
        if (!LuaToAddonMgr::m_L) return;
        LuaToAddonMgr::GuardStack guard = LuaToAddonMgr::MakeGuard();
        if (!CheckFn(id)) return;
        (LuaRgsHelper::Put<P>(p), ...);
        LuaToAddonMgr::CallFunction(static_cast<std::int32_t>(sizeof...(P)), 0);
    }

    // Forgets every handler (releasing their references while the state exists).
    static void Unload();

    static std::unordered_map<std::int32_t, std::int32_t>& m_luaHandlers();
};
