/*
 * Ties Lua values to C++ handles through registry references and moves them back onto a Lua stack.
 * FromStack checks the type first, the constructor then stores the value and takes the state's
 * anchor, and Push reads it back. PCall places its function with Push, so a disposed handle calls
 * nil and ends in ScriptException.
 */
#include "platform/ScriptHandles.h"

#include "platform/ScriptState.h"

namespace vorn {

LuaRef::LuaRef(lua_State* L, int index) {
    if (ScriptState* state = ScriptState::Of(L)) mAnchor = state->Anchor();
    lua_pushvalue(L, index);
    mRef = luaL_ref(L, LUA_REGISTRYINDEX);
}

LuaRef::LuaRef(lua_State* L, int reference, Adopt) : mRef(reference) {
    if (ScriptState* state = ScriptState::Of(L)) mAnchor = state->Anchor();
}

LuaRef::~LuaRef() { Dispose(); }

lua_State* LuaRef::State() const {
    auto anchor = mAnchor.lock();
    return anchor ? anchor->main : nullptr;
}

bool LuaRef::IsAlive() const { return mRef != LUA_NOREF && mRef != LUA_REFNIL && !mAnchor.expired(); }

void LuaRef::Push(lua_State* L) const {
    if (IsAlive())
        lua_rawgeti(L, LUA_REGISTRYINDEX, mRef);
    else
        lua_pushnil(L);
}

void LuaRef::Dispose() {
    // References to stored values are positive, so this test skips LUA_NOREF and LUA_REFNIL, and a
    // second call releases nothing.
    if (auto anchor = mAnchor.lock(); anchor && mRef > 0)
        luaL_unref(anchor->main, LUA_REGISTRYINDEX, mRef);
    mRef = LUA_NOREF;
    mAnchor.reset();
}

std::shared_ptr<LuaFunction> LuaFunction::FromStack(lua_State* L, int index) {
    if (!lua_isfunction(L, index)) return nullptr;
    return std::shared_ptr<LuaFunction>(new LuaFunction(L, index));
}

int LuaFunction::PCall(lua_State* L, int nargs) const {
    int base = lua_gettop(L) - nargs;  // the stack below the arguments
    ScriptState* state = ScriptState::Of(L);
    if (state)
        state->PushTraceback(L);
    else
        lua_pushnil(L);
    // With 5 values on the stack and nargs 2, base is 3: the handler lands at 4, the function at
    // 5, the arguments at 6 and 7.
    lua_insert(L, base + 1);
    Push(L);
    lua_insert(L, base + 2);
    int handler = state ? base + 1 : 0;
    if (int status = lua_pcall(L, nargs, LUA_MULTRET, handler); status != 0) {
        bool text = status != -1 && lua_isstring(L, -1);
        // Copied before lua_settop pops the error value, which could let Lua free the text.
        std::string message = text ? lua_tostring(L, -1) : "Unknown Lua Error";
        lua_settop(L, base);
        throw ScriptException(message);
    }
    lua_remove(L, base + 1);
    return lua_gettop(L) - base;
}

std::shared_ptr<LuaTable> LuaTable::FromStack(lua_State* L, int index) {
    if (!lua_istable(L, index)) return nullptr;
    return std::shared_ptr<LuaTable>(new LuaTable(L, index));
}

void ByteBuffer::Push(lua_State* L) const {
    lua_pushlstring(L, reinterpret_cast<const char*>(mBytes.data()), mBytes.size());
}

ByteBuffer ByteBuffer::FromStack(lua_State* L, int index) {
    std::size_t length = 0;
    // For a number, lua_tolstring also turns the stack slot itself into a string.
    const char* bytes = lua_type(L, index) == LUA_TSTRING || lua_type(L, index) == LUA_TNUMBER
                            ? lua_tolstring(L, index, &length)
                            : nullptr;
    if (!bytes) return {};
    return ByteBuffer(bytes, length);
}

}  // namespace vorn
