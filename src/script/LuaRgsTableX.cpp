/*
 * Implements the untyped side of a script table handle, and the hashing that lets general values
 * serve as dictionary keys. A handle adopts a registry reference, made from a fresh table or from
 * a stack slot. Each access starts with MakeGuard, which pushes the table and restores the stack
 * top when its guard ends, so the code between may leave values behind.
 */
#include "script/LuaRgsTableX.h"

#include <cmath>
#include <functional>
#include <stdexcept>

std::size_t VarKeyHash::operator()(const vorn::Var& v) const {
    switch (v.kind()) {
        case vorn::Var::Kind::None:
            return 0;
        case vorn::Var::Kind::Bool:
            return v.AsBool() ? 1 : 2;
        case vorn::Var::Kind::Number:
            return std::hash<double>{}(v.AsNumber());
        case vorn::Var::Kind::Text:
            return std::hash<std::string>{}(v.AsText());
        default:
            // Equal keys must hash alike; VarKeyEqual also compares the type, which can only split
            // keys sharing a hash.
            return std::hash<const void*>{}(v.Identity());
    }
}

bool VarKeyEqual::operator()(const vorn::Var& a, const vorn::Var& b) const {
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case vorn::Var::Kind::None:
            return true;
        case vorn::Var::Kind::Bool:
            return a.AsBool() == b.AsBool();
        case vorn::Var::Kind::Number:
            return a.AsNumber() == b.AsNumber();
        case vorn::Var::Kind::Text:
            return a.AsText() == b.AsText();
        default:
            return a.Identity() == b.Identity() && a.type() == b.type();
    }
}

namespace {

// A new empty table taken into the registry.
std::int32_t NewTableReference() {
    lua_State* L = LuaToAddonMgr::m_L;
    if (!L) throw std::logic_error("[LuaRgsTableX] no script state");
    lua_newtable(L);
    // luaL_ref pops the table, leaving the stack as it was.
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

}  // namespace

LuaRgsTableX::LuaRgsTableX() : LuaRef(LuaToAddonMgr::m_L, NewTableReference(), Adopt{}) {}

LuaRgsTableX::LuaRgsTableX(std::int32_t reference) : LuaRef(LuaToAddonMgr::m_L, reference, Adopt{}) {}

void LuaRgsTableX::Push() const { LuaRef::Push(L()); }

LuaRgsTableX::GuardL LuaRgsTableX::MakeGuard() const {
    lua_State* state = L();
    if (Reference() <= 0 || !state || !IsAlive()) throw std::runtime_error("[LuaRgsTableX] null data");
    // Taken before the push: with 4 values the table lands at 5 and the guard returns to 4.
    std::int32_t top = lua_gettop(state);
    lua_rawgeti(state, LUA_REGISTRYINDEX, Reference());
    if (!lua_istable(state, -1)) {
        lua_pop(state, 1);
        throw std::runtime_error("[LuaRgsTableX] bad table type");
    }
    return GuardL(top);
}

std::int32_t LuaRgsTableX::Count() const {
    std::int32_t count = 0;
    Traverse([&]() { ++count; });
    return count;
}

std::optional<LuaRgsTableX::Dictionary<vorn::Var, vorn::Var>> LuaRgsTableX::View() const {
    if (Reference() == 0) return std::nullopt;
    return ToDictionary<vorn::Var, vorn::Var>();
}

vorn::Var LuaRgsTableX::GetValue(const vorn::Var& key) const {
    vorn::Var value;
    TryGetValue(key, value);
    return value;
}

bool LuaRgsTableX::TryGetValue(const vorn::Var& key, vorn::Var& value) const {
    GuardL guard = MakeGuard();
    LuaRgsHelper::PutVarObject(key);
    // The value replaces the key on top, leaving the table below it.
    lua_rawget(L(), -2);
    if (lua_isnil(L(), -1)) {
        value = {};
        return false;
    }
    // A nested table reads as none yet still returns true: the key exists.
    value = LuaRgsHelper::GetVarObject(-1);
    return true;
}

void LuaRgsTableX::CheckKey() {
    lua_State* state = L();
    // The type is tested first because lua_tonumber also converts text.
    bool bad = lua_isnil(state, -1) || (lua_type(state, -1) == LUA_TNUMBER && std::isnan(lua_tonumber(state, -1)));
    if (bad) throw std::runtime_error("[LuaRgsTableX] bad key");
}

std::shared_ptr<LuaRgsTableX> LuaRgsHelper::GetTable(lua_State* state, std::int32_t idx) {
    // luaL_ref pops what it stores, so a copy is used and the caller's slot stays. Nil yields
    // LUA_REFNIL, which MakeGuard rejects.
    lua_pushvalue(state, idx);
    return std::make_shared<LuaRgsTableX>(luaL_ref(state, LUA_REGISTRYINDEX));
}
