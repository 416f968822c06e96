// Stack access and argument checks of the binding layer.
#include <cmath>
#include <cstring>

#include "foundation/log/FWDebugUtil.h"
#include "script/LuaNativeRaw.h"
#include "script/LuaRgsHelper.h"
#include "script/LuaStackCheck.h"

namespace {

bool IsNumberType(const vorn::Type* t) {
    using vorn::Type;
    return t == Type::Of<std::int8_t>() || t == Type::Of<std::uint8_t>() || t == Type::Of<std::int16_t>() ||
           t == Type::Of<std::uint16_t>() || t == Type::Of<std::int32_t>() || t == Type::Of<std::uint32_t>() ||
           t == Type::Of<float>() || t == Type::Of<double>();
}

// A decimal number text: optional blanks, an optional sign, digits, optional blanks.
bool ParseDecimal(std::string_view text, std::int64_t& value) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    std::size_t digits = i;
    std::uint64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(text[i] - '0');
        if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1) return false;
    }
    if (i == digits) return false;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i != text.size()) return false;
    if (!negative && magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
    value = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
    return true;
}

}  // namespace

std::int32_t LuaRgsHelper::ToInt32(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

std::uint32_t LuaRgsHelper::ToUInt32(double value) {
    if (std::isnan(value)) return 0;
    if (value < 0) return static_cast<std::uint32_t>(ToInt32(value));
    if (value >= 4294967295.0) return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(value);
}

std::int32_t LuaRgsHelper::Put(const char* v) {
    if (v)
        lua_pushstring(L(), v);
    else
        lua_pushnil(L());
    return 1;
}

// ---- untyped access ----

vorn::Var LuaRgsHelper::GetVarObject(std::int32_t idx) {
    lua_State* state = L();
    switch (lua_type(state, idx)) {
        case LUA_TBOOLEAN:
            return vorn::Var::FromBool(lua_toboolean(state, idx) != 0);
        case LUA_TNUMBER:
            return vorn::Var::FromNumber(lua_tonumber(state, idx));
        case LUA_TSTRING: {
            std::size_t length = 0;
            const char* text = lua_tolstring(state, idx, &length);
            return vorn::Var::FromText(std::string(text, length));
        }
        case LUA_TFUNCTION:
            return vorn::Var::FromShared(vorn::LuaFunction::FromStack(state, idx));
        case LUA_TUSERDATA:
            return LuaToAddonMgr::Weak::GetObject(idx);
        default:
            return {};
    }
}

vorn::Var LuaRgsHelper::GetVarObject(std::int32_t idx, const vorn::Type* type) {
    using vorn::Type;
    using vorn::Var;
    if (!type || type == Type::Of<Var>()) return GetVarObject(idx);
    if (type == Type::Of<bool>()) return Var::FromBool(Get<bool>(idx));
    if (type == Type::Of<std::int8_t>()) return Var::Box(Get<std::int8_t>(idx));
    if (type == Type::Of<std::uint8_t>()) return Var::Box(Get<std::uint8_t>(idx));
    if (type == Type::Of<std::int16_t>()) return Var::Box(Get<std::int16_t>(idx));
    if (type == Type::Of<std::uint16_t>()) return Var::Box(Get<std::uint16_t>(idx));
    if (type == Type::Of<std::int32_t>()) return Var::Box(Get<std::int32_t>(idx));
    if (type == Type::Of<std::uint32_t>()) {
        // The untyped read of an unsigned 32-bit value reads a negative number as 0.
        double d = lua_tonumber(L(), idx);
        return Var::Box(d < 0 ? 0u : ToUInt32(d));
    }
    if (type == Type::Of<std::int64_t>()) return Var::Box(Get<std::int64_t>(idx));
    if (type == Type::Of<std::uint64_t>()) return Var::Box(Get<std::uint64_t>(idx));
    if (type == Type::Of<float>()) return Var::Box(Get<float>(idx));
    if (type == Type::Of<double>()) return Var::FromNumber(Get<double>(idx));
    if (type == Type::Of<std::string>()) {
        if (!lua_isstring(L(), idx)) return {};
        return Var::FromText(Get<std::string>(idx));
    }
    if (type == Type::Of<Type>()) return Var::FromType(GetTypeArg(idx, false));
    if (type == Type::Of<vorn::LuaFunction>()) return Var::FromShared(GetFunction(idx, false));
    if (type == Type::Of<vorn::LuaTable>()) return Var::FromShared(vorn::LuaTable::FromStack(L(), idx));
    if (type == Type::Of<vorn::ByteBuffer>()) return Var::Box(vorn::ByteBuffer::FromStack(L(), idx));
    if (type == Type::Of<engine::Vector3>()) return Var::Box(vorn::ScriptVector::Get(L(), idx));
    if (type->IsEnum()) return GetEnum(idx, type);
    if (type == Type::Of<engine::SceneObject>()) return Var::FromEngine(GetSceneObject(idx));
    if (type == Type::Of<engine::Transform>()) return Var::FromTransform(GetTransform(idx));
    Var object = LuaToAddonMgr::Weak::GetObject(idx);
    return object.IsInstanceOf(type) ? object : Var();
}

void LuaRgsHelper::PutVarObject(const vorn::Var& v) {
    lua_State* state = L();
    LuaStackCheck check(state, 1);
    if (v.IsNone()) {
        lua_pushnil(state);
        return;
    }
    if (const auto* i64 = v.As<std::int64_t>()) return PutULong(static_cast<std::uint64_t>(*i64));
    if (const auto* u64 = v.As<std::uint64_t>()) return PutULong(*u64);
    if (const auto* text = v.As<std::string>()) {
        lua_pushstring(state, text->c_str());
        return;
    }
    if (v.kind() == vorn::Var::Kind::Engine || !LuaToAddonMgr::mBaseState) {
        LuaToAddonMgr::Weak::Push(v);
        return;
    }
    LuaToAddonMgr::mBaseState->PushVar(state, v);
}

// ---- tests ----

bool LuaRgsHelper::IsArg(std::int32_t idx) { return lua_type(L(), idx) != LUA_TNONE; }

bool LuaRgsHelper::IsNil(std::int32_t idx) { return lua_type(L(), idx) == LUA_TNIL; }

bool LuaRgsHelper::IsTable(std::int32_t idx) { return lua_type(L(), idx) == LUA_TTABLE; }

bool LuaRgsHelper::IsType(std::int32_t idx, const vorn::Type* type) {
    using vorn::Type;
    lua_State* state = L();
    if (!type) return false;
    if (type == Type::Of<vorn::Var>()) return IsArg(idx);
    if (type == Type::Of<bool>()) return lua_isboolean(state, idx);
    if (IsNumberType(type)) return lua_isnumber(state, idx) != 0;
    if (type == Type::Of<std::int64_t>() || type == Type::Of<std::uint64_t>())
        return lua_type(state, idx) == LUA_TNUMBER || lua_type(state, idx) == LUA_TSTRING;
    if (type == Type::Of<std::string>()) return lua_isstring(state, idx) != 0;
    if (type == Type::Of<vorn::LuaFunction>()) return lua_isfunction(state, idx);
    if (type == Type::Of<vorn::LuaTable>()) return lua_istable(state, idx);
    if (type == Type::Of<vorn::ByteBuffer>()) return lua_type(state, idx) == LUA_TSTRING;
    if (type == Type::Of<Type>()) {
        if (lua_type(state, idx) == LUA_TSTRING) return LuaToAddonMgr::GetType(lua_tostring(state, idx)) != nullptr;
        return LuaToAddonMgr::Weak::GetObject(idx).AsType() != nullptr;
    }
    if (type->IsEnum()) return IsEnum(idx, type);
    vorn::Var object = GetVarObject(idx);
    if (object.IsNone()) return false;
    return type->IsAssignableFrom(object.type());
}

bool LuaRgsHelper::CheckTypes(std::int32_t begin, const vorn::Type* type0) { return IsType(begin, type0); }

bool LuaRgsHelper::CheckTypes(std::int32_t begin, const vorn::Type* type0, const vorn::Type* type1) {
    return IsType(begin, type0) && IsType(begin + 1, type1);
}

bool LuaRgsHelper::CheckTypes(std::int32_t begin, const vorn::Type* type0, const vorn::Type* type1,
                              const vorn::Type* type2) {
    return IsType(begin, type0) && IsType(begin + 1, type1) && IsType(begin + 2, type2);
}

std::int32_t LuaRgsHelper::luaL_argcheck(lua_State* state, std::int32_t count, std::string_view usage) {
    std::int32_t top = lua_gettop(state);
    if (top != count) {
        std::string text(usage);
        luaL_error(state, "%s", text.c_str());
    }
    return top;
}

// ---- enumerations ----

vorn::Var LuaRgsHelper::GetEnum(std::int32_t idx, const vorn::Type* type) {
    lua_State* state = L();
    switch (lua_type(state, idx)) {
        case LUA_TNUMBER:
            return vorn::Var::FromEnum(type, ToInt32(lua_tonumber(state, idx)));
        case LUA_TSTRING: {
            std::size_t length = 0;
            const char* bytes = lua_tolstring(state, idx, &length);
            std::string_view text(bytes, length);
            if (const auto* member = type->FindEnumMember(text)) return vorn::Var::FromEnum(type, member->value);
            std::int64_t value = 0;
            if (ParseDecimal(text, value)) return vorn::Var::FromEnum(type, value);
            throw std::invalid_argument("'" + std::string(text) + "' is not a member of " + type->FullName());
        }
        case LUA_TUSERDATA: {
            vorn::Var object = LuaToAddonMgr::Weak::GetObject(idx);
            return object.IsInstanceOf(type) ? object : vorn::Var();
        }
        default:
            return {};
    }
}

bool LuaRgsHelper::IsEnum(std::int32_t idx, const vorn::Type* type) {
    try {
        lua_State* state = L();
        switch (lua_type(state, idx)) {
            case LUA_TNUMBER:
                return true;
            case LUA_TSTRING:
                return !GetEnum(idx, type).IsNone();
            case LUA_TUSERDATA:
                return LuaToAddonMgr::Weak::GetObject(idx).IsInstanceOf(type);
            default:
                return false;
        }
    } catch (const std::exception&) {
        return false;
    }
}

// ---- 64-bit integers ----

void LuaRgsHelper::PutULong(std::uint64_t v) {
    std::size_t end = bufferUlong.size() - 1;
    bufferUlong[end] = 0;
    std::size_t pos = end;
    do {
        bufferUlong[--pos] = static_cast<std::uint8_t>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    LuaNativeRaw::lua_pushlstring(L(), bufferUlong.data() + pos, end - pos);
}

std::uint64_t LuaRgsHelper::ParseULong(const std::uint8_t* p, std::int32_t c) {
    if (!p || c <= 0) return 0;
    std::uint64_t value = 0;
    for (std::int32_t i = 0; i < c; ++i) {
        std::uint8_t b = p[i];
        if (b == ' ') continue;
        if (b < '0' || b > '9') break;
        value = value * 10 + static_cast<std::uint64_t>(b - '0');
    }
    return value;
}

std::uint64_t LuaRgsHelper::GetULong(std::int32_t idx) {
    lua_State* state = L();
    switch (lua_type(state, idx)) {
        case LUA_TSTRING: {
            std::int32_t length = 0;
            const std::uint8_t* bytes = LuaNativeRaw::lua_tolstring(state, idx, length);
            return ParseULong(bytes, length);
        }
        case LUA_TNUMBER: {
            double d = lua_tonumber(state, idx);
            if (std::isnan(d)) return 0;
            if (d >= 9223372036854775807.0) return static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
            if (d <= -9223372036854775808.0)
                return static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::min());
            return static_cast<std::uint64_t>(static_cast<std::int64_t>(d));
        }
        default:
            return 0;
    }
}

// ---- engine objects ----

engine::SceneObject* LuaRgsHelper::GetSceneObject(std::int32_t i) {
    vorn::Var object = LuaToAddonMgr::Weak::GetObject(i);
    engine::Object* o = object.EngineObject();
    if (!o || object.IsTransform()) return nullptr;
    if (auto* so = dynamic_cast<engine::SceneObject*>(o)) return so;
    if (auto* component = dynamic_cast<engine::Component*>(o)) return &component->sceneObject();
    return nullptr;
}

engine::Transform* LuaRgsHelper::GetTransform(std::int32_t i) {
    vorn::Var object = LuaToAddonMgr::Weak::GetObject(i);
    if (auto* transform = object.As<engine::Transform>()) return transform;
    engine::Object* o = object.EngineObject();
    if (!o) return nullptr;
    if (auto* so = dynamic_cast<engine::SceneObject*>(o)) return &so->transform();
    if (auto* component = dynamic_cast<engine::Component*>(o)) return &component->transform();
    return nullptr;
}

// ---- reporting and conversions ----

void LuaRgsHelper::RgsError(bool safe, std::string_view msg) {
    if (safe) {
        FWDebugUtil::LogError(msg);
        return;
    }
    std::string text(msg);
    luaL_error(L(), "%s", text.c_str());
}

const vorn::Type* LuaRgsHelper::GetTypeArg(std::int32_t idx, bool safe) {
    lua_State* state = L();
    switch (lua_type(state, idx)) {
        case LUA_TUSERDATA: {
            vorn::Var object = LuaToAddonMgr::Weak::GetObject(idx);
            if (const vorn::Type* type = object.AsType()) return type;
            if (object.IsNone())
                RgsError(safe, "null type");
            else
                RgsError(safe, "need Type, got " + object.type()->Name());
            return nullptr;
        }
        case LUA_TSTRING: {
            std::string name = lua_tostring(state, idx);
            if (const vorn::Type* type = LuaToAddonMgr::GetType(name)) return type;
            RgsError(safe, "bad type name : " + name);
            return nullptr;
        }
        default:
            return nullptr;
    }
}

std::shared_ptr<vorn::LuaFunction> LuaRgsHelper::GetFunction(std::int32_t idx, bool safe) {
    lua_State* state = L();
    int type = lua_type(state, idx);
    if (type == LUA_TNIL) return nullptr;
    if (type == LUA_TFUNCTION) return vorn::LuaFunction::FromStack(state, idx);
    RgsError(safe, "Converter : bad function");
    return nullptr;
}

void LuaRgsHelper::ThrowInvalidCast(const vorn::Var& object, const vorn::Type* wanted) {
    throw InvalidCastException("invalid cast: " + (object.type() ? object.type()->FullName() : std::string("null")) +
                               " is not a " + wanted->FullName());
}
