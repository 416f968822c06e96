// A check that a binding leaves the Lua stack as it found it (or with the results it
// promises on top). Made at the start of the binding with the number of values it leaves,
// it compares the stack height when it ends. In debug builds the destructor of a guard logs
// an error and asserts when the height is wrong; a scope left by an exception (a Lua error
// or a program error unwinding through it) is not checked. Balanced() answers the same
// question at any moment and in any build; a probe (what tests use around the operations
// they check) only answers it and never asserts.
#pragma once

#include <cassert>
#include <exception>

#include "foundation/log/FWDebugUtil.h"
#include "platform/ScriptLua.h"

class LuaStackCheck {
public:
    enum Mode { Guard, Probe };

    explicit LuaStackCheck(lua_State* L, int pushed = 0, Mode mode = Guard)
        : mL(L), mExpected(L ? lua_gettop(L) + pushed : 0), mExceptions(std::uncaught_exceptions()), mMode(mode) {}
    ~LuaStackCheck() {
#ifndef NDEBUG
        if (mMode == Guard && mL && std::uncaught_exceptions() == mExceptions && !Balanced()) {
            FWDebugUtil::LogError("Lua stack check: height {0}, expected {1}", lua_gettop(mL), mExpected);
            assert(!"a binding left the Lua stack unbalanced");
        }
#endif
    }
    LuaStackCheck(const LuaStackCheck&) = delete;
    LuaStackCheck& operator=(const LuaStackCheck&) = delete;

    bool Balanced() const { return !mL || lua_gettop(mL) == mExpected; }
    int Expected() const { return mExpected; }

private:
    lua_State* mL;
    int mExpected;
    int mExceptions;
    Mode mMode;
};
