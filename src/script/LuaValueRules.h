// The conversion rules of numbers, booleans and texts, one function per rule. The converter
// objects of these types call them, and so does the typed path (Get<T>, Put<T>, IsType<T>),
// which reaches them at compile time so that a typed read of a number costs no lookup.
//
// - Numbers start from lua_tonumber: a number, or a string Lua converts; anything else is 0.
//   Truncation to 32 bits goes toward zero, a value outside the signed range first clamped
//   to its nearest bound, NaN read as 0; the 8- and 16-bit types then take the low bits.
//   uint32 reads a negative number as the bits of its int32 (-1 is 4294967295); its untyped
//   read gives 0 for a negative number. Check is lua_isnumber (numeric strings count).
// - Booleans read by Lua truth (0 and "" are true); Check is true for booleans only.
// - Texts read strings and numbers (the number slot then holds its text); Check is
//   lua_isstring. Put ends a text at its first NUL, like lua_pushstring.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

#include "engine/SaturatingInt.h"
#include "platform/ScriptLua.h"

struct LuaValueRules {
    static std::int32_t ToInt32(double value) { return engine::SaturatingInt32(value); }
    static std::uint32_t ToUInt32(double value) {
        if (std::isnan(value)) return 0;
        if (value < 0) return static_cast<std::uint32_t>(ToInt32(value));
        if (value >= 4294967295.0) return std::numeric_limits<std::uint32_t>::max();
        return static_cast<std::uint32_t>(value);
    }

    // Reads of the number types.
    template <class N>
    static N ReadNumber(lua_State* L, int i) {
        double d = lua_tonumber(L, i);
        if constexpr (std::is_same_v<N, double>) {
            return d;
        } else if constexpr (std::is_same_v<N, float>) {
            return static_cast<float>(d);
        } else if constexpr (std::is_same_v<N, std::uint32_t>) {
            return ToUInt32(d);
        } else {
            static_assert(sizeof(N) <= 4 && std::is_integral_v<N>);
            return static_cast<N>(ToInt32(d));
        }
    }
    // The untyped read of uint32: a negative number reads as 0.
    static std::uint32_t ReadUInt32Var(lua_State* L, int i) {
        double d = lua_tonumber(L, i);
        return d < 0 ? 0u : ToUInt32(d);
    }
    template <class N>
    static void PushNumber(lua_State* L, N v) {
        if constexpr (std::is_same_v<N, std::uint32_t> || std::is_floating_point_v<N>)
            lua_pushnumber(L, static_cast<lua_Number>(v));
        else
            lua_pushinteger(L, static_cast<lua_Integer>(v));
    }
    static bool CheckNumber(lua_State* L, int i) { return lua_isnumber(L, i) != 0; }

    static bool ReadBool(lua_State* L, int i) { return lua_toboolean(L, i) != 0; }
    static void PushBool(lua_State* L, bool v) { lua_pushboolean(L, v ? 1 : 0); }
    static bool CheckBool(lua_State* L, int i) { return lua_isboolean(L, i); }

    // False (and the text untouched) for a value that is neither a string nor a number.
    static bool ReadText(lua_State* L, int i, std::string& text) {
        std::size_t length = 0;
        const char* bytes = lua_tolstring(L, i, &length);  // none for a value that is no text
        if (!bytes) return false;
        text.assign(bytes, length);
        return true;
    }
    // The typed read: the empty text for a value that is no text.
    static std::string ReadTextOrEmpty(lua_State* L, int i) {
        std::size_t length = 0;
        const char* bytes = lua_tolstring(L, i, &length);
        return bytes ? std::string(bytes, length) : std::string();
    }
    static void PushText(lua_State* L, const std::string& v) { lua_pushstring(L, v.c_str()); }
    static bool CheckText(lua_State* L, int i) { return lua_isstring(L, i) != 0; }
};
