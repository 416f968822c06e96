// The single native entry and the module and class tables of the binding layer. The stack
// access is in LuaRgsHelperStack.cpp.
#include "script/LuaRgsHelper.h"

#include <cstdio>

#include "foundation/log/FWDebugUtil.h"
#include "script/LuaStackCheck.h"

// ---- the single native entry ----

std::int32_t LuaRgsHelper::SafeCall::Make(std::string_view name, NativeFunction fn) {
    // The table must have a free slot before the store. The index is the count after the
    // increment: the first record goes to slot 0 and gets index 1, which leaves 0 free to mean no
    // function in PushClosure.
    if (mCount == mCapacity) Grow();
    auto info = std::make_unique<Info>();
    info->name = std::string(name);
    info->function = fn;
    mCacheInfos[static_cast<std::size_t>(mCount)] = std::move(info);
    return ++mCount;
}

std::int32_t LuaRgsHelper::SafeCall::Make(std::string_view name, BoundFunction fn) {
    if (mCount == mCapacity) Grow();
    auto info = std::make_unique<Info>();
    info->name = std::string(name);
    info->bound = std::move(fn);
    mCacheInfos[static_cast<std::size_t>(mCount)] = std::move(info);
    return ++mCount;
}

void LuaRgsHelper::SafeCall::Grow() {
    // Room for 200 records at first, then twice the count each time. Records are held by
    // pointer, so a record stays where it is while the table grows (also during a call).
    std::int32_t capacity = mCapacity == 0 ? 200 : mCount * 2;
    auto grown = std::make_unique<std::unique_ptr<Info>[]>(static_cast<std::size_t>(capacity));
    // Only ownership moves, so references to an Info taken before the growth stay valid.
    for (std::size_t i = 0; i < static_cast<std::size_t>(mCount); ++i) grown[i] = std::move(mCacheInfos[i]);
    mCacheInfos = std::move(grown);
    mCapacity = capacity;
}

const LuaRgsHelper::SafeCall::Info* LuaRgsHelper::SafeCall::Record(std::int32_t index) {
    // Indexes are 1-based and slots 0-based: index 200 reads slot 199, and 0 or anything above
    // mCount gives nullptr.
    if (index < 1 || index > mCount) return nullptr;
    return mCacheInfos[static_cast<std::size_t>(index - 1)].get();
}

void LuaRgsHelper::SafeCall::Push(std::string_view name, NativeFunction fn) { PushClosure(Make(name, fn)); }

void LuaRgsHelper::SafeCall::Push(std::string_view name, BoundFunction fn) { PushClosure(Make(name, std::move(fn))); }

void LuaRgsHelper::SafeCall::Push(std::string_view name, NativeFunction fn, std::int32_t upCount) {
    PushClosure(Make(name, fn), upCount);
}

void LuaRgsHelper::SafeCall::PushClosure(std::int32_t fnIdx) {
    lua_State* state = LuaToAddonMgr::m_L;
    if (fnIdx == 0) {
        lua_pushnil(state);
        return;
    }
    // The index itself is stored as the pointer value of a light userdata. It is never
    // dereferenced; Call casts it back to an integer.
    lua_pushlightuserdata(state, reinterpret_cast<void*>(static_cast<std::intptr_t>(fnIdx)));
    lua_pushcclosure(state, mCallPtr, 1);
}

void LuaRgsHelper::SafeCall::PushClosure(std::int32_t fnIdx, std::int32_t upCount) {
    lua_State* state = LuaToAddonMgr::m_L;
    if (fnIdx == 0) {
        lua_pushnil(state);
        return;
    }
    lua_pushlightuserdata(state, reinterpret_cast<void*>(static_cast<std::intptr_t>(fnIdx)));
    // Moves the index below the caller's values so that it becomes upvalue 1, where Call looks for
    // it. With upCount 2 the stack a, b, index turns into index, a, b, and a and b become upvalues
    // 2 and 3.
    lua_insert(state, -(upCount + 1));
    lua_pushcclosure(state, mCallPtr, upCount + 1);
}

int LuaRgsHelper::SafeCall::BadIndex(lua_State* state, std::intptr_t index) {
    // The number is made into text first because Lua 5.1's own formatter has no conversion for a
    // 64-bit integer.
    return luaL_error(state, "SafeCallApi : bad function index %s", std::to_string(index).c_str());
}

inline int LuaRgsHelper::SafeCall::Run(const Info& info, lua_State* state) {
    // Each Make fills only one of the two members, so a null function means the record holds a
    // bound one.
    return info.function ? info.function(state) : info.bound(state);
}

int LuaRgsHelper::SafeCall::Call(lua_State* state) {
    auto index = reinterpret_cast<std::intptr_t>(lua_touserdata(state, lua_upvalueindex(1)));
    // An upvalue that is not a userdata reads as null and so as index 0, which ends here before
    // the table is touched.
    if (index < 1 || index > mCount) return BadIndex(state, index);
    const Info& info = *mCacheInfos[static_cast<std::size_t>(index - 1)];
    // Holds a copy of the text, because the exception object is gone once its catch block ends.
    std::string error;
    lua_State* current = LuaToAddonMgr::m_L;
    if (state == current) {
        try {
            return Run(info, state);
        } catch (const std::exception& e) {
            error = FWDebugUtil::ExceptionText(e);
        }
    } else {
        // Another Lua thread called: the program function works on its stack. The switch is
        // undone however the call ends, a script error unwinding through it included.
        GuardL guard(current);
        LuaToAddonMgr::m_L = state;
        try {
            return Run(info, state);
        } catch (const std::exception& e) {
            error = FWDebugUtil::ExceptionText(e);
        }
    }
    // Raised after the catch and after the restore; the text goes as data.
    return luaL_error(state, "[SafeCall] : exception \n%s", error.c_str());
}

// ---- scopes ----

// ---- module and class tables ----

LuaRgsHelper::RgsModule LuaRgsHelper::RgsM(std::string_view name) {
    // The top is noted before the module table is pushed, so ending the scope removes that table
    // too.
    std::int32_t top = lua_gettop(L());
    PushModule(name);
    return RgsModule(top);
}

LuaRgsHelper::RgsObject LuaRgsHelper::RgsClass(std::string_view name, const vorn::Type* type,
                                               const vorn::Type* base) {
    std::int32_t top = lua_gettop(L());
    // The scope exists before the pushes: if CreateMetatable throws with the class table already
    // on the stack, the scope still puts the top back.
    RgsObject scope(top);
    PushObjectMetatable(name, type, base);
    return scope;
}

void LuaRgsHelper::PushModule(std::string_view name) {
    lua_State* state = L();
    LuaStackCheck check(state, 1);
    // The walk starts at the globals table and keeps one table on the stack, replacing the parent
    // by its child in each round. For "a.b" the first round leaves a and the second leaves b.
    lua_pushvalue(state, LUA_GLOBALSINDEX);
    std::size_t start = 0;
    for (;;) {
        std::size_t dot = name.find('.', start);
        std::size_t length = dot == std::string_view::npos ? std::string_view::npos : dot - start;
        std::string_view part = name.substr(start, length);
        lua_pushlstring(state, part.data(), part.size());
        // A raw read keeps the index handler of a class table from running when a name nests below
        // a class.
        lua_rawget(state, -2);
        if (lua_istable(state, -1)) {
            lua_remove(state, -2);
        } else if (lua_isnil(state, -1)) {
            lua_pop(state, 1);
            lua_newtable(state);
            lua_pushlstring(state, part.data(), part.size());
            lua_pushvalue(state, -2);
            // The stack is parent, new table, key, new table, so the parent is at -4. The store
            // leaves parent and new table, and the removal after it leaves just the new one.
            lua_rawset(state, -4);
            lua_remove(state, -2);
        } else {
            // Drops the value found and its parent, so the stack is back at its height on entry
            // when the exception leaves.
            lua_pop(state, 2);
            throw std::runtime_error("Bad module name " + std::string(name));
        }
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
}

void LuaRgsHelper::CreateMetatable(const vorn::Type* type, const vorn::Type* base) {
    lua_State* state = L();
    LuaStackCheck check(state);
    std::int32_t top = lua_gettop(state);  // the class table is on top
    vorn::ScriptState* runtime = LuaToAddonMgr::mBaseState;
    if (!runtime) throw std::logic_error("the script runtime has not started");
    runtime->PushMetatable(state, type);
    std::int32_t meta = lua_gettop(state);
    if (base) {
        runtime->PushMetatable(state, base);
        // The base's metatable becomes the metatable of this type's metatable, linking the derived
        // class to its base.
        lua_setmetatable(state, meta);
    }
    const char* const handlers[][2] = {{"__index", vorn::ScriptState::kIndexHandler},
                                       {"__newindex", vorn::ScriptState::kNewIndexHandler},
                                       {"__call", vorn::ScriptState::kClassCall},
                                       {"__gc", vorn::ScriptState::kCollector}};
    for (const auto& handler : handlers) {
        lua_pushstring(state, handler[0]);
        lua_getfield(state, LUA_REGISTRYINDEX, handler[1]);
        // The write is raw because meta may by now have the base's metatable, whose __newindex
        // would otherwise take the assignment.
        lua_rawset(state, meta);
    }
    lua_pushvalue(state, meta);
    // The class table gets the same metatable as the type, so calling the class table itself
    // reaches the __call handler.
    lua_setmetatable(state, top);
    lua_settop(state, top);
}

void LuaRgsHelper::PushObjectMetatable(std::string_view name, const vorn::Type* type, const vorn::Type* base) {
    lua_State* state = L();
    LuaStackCheck check(state, 2);
    PushModule(name);
    // A name registered before keeps its metatable, and type and base are then not used. A fresh
    // one is fetched again after CreateMetatable, which leaves only the class table. Either way
    // the class table ends up below its metatable, so later FunctionX and PropertyX calls write
    // into the metatable.
    if (!lua_getmetatable(state, -1)) {
        CreateMetatable(type, base);
        lua_getmetatable(state, -1);
    }
    // The closure is made once and held in the registry; later classes share it instead of adding
    // a SafeCall record each.
    if (RgsRef_tostring < 0) {
        SafeCall::Push("__tostring", &LuaRgsHelper::__tostring);
        RgsRef_tostring = luaL_ref(state, LUA_REGISTRYINDEX);
    }
    if (LuaToAddonMgr::m_ref___tostring >= 0)
        lua_rawgeti(state, LUA_REGISTRYINDEX, LuaToAddonMgr::m_ref___tostring);
    else
        lua_pushstring(state, "__tostring");
    lua_rawgeti(state, LUA_REGISTRYINDEX, RgsRef_tostring);
    lua_rawset(state, -3);
}

void LuaRgsHelper::FunctionX(std::string_view name, NativeFunction fn) {
    lua_State* state = L();
    LuaStackCheck check(state);
    lua_pushlstring(state, name.data(), name.size());
    SafeCall::Push(name, fn);
    // Key and closure lie above the target, so the table being filled must be on top when this is
    // called: the module table after RgsM, the metatable after RgsClass.
    lua_rawset(state, -3);
}

void LuaRgsHelper::FunctionX(std::string_view name, BoundFunction fn) {
    lua_State* state = L();
    LuaStackCheck check(state);
    lua_pushlstring(state, name.data(), name.size());
    SafeCall::Push(name, std::move(fn));
    lua_rawset(state, -3);
}

void LuaRgsHelper::PropertyX(std::string_view name, NativeFunction getter, NativeFunction setter) {
    lua_State* state = L();
    LuaStackCheck check(state);
    lua_pushlstring(state, name.data(), name.size());
    // A property is stored as a small table with the getter in slot 1 and the setter in slot 2. A
    // null function leaves its slot nil, so a read-only property has slot 1 alone.
    lua_createtable(state, 2, 0);
    if (getter) {
        SafeCall::Push(name, getter);
        lua_rawseti(state, -2, 1);
    }
    if (setter) {
        SafeCall::Push(name, setter);
        lua_rawseti(state, -2, 2);
    }
    lua_rawset(state, -3);
}

int LuaRgsHelper::ClassTypeF::Getter(lua_State* /*state*/) const { return Put<const vorn::Type*>(mType); }

const vorn::Type* LuaRgsHelper::ClassType(const vorn::Type* type) {
    LuaToAddonMgr::AddType(type);
    // The lambda shares ownership of the getter, because std::function needs a copyable target and
    // the SafeCall record outlives this call.
    auto getter = std::make_shared<ClassTypeF>(type);
    FunctionX("GetClassType", BoundFunction([getter](lua_State* state) { return getter->Getter(state); }));
    return type;
}

int LuaRgsHelper::__tostring(lua_State* /*state*/) {
    vorn::Var object = GetVarObject(1);
    if (object.IsNone()) return Put<std::string>("(bad type)");
    char hash[16];
    // Eight hex digits and the terminator fit the 16 bytes. A hash of 255 gives "000000FF", and a
    // negative one prints as its unsigned 32-bit pattern.
    std::snprintf(hash, sizeof hash, "%08X", static_cast<unsigned>(object.HashCode()));
    return Put<std::string>(object.ToString() + ": " + hash);
}
