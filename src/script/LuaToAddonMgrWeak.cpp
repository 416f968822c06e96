// The object bridge: push kinds per program type, and the reads back.
#include "foundation/shell/GameGlobal.h"
#include "engine/Transform.h"
#include "foundation/log/FWDebugUtil.h"
#include "script/LuaToAddonMgr.h"

using Weak = LuaToAddonMgr::Weak;

namespace {

vorn::ScriptState& Runtime() {
    // Turns a missing runtime into an exception rather than a null dereference. Push and GetObject
    // test mBaseState themselves, so they answer with nil or an empty value instead.
    if (!LuaToAddonMgr::mBaseState) throw std::logic_error("the script runtime has not started");
    return *LuaToAddonMgr::mBaseState;
}

// The base a type takes its kind from: a transform is held through its scene object, so
// its kind is the engine base type's.
const vorn::Type* KindBase(const vorn::Type* t) {
    // The engine base type needs care in the test below: it is excluded there because it would
    // otherwise be given as its own base, and the walk in GetTypeRecord would not end.
    const vorn::Type* engineBase = vorn::Type::Of<engine::Object>();
    if (t == vorn::Type::Of<engine::Transform>()) return engineBase;
    // An engine class whose type object names no base still is an engine object.
    if (!t->BaseType() && t->IsEngineObject() && t != engineBase) return engineBase;
    // Null for a type without a base, which is what stops the walk in GetTypeRecord.
    return t->BaseType();
}

// A new userdata for the handle with the metatable held by meta.
void PushUserdata(lua_State* L, vorn::ObjectTable::Handle handle, std::int32_t meta) {
    vorn::ScriptState::PushHandleUserdata(L, handle);
    // meta is a registry reference, so the same metatable can serve many userdata;
    // lua_setmetatable pops it and leaves the userdata on top.
    lua_rawgeti(L, LUA_REGISTRYINDEX, meta);
    lua_setmetatable(L, -2);
}

}  // namespace

// Made on first use and not deleted, so the map can still be reached while other static objects
// are being destroyed. It holds the records by pointer, so a reference to a record stays valid
// when the map grows.
std::unordered_map<const vorn::Type*, std::shared_ptr<Weak::TypeRecord>>& Weak::mDictTypeRecords() {
    static auto* const records = [] {
        auto* made = new std::unordered_map<const vorn::Type*, std::shared_ptr<TypeRecord>>();
        made->reserve(100);
        return made;
    }();
    return *records;
}

// ---- kinds ----

void Weak::TypeRecord_Object::Put(const vorn::Var& obj) { Runtime().PushVar(LuaToAddonMgr::m_L, obj); }

// New is how a kind passes itself on: GetTypeRecord calls it on the record of a base to make one
// of the same kind for the derived type.
std::shared_ptr<Weak::TypeRecord> Weak::TypeRecord_Object::New(const vorn::Type* t) {
    return CreateTypeRecord<TypeRecord_Object>(t);
}

void Weak::TypeRecord_Weak::Put(const vorn::Var& obj) {
    // A value with no engine object behind it reaches Lua as nil and takes no handle.
    if (!obj.EngineObject()) {
        lua_pushnil(LuaToAddonMgr::m_L);
        return;
    }
    PutWeak(obj);
}

void Weak::TypeRecord_Weak::PutWeak(const vorn::Var& obj) {
    // Each push makes a fresh handle and userdata and doesn't look in the userdata cache. Pushing
    // one object twice therefore gives two userdata, unlike PushMetaObject.
    vorn::ObjectTable::Handle handle = Runtime().Translator().AddFresh(obj);
    PushUserdata(LuaToAddonMgr::m_L, handle, meta);
    ++weakPush;
}

std::shared_ptr<Weak::TypeRecord> Weak::TypeRecord_Weak::New(const vorn::Type* t) {
    return CreateTypeRecord<TypeRecord_Weak>(t);
}

void Weak::TypeRecord_MetaObject::Put(const vorn::Var& obj) { PushMetaObject(obj, meta); }

std::shared_ptr<Weak::TypeRecord> Weak::TypeRecord_MetaObject::New(const vorn::Type* t) {
    // Hands on this record's own metatable reference, so derived types share the metatable of the
    // base they were found through.
    return std::make_shared<TypeRecord_MetaObject>(t, meta);
}

// ---- pushes and reads ----

void Weak::Push(const vorn::Var& o) {
    if (!mBaseState || o.IsNone()) {
        lua_pushnil(m_L);
        return;
    }
    GetTypeRecord(o).Put(o);
}

vorn::Var Weak::GetObject(int idx) {
    if (!mBaseState) return {};
    return mBaseState->ToObject(m_L, idx);
}

Weak::TypeRecord& Weak::GetTypeRecord(const vorn::Var& o) { return GetTypeRecord(o.type()); }

// Looks for the exact type first, then for the nearest base with a record. If C derives from B and
// B from A, and A alone has one, A's record makes C's; B gets none until it is asked for itself.
Weak::TypeRecord& Weak::GetTypeRecord(const vorn::Type* t) {
    auto& records = mDictTypeRecords();
    if (auto it = records.find(t); it != records.end()) return *it->second;
    for (const vorn::Type* base = KindBase(t); base; base = KindBase(base)) {
        auto it = records.find(base);
        if (it == records.end()) continue;
        std::shared_ptr<TypeRecord> record = it->second->New(t);
        TypeRecord& ref = *record;
        // Stored under the type asked for, so the next lookup finds it without the walk. The
        // reference was taken first because the move empties the local pointer.
        records[t] = std::move(record);
        return ref;
    }
    // No base has a record, so the type falls back to the plain object kind, and that choice is
    // stored too.
    return AddTypeRecord<TypeRecord_Object>(t);
}

std::int32_t Weak::GetMetatable(const vorn::Type* t) {
    lua_State* L = m_L;
    Runtime().PushMetatable(L, t);
    // luaL_ref pops the metatable and returns a new registry reference at each call, so the caller
    // should keep the result.
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

void Weak::PushMetaObject(const vorn::Var& o, std::int32_t metaRef) {
    lua_State* L = m_L;
    if (o.IsNone()) {
        lua_pushnil(L);
        return;
    }
    vorn::ScriptState& runtime = Runtime();
    vorn::ObjectTable& table = runtime.Translator();
    // While the cache still holds an object's userdata, the same one is pushed again, which keeps
    // equality and table keys in Lua working for that object.
    if (vorn::ObjectTable::Handle known = table.Find(o)) {
        runtime.PushUserdataCache(L);
        lua_rawgeti(L, -1, known.index);
        vorn::ObjectTable::Handle cached;
        // Both numbers must match. For a known handle with index 7 and serial 4, a userdata in
        // slot 7 with serial 3 belongs to another entry and is not used.
        if (vorn::ScriptState::GetHandle(L, -1, cached) && cached.index == known.index &&
            cached.serial == known.serial) {
            lua_remove(L, -2);
            return;
        }
        // Takes off the cache table and whatever was read from it, so the path for a new userdata
        // starts from a level stack.
        lua_pop(L, 2);
        table.Release(known);  // the cache lost the userdata: that handle goes with it
    }
    vorn::ObjectTable::Handle handle = table.Add(o);
    PushUserdata(L, handle, metaRef);
    runtime.PushUserdataCache(L);
    lua_pushvalue(L, -2);
    // Files the userdata under its handle's index, where the lookup above will search. This pops
    // the copy, and the next line the cache, leaving the userdata for the caller.
    lua_rawseti(L, -2, handle.index);
    lua_pop(L, 1);
}

void Weak::RefObject_Push(const vorn::Var& obj, std::int32_t& luaRef) {
    if (luaRef != LUA_NOREF) {
        lua_rawgeti(m_L, LUA_REGISTRYINDEX, luaRef);
        return;
    }
    // The record is looked up on the first push only; after that the early return above answers
    // from luaRef.
    RefObject_Push(obj, luaRef, GetTypeRecord(obj).meta);
}

void Weak::RefObject_Push(const vorn::Var& obj, std::int32_t& luaRef, std::int32_t meta) {
    lua_State* L = m_L;
    if (luaRef != LUA_NOREF) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, luaRef);
        return;
    }
    PushUserdata(L, Runtime().Translator().AddFresh(obj), meta);
    // luaL_ref pops what it stores, so a copy is made: one stays on the stack as the result, the
    // other is held by the registry until RefObject_Unref.
    lua_pushvalue(L, -1);
    luaRef = luaL_ref(L, LUA_REGISTRYINDEX);
}

void Weak::RefObject_Unref(std::int32_t& luaRef) {
    // At exit or without a runtime nothing is released and luaRef keeps its old value.
    if (GameGlobal::IsAppExit || !mBaseState || !m_L) return;
    lua_State* L = m_L;
    int top = lua_gettop(L);
    // The userdata has to be fetched before the reference is freed, as its handle is still needed
    // for the release below.
    lua_rawgeti(L, LUA_REGISTRYINDEX, luaRef);
    luaL_unref(L, LUA_REGISTRYINDEX, luaRef);
    // Marks the reference as empty, so the next RefObject_Push makes a new userdata instead of
    // reading a freed registry slot.
    luaRef = LUA_NOREF;
    vorn::ObjectTable::Handle handle;
    if (vorn::ScriptState::GetHandle(L, -1, handle)) mBaseState->Translator().Release(handle);
    lua_settop(L, top);
}

void Weak::CopyMetatable(const vorn::Type* t, const vorn::Type* s) {
    lua_State* L = m_L;
    int top = lua_gettop(L);
    lua_getfield(L, LUA_REGISTRYINDEX, t->AssemblyQualifiedName().c_str());
    bool present = lua_istable(L, -1);
    lua_settop(L, top);
    // A metatable already registered under the type's name is kept as it is, so calling this again
    // for the same type changes nothing.
    if (present) return;
    luaL_newmetatable(L, t->AssemblyQualifiedName().c_str());
    lua_getfield(L, LUA_REGISTRYINDEX, s->AssemblyQualifiedName().c_str());
    if (!lua_istable(L, -1)) {
        FWDebugUtil::LogError("failed get type : {0}", s->FullName());
        lua_settop(L, top);
        return;
    }
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        // lua_next needs the key again for its next step, so a second key is slipped under the
        // value. The stack is then target, source, key, key, value, and lua_rawset writes to the
        // target at -5 and pops the upper pair.
        lua_pushvalue(L, -2);
        lua_insert(L, -2);
        lua_rawset(L, -5);
    }
    lua_settop(L, top);
}
