// Values of the script runtime that the program holds: a Lua function or a Lua table kept
// by registry reference (LuaFunction, LuaTable), and a byte buffer that crosses to scripts
// as one Lua string (ByteBuffer).
//
// A handle owns its registry reference and releases it when it is disposed or destroyed.
// It remembers the state it belongs to through the state's life anchor, so a handle that
// outlives its state (a test's state closed, the process ending) releases nothing and
// pushes nil. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ScriptLua.h"

namespace vorn {

// What a handle keeps of its state: the main native state, valid while the anchor lives.
struct StateAnchor {
    lua_State* main = nullptr;
};

// A script error seen by program code that called into a script (the message as the
// traceback handler gave it).
class ScriptException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class LuaRef {
public:
    LuaRef(const LuaRef&) = delete;
    LuaRef& operator=(const LuaRef&) = delete;
    virtual ~LuaRef();

    // Pushes the value, or nil once disposed or when the state is gone.
    void Push(lua_State* L) const;
    // Releases the reference; later pushes give nil.
    void Dispose();
    bool IsAlive() const;
    int Reference() const { return mRef; }
    // The main native state the reference belongs to; nullptr once the state is gone.
    lua_State* State() const;

protected:
    // Takes a copy of the value at `index` of L into the registry.
    LuaRef(lua_State* L, int index);
    // Takes over a registry reference already made in L's registry.
    struct Adopt {};
    LuaRef(lua_State* L, int reference, Adopt);

private:
    std::weak_ptr<StateAnchor> mAnchor;
    int mRef = LUA_NOREF;
};

class LuaFunction final : public LuaRef {
public:
    // A handle of the function at `index`; nullptr when the value there is not a function.
    static std::shared_ptr<LuaFunction> FromStack(lua_State* L, int index);

    // The protected call: `nargs` arguments are on top of L's stack; the traceback handler
    // and the function are put below them and the function is called with all results,
    // which stay on the stack (their count is returned). A script error sets the stack back
    // to where it was below the arguments and throws ScriptException with the message
    // ("Unknown Lua Error" when the error value is no text, or when the call failed with a
    // status Lua does not define: a C++ exception that is not a Lua error, which the C++
    // build's catch-all swallowed without setting an error value).
    int PCall(lua_State* L, int nargs) const;

private:
    LuaFunction(lua_State* L, int index) : LuaRef(L, index) {}
};

class LuaTable final : public LuaRef {
public:
    // A handle of the table at `index`; nullptr when the value there is not a table.
    static std::shared_ptr<LuaTable> FromStack(lua_State* L, int index);

private:
    LuaTable(lua_State* L, int index) : LuaRef(L, index) {}
};

class ByteBuffer {
public:
    ByteBuffer() = default;
    explicit ByteBuffer(std::vector<std::uint8_t> bytes) : mBytes(std::move(bytes)) {}
    ByteBuffer(const void* data, std::size_t size)
        : mBytes(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size) {}

    const std::vector<std::uint8_t>& Bytes() const { return mBytes; }
    std::vector<std::uint8_t>& Bytes() { return mBytes; }

    // Pushes the bytes as one Lua string, NUL bytes included.
    void Push(lua_State* L) const;
    // The bytes of the string (or the text of the number) at index; empty for other values.
    static ByteBuffer FromStack(lua_State* L, int index);

private:
    std::vector<std::uint8_t> mBytes;
};

}  // namespace vorn
