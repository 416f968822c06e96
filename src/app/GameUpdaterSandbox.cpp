/*
 * Builds a Lua state whose file functions reach two root directories and whose loaders take source
 * text. Open stores the roots and runs Build in a protected call, so a Lua error raised during
 * setup becomes a C++ exception. The confined os, io and loader functions send their path
 * arguments through Resolve, and the wrapped originals live on as upvalues of their wrappers. The
 * roots sit in one static shared by every state, so a second Open also redirects the path checks
 * of a state opened earlier.
 */
#include "app/GameUpdaterSandbox.h"

#include <optional>
#include <stdexcept>
#include <utility>

#include "engine/Files.h"
#include "platform/ScriptState.h"

namespace {

// Both members are empty until the first Open, and Resolve refuses a prefix whose root is empty.
GameUpdaterSandbox::Roots& CurrentRoots() {
    static GameUpdaterSandbox::Roots roots;
    return roots;
}

// The path argument at `index` resolved, or a Lua error.
std::string CheckPath(lua_State* L, int index) {
    std::size_t length = 0;
    const char* text = luaL_checklstring(L, index, &length);
    std::string why;
    std::optional<std::string> file = GameUpdaterSandbox::Resolve(std::string_view(text, length), why);
    // luaL_error does not return, so the dereference below is reached only with a value.
    if (!file) luaL_error(L, "file '%s' refused: %s", text, why.c_str());
    return *file;
}

int RefuseBinary(lua_State* L, const char* chunkName) {
    return luaL_error(L, "%s: precompiled chunks are refused", chunkName);
}

// Source text only: the chunk, or (nil, message) on a syntax error; a precompiled chunk is a
// Lua error.
int LoadSourceOrNil(lua_State* L, std::string_view bytes, const char* chunkName) {
    // luaL_loadbuffer takes precompiled chunks as well as text, so this test has to come before
    // it.
    if (vorn::ScriptState::IsPrecompiled(bytes)) return RefuseBinary(L, chunkName);
    if (luaL_loadbuffer(L, bytes.data(), bytes.size(), chunkName) != 0) {
        lua_pushnil(L);
        // The message is already on the stack; moving the nil below it gives the result order
        // (nil, message).
        lua_insert(L, -2);
        return 2;
    }
    return 1;
}

// Calls the original function (upvalue 1) with the current arguments.
int CallOriginal(lua_State* L) {
    // Counted before the function is pushed, because the function is not one of its own arguments.
    const int arguments = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, arguments, LUA_MULTRET);
    // The call consumes the function and its arguments, so what remains on the stack is exactly
    // the results.
    return lua_gettop(L);
}

// The first argument (a path) confined, then the original.
int ConfinedFirst(lua_State* L) {
    const std::string file = CheckPath(L, 1);
    lua_pushlstring(L, file.data(), file.size());
    // Replacing slot 1 in place keeps the argument count, so later arguments such as the mode of
    // io.open reach the original unchanged.
    lua_replace(L, 1);
    return CallOriginal(L);
}

// A path, when the first argument is a text; a file handle or nothing passes.
int ConfinedOptional(lua_State* L) {
    if (lua_type(L, 1) == LUA_TSTRING) return ConfinedFirst(L);
    return CallOriginal(L);
}

int ConfinedTwo(lua_State* L) {
    // Both names have to pass: if either is refused, the error is raised before the original runs.
    const std::string from = CheckPath(L, 1);
    const std::string to = CheckPath(L, 2);
    lua_pushlstring(L, from.data(), from.size());
    lua_replace(L, 1);
    lua_pushlstring(L, to.data(), to.size());
    lua_replace(L, 2);
    return CallOriginal(L);
}

// Loads a confined file as source text; the chunk or (nil, message) on a syntax error.
int LoadConfinedFile(lua_State* L) {
    const std::string file = CheckPath(L, 1);
    const std::optional<std::string> bytes = engine::Files::ReadAll(file);
    if (!bytes) {
        lua_pushnil(L);
        lua_pushfstring(L, "cannot open %s", lua_tostring(L, 1));
        return 2;
    }
    // Lua reads a leading "@" as "this chunk came from a file" when it writes error positions. The
    // name is the path as the script wrote it, not the resolved one.
    const std::string chunkName = std::string("@") + lua_tostring(L, 1);
    return LoadSourceOrNil(L, *bytes, chunkName.c_str());
}

int LoadFile(lua_State* L) {
    // Drops extra arguments; with none given, slot 1 becomes nil and CheckPath raises an argument
    // error.
    lua_settop(L, 1);
    return LoadConfinedFile(L);
}

int DoFile(lua_State* L) {
    lua_settop(L, 1);
    // Any count but 1 means (nil, message), and lua_error raises the message on top.
    if (LoadConfinedFile(L) != 1) return lua_error(L);
    lua_call(L, 0, LUA_MULTRET);
    // The path still occupies slot 1, so a chunk returning 3 values leaves a top of 4 and 3 is
    // returned.
    return lua_gettop(L) - 1;
}

int LoadString(lua_State* L) {
    std::size_t length = 0;
    const char* text = luaL_checklstring(L, 1, &length);
    const char* chunkName = luaL_optstring(L, 2, text);
    return LoadSourceOrNil(L, std::string_view(text, length), chunkName);
}

// Calls the reader until it gives nil or an empty string and joins the pieces, so that
// LoadSourceOrNil tests the start of the whole text.
int Load(lua_State* L) {
    luaL_checktype(L, 1, LUA_TFUNCTION);
    const char* chunkName = luaL_optstring(L, 2, "=(load)");
    std::string bytes;
    for (;;) {
        lua_pushvalue(L, 1);
        lua_call(L, 0, 1);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            break;
        }
        if (!lua_isstring(L, -1)) return luaL_error(L, "reader function must return a string");
        std::size_t length = 0;
        const char* piece = lua_tolstring(L, -1, &length);
        if (length == 0) {
            lua_pop(L, 1);
            break;
        }
        // Copied before the pop, since Lua may collect the string once it has left the stack.
        bytes.append(piece, length);
        lua_pop(L, 1);
    }
    return LoadSourceOrNil(L, bytes, chunkName);
}

// require: upvalue 1 is cjson, upvalue 2 cjson.safe.
int Require(lua_State* L) {
    const std::string name = luaL_checkstring(L, 1);
    if (name == "cjson") {
        lua_pushvalue(L, lua_upvalueindex(1));
        return 1;
    }
    if (name == "cjson.safe") {
        lua_pushvalue(L, lua_upvalueindex(2));
        return 1;
    }
    return luaL_error(L, "module '%s' is not available to the update script", name.c_str());
}

// Replaces table[key] (table on top) by `fn` with the old value as upvalue 1.
void Wrap(lua_State* L, const char* key, lua_CFunction fn) {
    lua_getfield(L, -1, key);
    // The closure takes the old value off the stack, which puts the table at -2 for the assignment
    // below.
    lua_pushcclosure(L, fn, 1);
    lua_setfield(L, -2, key);
}

void Remove(lua_State* L, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        lua_pushnil(L);
        lua_setfield(L, -2, key);
    }
}

// Leaves the module on the stack after registering it; Build gathers the two modules there as the
// upvalues of Require.
void OpenCodec(lua_State* L, lua_CFunction open, const char* name) {
    lua_pushcfunction(L, open);
    lua_pushstring(L, name);
    lua_call(L, 1, 1);
    // package.loaded[name] = the module, as require would leave it.
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaded");
    lua_pushvalue(L, -3);
    lua_setfield(L, -2, name);
    lua_pop(L, 2);
}

int Build(lua_State* L) {
    luaL_openlibs(L);
    OpenCodec(L, luaopen_cjson, "cjson");
    OpenCodec(L, luaopen_cjson_safe, "cjson.safe");
    // Takes both modules off the stack in push order, so the order of the two OpenCodec calls
    // decides which upvalue Require returns for which name.
    lua_pushcclosure(L, Require, 2);
    lua_setglobal(L, "require");

    lua_getglobal(L, "os");
    Remove(L, {"execute", "exit", "getenv", "setlocale", "tmpname"});
    Wrap(L, "remove", ConfinedFirst);
    Wrap(L, "rename", ConfinedTwo);
    lua_pop(L, 1);

    lua_getglobal(L, "io");
    Remove(L, {"popen", "tmpfile"});
    Wrap(L, "open", ConfinedFirst);
    Wrap(L, "lines", ConfinedOptional);
    Wrap(L, "input", ConfinedOptional);
    Wrap(L, "output", ConfinedOptional);
    lua_pop(L, 1);

    lua_getglobal(L, "package");
    Remove(L, {"loadlib"});
    lua_pushstring(L, "");
    lua_setfield(L, -2, "path");
    lua_pushstring(L, "");
    lua_setfield(L, -2, "cpath");
    // Only the preload searcher stays.
    lua_getfield(L, -1, "loaders");
    // In Lua 5.1 the first entry is the preload searcher. Clearing from the end downwards leaves
    // no holes in the list.
    for (int i = static_cast<int>(lua_objlen(L, -1)); i >= 2; --i) {
        lua_pushnil(L);
        lua_rawseti(L, -2, i);
    }
    lua_pop(L, 1);
    lua_newtable(L);
    lua_setfield(L, -2, "preload");
    lua_pop(L, 1);

    // debug: traceback alone, also as package.loaded.debug.
    lua_newtable(L);
    lua_getglobal(L, "debug");
    lua_getfield(L, -1, "traceback");
    // The stack holds the new table, the full debug table and traceback, hence index -3.
    lua_setfield(L, -3, "traceback");
    lua_pop(L, 1);
    // setglobal consumes this copy; the table itself is needed again for package.loaded.
    lua_pushvalue(L, -1);
    lua_setglobal(L, "debug");
    // Without this step the full library would still be reachable as package.loaded.debug.
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaded");
    lua_pushvalue(L, -3);
    lua_setfield(L, -2, "debug");
    lua_pop(L, 3);

    // These four replace the globals outright and, unlike Wrap, keep no reference to the
    // originals.
    lua_register(L, "load", Load);
    lua_register(L, "loadstring", LoadString);
    lua_register(L, "loadfile", LoadFile);
    lua_register(L, "dofile", DoFile);
    return 0;
}

}  // namespace

std::optional<std::string> GameUpdaterSandbox::Resolve(std::string_view path, std::string& why) {
    if (path.empty()) {
        why = "an empty path";
        return std::nullopt;
    }
    if (path.find('\0') != std::string_view::npos) {
        why = "a NUL in the path";
        return std::nullopt;
    }
    if (path.front() == '/') {
        why = "an absolute path";
        return std::nullopt;
    }
    std::size_t start = 0;
    std::string_view first;
    for (;;) {
        const std::size_t slash = path.find('/', start);
        // With no further slash, npos as the count takes the rest of the path.
        const std::string_view segment = path.substr(start, slash == std::string_view::npos ? slash : slash - start);
        if (start == 0) first = segment;
        // Whole segments are compared, so "update/a..b" passes while "update/../b" is refused.
        if (segment == "..") {
            why = "a \"..\" segment";
            return std::nullopt;
        }
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    // For "update/patch/list.txt" this is "patch/list.txt". A bare "update" has no rest, and
    // substr(7) on its 6 characters would throw; the result is then the root itself.
    const std::string_view rest = first.size() < path.size() ? path.substr(first.size() + 1) : std::string_view();
    const Roots& roots = CurrentRoots();
    // Without the test for an empty root, the remainder would be taken relative to the working
    // directory.
    if (first == "update" && !roots.updateDir.empty()) return roots.updateDir + std::string(rest);
    if (first == "vers" && !roots.versDir.empty()) return roots.versDir + std::string(rest);
    why = "paths begin with update/ or vers/";
    return std::nullopt;
}

lua_State* GameUpdaterSandbox::Open(Roots roots) {
    CurrentRoots() = std::move(roots);
    lua_State* L = luaL_newstate();
    if (!L) throw std::runtime_error("cannot make the update script's state");
    lua_pushcfunction(L, Build);
    if (lua_pcall(L, 0, 0, 0) != 0) {
        // Copied into a C++ string first, because lua_close frees the Lua string.
        const std::string message = lua_isstring(L, -1) ? lua_tostring(L, -1) : "(error object)";
        lua_close(L);
        throw std::runtime_error("cannot open the update script's libraries: " + message);
    }
    // The caller owns the state and has to close it with lua_close.
    return L;
}
