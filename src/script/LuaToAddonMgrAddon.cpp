// The add-on table and the loading of add-ons into their module tables.
#include <string>
#include <utility>

#include "assets/AssetBundleManager.h"
#include "foundation/kv_gameware.h"
#include "foundation/log/FWDebugUtil.h"
#include "platform/ScriptState.h"
#include "script/LuaToAddonMgr.h"

namespace {
// The length of "lua/src/", the folder every add-on file lies in.
constexpr std::size_t kSourceFolderLength = 8;
}  // namespace

// ---- the add-on table ----

LuaToAddonMgr::AddonTable::AddonTable(std::size_t capacity) {
    // The vector holds the entries in the order they came and the map holds each name's position
    // in that vector, so the two must be changed together.
    mOrder.reserve(capacity);
    mIndex.reserve(capacity);
}

// Gives back a shared reference to the entry, or null for a name the table doesn't hold, so
// callers have to test the result.
LuaToAddonMgr::AddonRef LuaToAddonMgr::AddonTable::Find(std::string_view name) const {
    auto it = mIndex.find(name);
    return it == mIndex.end() ? nullptr : mOrder[it->second];
}

// A null entry is dropped without a word. An entry whose name is already present takes over the
// old one's position, so the order and the positions in mIndex stay valid.
void LuaToAddonMgr::AddonTable::Put(AddonRef entry) {
    if (!entry) return;
    auto it = mIndex.find(std::string_view(entry->m_Name));
    if (it != mIndex.end()) {
        mOrder[it->second] = std::move(entry);
        return;
    }
    // The size is read before the push, so it is the position the new entry is about to get: with
    // 3 entries held, the name maps to 3.
    mIndex.emplace(entry->m_Name, mOrder.size());
    mOrder.push_back(std::move(entry));
}

// Unlike Put, this refuses a name already in the table and leaves the old entry alone; false also
// stands for a null entry.
bool LuaToAddonMgr::AddonTable::Add(AddonRef entry) {
    if (!entry || mIndex.find(std::string_view(entry->m_Name)) != mIndex.end()) return false;
    Put(std::move(entry));
    return true;
}

// Builds the entry without putting it in a table; that is left to the caller, through Add or Put.
LuaToAddonMgr::AddonRef LuaToAddonMgr::NewAddon(std::string name, std::vector<std::string> files) {
    auto entry = std::make_shared<AddonStruct>();
    entry->m_Name = std::move(name);
    entry->m_Files = std::move(files);
    return entry;
}

// ---- loading ----

LuaToAddonMgr::AddonRef LuaToAddonMgr::GetModule(lua_State* L, std::string_view name) {
    if (!L || !m_L || !mAddons) return nullptr;
    AddonRef m = mAddons->Find(name);
    if (!m) return nullptr;
    if (m->m_LoadState == AddonStruct::State::Loaded) return m;
    // A failed add-on is not tried again: this check ends later calls before they touch the Lua
    // stack.
    if (m->m_LoadState == AddonStruct::State::Failed) return nullptr;

    const int top = lua_gettop(L);
    // The walk starts at the global table and goes down one table per dotted part. For "ui.bag"
    // the first pass finds the dot at 2 and takes "ui", the second finds none, takes "bag" and
    // ends the loop.
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    std::string_view rest = name;
    for (;;) {
        const std::size_t dot = rest.find('.');
        const std::string_view part = rest.substr(0, dot);
        lua_pushlstring(L, part.data(), part.size());
        // The read is raw because tables made here carry a metatable; a value that came through it
        // must not pass for a table of this name.
        lua_rawget(L, -2);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushlstring(L, part.data(), part.size());
            lua_pushvalue(L, -2);
            // The stack is parent, new table, key, new table again, so -4 is the parent. One copy
            // of the new table stays on top for the next pass.
            lua_rawset(L, -4);
            lua_rawgeti(L, LUA_REGISTRYINDEX, m_ref_G_metatable);
            lua_setmetatable(L, -2);
            lua_pushstring(L, "_M");
            lua_pushvalue(L, -2);
            lua_rawset(L, -3);
        } else if (!lua_istable(L, -1)) {
            // Something other than a table already sits under this part of the name, such as a
            // global number called "ui". It is left as it is and the add-on is marked failed.
            m->m_LoadState = AddonStruct::State::Failed;
            lua_settop(L, top);
            return nullptr;
        }
        lua_remove(L, -2);  // the table above
        if (dot == std::string_view::npos) break;
        rest = rest.substr(dot + 1);
    }
    m->m_Index = ++mRefAddonIndex;
    // luaL_ref pops the module table and keeps it in the registry, which later calls read through
    // m_Ref_Module.
    m->m_Ref_Module = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_settop(L, top);
    LoadModuleScript(*m);
    return m;
}

void LuaToAddonMgr::LoadModuleScript(AddonStruct& m) {
    lua_State* L = m_L;
    if (!L || !mScriptMgr || m.m_Ref_Module < 0) return;
    m.m_Time = kv_gameware::LocalNow();
    if (mLoadScriptHook) mLoadScriptHook(m);
    const int top = lua_gettop(L);
    // The handler is pushed once, below every chunk, and addressed by its absolute index, which
    // stays right while chunks come and go above it.
    mScriptMgr->State().PushTraceback(L);
    const int traceback = lua_gettop(L);
    for (const std::string& file : m.m_Files) {
        if (!LoadRawFile(file, ".bytes")) {
            FWDebugUtil::LogError("[LuaToAdodnMgr] failed load file {0} in module {1}", file, m.m_Name);
            // A file that can't be loaded is logged and skipped; the files after it still run.
            // LoadRawFile has left nothing on the stack in this case.
            continue;
        }
        lua_rawgeti(L, LUA_REGISTRYINDEX, m.m_Ref_Module);
        // The module table becomes the chunk's environment, so globals the file defines land in
        // that table and not in the real globals. The call also pops the table, leaving the chunk
        // on top for lua_pcall.
        lua_setfenv(L, -2);
        if (lua_pcall(L, 0, 0, traceback) != 0) {
            std::string message = lua_isstring(L, -1) ? lua_tostring(L, -1) : "Unknown Lua Error";
            // Drops the error value but keeps the handler for the next file. The text was copied
            // first, because Lua's pointer is good only while the value is on the stack.
            lua_settop(L, traceback);
            FWDebugUtil::LogError("[LuaToAdodnMgr] failed call file {0} in module {1}, err :\n{2}", file, m.m_Name,
                                  message);
        }
    }
    lua_settop(L, top);
    m.m_Errc = 0;
    // Set before the callback runs, so a GetModule for the same name from inside it returns at
    // once instead of loading again.
    m.m_LoadState = AddonStruct::State::Loaded;
    if (AddonLoadedCallback) AddonLoadedCallback(L, m.m_Name);
}

std::string LuaToAddonMgr::ChunkName(const std::string& file, const std::string& e) {
    // The cut goes by length alone: "lua/src/ui/bag" with ".bytes" gives "ui/bag.bytes", and a
    // path shorter than 8 characters stays whole.
    return (file.size() >= kSourceFolderLength ? file.substr(kSourceFolderLength) : file) + e;
}

bool LuaToAddonMgr::LoadRawFile(const std::string& file, const std::string& e) {
    Plumo::AssetOrigin origin = Plumo::AssetOrigin::None;
    Plumo::RawData raw = Plumo::AssetBundleManager::ABLoadRaw(file, e, origin);
    // A negative count marks a failed read. A count of 0 is an empty file and goes on to be loaded
    // as an empty chunk.
    if (raw.byteCount() < 0) {
        FWDebugUtil::LogError("AssetBundleManager.ABLoadRaw : failed open file {0}", file);
        return false;
    }
    // The RawData gives its buffer back at the end of the scope, also when an error passes.
    const auto* bytes = reinterpret_cast<const char*>(raw.bytep());
    return LoadBuffer(bytes, static_cast<std::size_t>(raw.byteCount()), ChunkName(file, e), origin);
}

bool LuaToAddonMgr::LoadBuffer(const char* data, std::size_t len, const std::string& file, Plumo::AssetOrigin origin) {
    lua_State* L = m_L;
    if (!L) return false;
    // Skips a UTF-8 byte order mark, so 10 bytes that start with one become 7. The casts matter
    // where char is signed: 0xEF would otherwise compare as a negative number.
    if (len > 2 && data && static_cast<unsigned char>(data[0]) == 0xEF && static_cast<unsigned char>(data[1]) == 0xBB &&
        static_cast<unsigned char>(data[2]) == 0xBF) {
        data += 3;
        len -= 3;
    }
    const std::string bytes = data ? std::string(data, len) : std::string();
    if (vorn::ScriptState::LoadChunk(L, bytes, Plumo::IsBuiltIn(origin), file) == 0) return true;
    std::string message = lua_isstring(L, -1) ? lua_tostring(L, -1) : "Unknown Lua Error";
    lua_pop(L, 1);
    FWDebugUtil::LogError("LuaToAddonMgr.LoadBuffer : failed load file {0}, err :\n{1}", file, message);
    return false;
}
