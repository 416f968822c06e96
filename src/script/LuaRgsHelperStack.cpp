// Stack access and argument checks of the binding layer.
#include <cmath>
#include <cstring>

#include "foundation/log/FWDebugUtil.h"
#include "script/LuaNativeRaw.h"
#include "script/LuaRgsHelper.h"
#include "script/LuaStackCheck.h"

namespace {

// A decimal number text: optional blanks, an optional sign, digits, optional blanks.
bool ParseDecimal(std::string_view text, std::int64_t& value) {
    // Parsing runs left to right and succeeds only if the last blank ends the text: " -12 " gives
    // -12, while "12x", "+" and "" fail. Blanks are space characters alone; a tab fails. On
    // failure value keeps what it had.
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
    // The magnitude 9223372036854775808 fits only with a minus sign. For it, 0 - magnitude is
    // computed unsigned, where it cannot overflow as a signed negation would, and the cast gives
    // the int64 minimum.
    if (!negative && magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
    value = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
    return true;
}

}  // namespace

std::int32_t LuaRgsHelper::ToInt32(double value) { return LuaValueRules::ToInt32(value); }

std::uint32_t LuaRgsHelper::ToUInt32(double value) { return LuaValueRules::ToUInt32(value); }

// A null pointer becomes nil, so exactly one value is pushed on either path, and the 1 returned is
// that count.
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
        // The explicit length keeps zero bytes inside the text, which a conversion from the bare
        // pointer would cut off.
        case LUA_TSTRING: {
            std::size_t length = 0;
            const char* text = lua_tolstring(state, idx, &length);
            return vorn::Var::FromText(std::string(text, length));
        }
        case LUA_TFUNCTION:
            return vorn::Var::FromShared(vorn::LuaFunction::FromStack(state, idx));
        case LUA_TUSERDATA:
            return LuaToAddonMgr::Weak::GetObject(idx);
        // Nil, an absent argument, a table and the remaining Lua types all read as none, so a
        // caller cannot tell them apart by the result.
        default:
            return {};
    }
}

// With a type, its converter decides how the slot is read; without one, the Lua type of the slot
// does. The same number can thus come back as a plain number or as an enumeration value.
vorn::Var LuaRgsHelper::GetVarObject(std::int32_t idx, const vorn::Type* type) {
    if (!type) return GetVarObject(idx);
    return GetVarConverter(type)->GetVarObject(idx);
}

void LuaRgsHelper::PutVarObject(const vorn::Var& v) {
    lua_State* state = L();
    LuaStackCheck check(state, 1);
    // None must be handled before the converter lookup, which goes by the type of the value.
    if (v.IsNone()) {
        lua_pushnil(state);
        return;
    }
    GetVarConverter(v.type())->PutVarObject(v);
}

// ---- tests ----

bool LuaRgsHelper::IsArg(std::int32_t idx) { return lua_type(L(), idx) != LUA_TNONE; }

// False for an argument that was not passed: its slot is LUA_TNONE, which IsArg tells apart from
// an explicit nil.
bool LuaRgsHelper::IsNil(std::int32_t idx) { return lua_type(L(), idx) == LUA_TNIL; }

bool LuaRgsHelper::IsTable(std::int32_t idx) { return lua_type(L(), idx) == LUA_TTABLE; }

bool LuaRgsHelper::IsType(std::int32_t idx, const vorn::Type* type) {
    if (!type) return false;
    Registry& registry = Converters();
    // The lookup only finds converters and creates none. A type stored with an empty converter
    // falls through to the instance test below. Check of the generic class converters raises an
    // invalid cast for an object of another class, so this test can throw as well as return false.
    if (auto it = registry.mConverters.find(type); it != registry.mConverters.end() && it->second)
        if (auto* converter = dynamic_cast<IVarObjectConverter*>(it->second.get())) return converter->Check(idx);
    vorn::Var object = GetVarObject(idx);
    if (object.IsNone()) return false;
    return object.IsInstanceOf(type);
}

bool LuaRgsHelper::CheckTypes(std::int32_t begin, const vorn::Type* type0) { return IsType(begin, type0); }

// The types are matched to consecutive slots, begin and begin + 1. The first mismatch ends the
// test, so the later slot is not looked at. A null type counts as a mismatch.
bool LuaRgsHelper::CheckTypes(std::int32_t begin, const vorn::Type* type0, const vorn::Type* type1) {
    return IsType(begin, type0) && IsType(begin + 1, type1);
}

bool LuaRgsHelper::CheckTypes(std::int32_t begin, const vorn::Type* type0, const vorn::Type* type1,
                              const vorn::Type* type2) {
    return IsType(begin, type0) && IsType(begin + 1, type1) && IsType(begin + 2, type2);
}

// The count must match exactly, extra arguments included. The usage text is passed as an argument
// of "%s", so a percent sign in it is not taken as a format, and it is copied first because a
// string_view need not end in a zero byte. luaL_error does not return.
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
            // A number is taken without asking whether the enumeration has such a member.
            return vorn::Var::FromEnum(type, ToInt32(lua_tonumber(state, idx)));
        case LUA_TSTRING: {
            std::size_t length = 0;
            const char* bytes = lua_tolstring(state, idx, &length);
            std::string_view text(bytes, length);
            // Member names go before numbers. Text such as "3" that names no member is then parsed
            // and gives the value 3, again without a membership test; text that is neither raises.
            if (const auto* member = type->FindEnumMember(text)) return vorn::Var::FromEnum(type, member->value);
            std::int64_t value = 0;
            if (ParseDecimal(text, value)) return vorn::Var::FromEnum(type, value);
            throw std::invalid_argument("'" + std::string(text) + "' is not a member of " + type->FullName());
        }
        case LUA_TUSERDATA: {
            vorn::Var object = LuaToAddonMgr::Weak::GetObject(idx);
            // An object of another type gives none and does not raise, unlike unmatched text.
            // ConverterE turns that none into its own error.
            return object.IsInstanceOf(type) ? object : vorn::Var();
        }
        default:
            return {};
    }
}

// Answers whether GetEnum would find a value. Text is tested by converting it, and the exception
// for an unknown name becomes false here.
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
    // Digits are written from the back of the shared buffer, since division yields the lowest one
    // first: 507 stores '7', '0', '5' and leaves pos at end - 3, so three bytes are pushed. The
    // closing zero is not counted. The loop tests at its end so that 0 still gives "0".
    std::size_t end = bufferUlong.size() - 1;
    bufferUlong[end] = 0;
    std::size_t pos = end;
    do {
        bufferUlong[--pos] = static_cast<std::uint8_t>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    LuaNativeRaw::lua_pushlstring(L(), bufferUlong.data() + pos, end - pos);
}

// Blanks are skipped wherever they stand and the first other character that is no digit ends the
// number: "1 2" gives 12, "12a" gives 12 and "-5" gives 0.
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
            // NaN and out-of-range values are settled before the cast, which is undefined for
            // them. The upper constant rounds to 2^63 as a double, hence the >=.
            if (std::isnan(d)) return 0;
            if (d >= 9223372036854775807.0) return static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
            if (d <= -9223372036854775808.0)
                return static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::min());
            // Going through the signed type keeps the bit pattern of negative numbers: -1 gives
            // 18446744073709551615. Fractions are dropped, so 2.9 gives 2.
            return static_cast<std::uint64_t>(static_cast<std::int64_t>(d));
        }
        default:
            return 0;
    }
}

// ---- engine objects ----

engine::SceneObject* LuaRgsHelper::GetSceneObject(std::int32_t i) {
    vorn::Var object = LuaToAddonMgr::Weak::GetObject(i);
    // A transform is held through its scene object, which is the answer for it too.
    engine::Object* o = object.EngineObject();
    if (!o) return nullptr;
    if (auto* so = dynamic_cast<engine::SceneObject*>(o)) return so;
    if (auto* component = dynamic_cast<engine::Component*>(o)) return &component->sceneObject();
    return nullptr;
}

engine::Transform* LuaRgsHelper::GetTransform(std::int32_t i) {
    vorn::Var object = LuaToAddonMgr::Weak::GetObject(i);
    // Asked first, so a transform is returned directly; a scene object or another component
    // answers with the transform it belongs to.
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

// Accepts a type object or a type name. Other Lua types, nil included, give null with no report
// even when safe is false, so the caller has to test the result.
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

// Nil is a valid way to pass no function and gives null silently; a value that is neither nil nor
// a function is reported through RgsError.
std::shared_ptr<vorn::LuaFunction> LuaRgsHelper::GetFunction(std::int32_t idx, bool safe) {
    lua_State* state = L();
    int type = lua_type(state, idx);
    if (type == LUA_TNIL) return nullptr;
    if (type == LUA_TFUNCTION) return vorn::LuaFunction::FromStack(state, idx);
    RgsError(safe, "Converter : bad function");
    return nullptr;
}

void LuaRgsHelper::ThrowInvalidCast(const vorn::Var& object, const vorn::Type* wanted) {
    // An object without a type is named "null" in the message; wanted must not be null.
    throw InvalidCastException("invalid cast: " + (object.type() ? object.type()->FullName() : std::string("null")) +
                               " is not a " + wanted->FullName());
}
