// Adapters that turn a script function handle into a program callback, and the script entry
// of a widget event list.
//
// ConvertionDelegateV<> (no parameters) calls its function with VCall(fn): a script error
// reaches the caller as vorn::ScriptException (the toolkit's event lists, tween callbacks
// and the update component catch std::exception per callback). The forms with one to three
// parameters push their arguments with Put<P> and call through PCall, which logs a script
// error and sets the stack back; InvokeVector2 passes an object and a 2D vector as three
// arguments (the object, x, y as single-precision numbers).
//
// Every invoke holds its own reference to the function handle for the length of the call,
// so a script that clears or replaces its own handler while it runs never frees it
// mid-call. An adapter without a function, or without a state, does nothing.
//
// Main thread only.
#pragma once

#include <memory>
#include <utility>

#include "engine/EventDelegate.h"
#include "engine/Math.h"
#include "script/LuaRgsHelper.h"

template <class... P>
class ConvertionDelegateV {
public:
    static_assert(sizeof...(P) <= 3, "script callbacks take at most three arguments");
    explicit ConvertionDelegateV(std::shared_ptr<vorn::LuaFunction> fn = nullptr) : m_function(std::move(fn)) {}

    void Invoke(const P&... p) {
        std::shared_ptr<vorn::LuaFunction> fn = m_function;
        if constexpr (sizeof...(P) == 0) {
            LuaRgsHelper::VCall(fn);
        } else {
            lua_State* L = LuaToAddonMgr::m_L;
            if (!L || !fn) return;
            std::int32_t top = LuaRgsHelper::PCallCreate(L, fn);
            (LuaRgsHelper::Put<P>(p), ...);
            LuaRgsHelper::PCall(L, top, static_cast<std::int32_t>(sizeof...(P)));
        }
    }

    // The one-argument form on a state the caller gives (the argument still goes to the
    // current state; the caller passes the current state).
    template <class Q = void>
    void InvokeL(lua_State* L, const P&... p) {
        static_assert(sizeof...(P) == 1, "InvokeL takes one argument");
        std::shared_ptr<vorn::LuaFunction> fn = m_function;
        if (!L || !fn) return;
        std::int32_t top = LuaRgsHelper::PCallCreate(L, fn);
        (LuaRgsHelper::Put<P>(p), ...);
        LuaRgsHelper::PCall(L, top, 1);
    }

    // The object-and-vector form of the two-argument adapter.
    template <class P1>
    void InvokeVector2(const P1& p1, engine::Vector2 v) {
        std::shared_ptr<vorn::LuaFunction> fn = m_function;
        lua_State* L = LuaToAddonMgr::m_L;
        if (!L || !fn) return;
        std::int32_t top = LuaRgsHelper::PCallCreate(L, fn);
        LuaRgsHelper::Put<P1>(p1);
        lua_pushnumber(L, static_cast<float>(v.x));
        lua_pushnumber(L, static_cast<float>(v.y));
        LuaRgsHelper::PCall(L, top, 3);
    }

    std::shared_ptr<vorn::LuaFunction> m_function;
};

template <class... P>
std::shared_ptr<ConvertionDelegateV<P...>> LuaRgsHelper::MakeDelegateV(std::shared_ptr<vorn::LuaFunction> fn) {
    if (!fn) return nullptr;
    return std::make_shared<ConvertionDelegateV<P...>>(std::move(fn));
}

// The script entry of a widget event list: runs its adapter's Invoke.
class LuaRgsHelper::LuaEventDelegate final : public engine::EventDelegate {
public:
    explicit LuaEventDelegate(std::shared_ptr<ConvertionDelegateV<>> adapter) : luaDelegate(std::move(adapter)) {}
    void Execute() override {
        std::shared_ptr<ConvertionDelegateV<>> adapter = luaDelegate;
        if (adapter) adapter->Invoke();
    }
    std::shared_ptr<ConvertionDelegateV<>> luaDelegate;
};
