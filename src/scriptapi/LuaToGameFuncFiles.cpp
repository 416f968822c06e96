// The Tarvel module's data files: IsDir, IsFileExists, VerifyFileDir, VerifyDir,
// SaveDataText, LoadDataText, LoadEncryptDataText, SaveEncryptDataText, DeleteFile,
// DeleteFileByType, Game_EncryptString and Game_iOSSaveImg2Photo. Every path goes through
// ScriptDataPath, so it stays inside the persistent data path; files are written whole.
#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "assets/AssetBundleUri.h"
#include "engine/Files.h"
#include "foundation/Encrypt.h"
#include "foundation/log/FWDebugUtil.h"
#include "script/LuaRgsHelper.h"
#include "scriptapi/LuaToGameFunc.h"
#include "scriptapi/ScriptArgs.h"
#include "scriptapi/ScriptDataPath.h"

namespace {

namespace fs = std::filesystem;
using ScriptApi::RawBool;
using ScriptApi::RawText;

bool IsRegularFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// Creates the file's directories and writes it whole; false and the reason on failure.
bool WriteWhole(const std::string& path, std::string_view bytes, std::string& why) {
    try {
        Plumo::AssetBundleUri::VerifyFileDir(path);
    } catch (const std::exception& error) {
        why = error.what();
        return false;
    }
    if (engine::Files::WriteAllAtomic(path, bytes)) return true;
    why = "the file could not be written";
    return false;
}

// The whole file; false and the reason when it exists but cannot be read.
bool ReadWhole(const std::string& path, std::string& bytes, std::string& why) {
    std::optional<std::string> read = engine::Files::ReadAll(path);
    if (!read) {
        why = "the file could not be read";
        return false;
    }
    bytes = std::move(*read);
    return true;
}

int PushBool(lua_State* L, bool value) {
    lua_pushboolean(L, value);
    return 1;
}

// Reads the name and the text argument of the two save functions.
void ReadSaveArgs(lua_State* L, std::string& name, std::string& text) {
    if (!RawText(L, 1, name) || name.empty()) luaL_error(L, "bad file name");
    if (!RawText(L, 2, text)) luaL_error(L, "param is not a text");
}

}  // namespace

int LuaToGameFunc::IsDir(lua_State* L) {
    std::string name;
    if (!RawText(L, 1, name) || name.empty()) return PushBool(L, false);
    std::optional<std::string> path = ScriptDataPath::Relative(name);
    std::error_code ec;
    return PushBool(L, path && fs::is_directory(*path, ec));
}

int LuaToGameFunc::IsFileExists(lua_State* L) {
    std::string name;
    if (!RawText(L, 1, name) || name.empty()) return PushBool(L, false);
    std::optional<std::string> path = ScriptDataPath::Relative(name);
    return PushBool(L, path && IsRegularFile(*path));
}

int LuaToGameFunc::VerifyFileDir(lua_State* L) {
    std::string name;
    if (!RawText(L, 1, name) || name.empty()) return PushBool(L, false);
    std::optional<std::string> path = ScriptDataPath::Inside(name);
    if (!path) return PushBool(L, false);
    return PushBool(L, Plumo::AssetBundleUri::VerifyFileDir(*path));
}

int LuaToGameFunc::VerifyDir(lua_State* L) {
    std::string name;
    if (!RawText(L, 1, name) || name.empty()) return PushBool(L, false);
    std::optional<std::string> path = ScriptDataPath::Inside(name);
    if (!path) return PushBool(L, false);
    return PushBool(L, Plumo::AssetBundleUri::VerifyDir(*path));
}

int LuaToGameFunc::SaveDataText(lua_State* L) {
    std::string name, text;
    ReadSaveArgs(L, name, text);
    std::optional<std::string> path = ScriptDataPath::Of(name, RawBool(L, 3));
    if (!path) return luaL_error(L, "bad file name");
    std::string why;
    if (!WriteWhole(*path, text, why)) return luaL_error(L, "%s", ("fail save file " + *path + " : " + why).c_str());
    return PushBool(L, true);
}

int LuaToGameFunc::LoadDataText(lua_State* L) {
    std::string name;
    if (!RawText(L, 1, name) || name.empty()) return luaL_error(L, "bad file name ");
    std::optional<std::string> path = ScriptDataPath::Of(name, RawBool(L, 2));
    if (!path) return luaL_error(L, "bad file name ");
    if (!IsRegularFile(*path)) return PushBool(L, false);
    std::string bytes, why;
    if (!ReadWhole(*path, bytes, why)) return luaL_error(L, "%s", ("fail load file " + name + " : " + why).c_str());
    lua_pushlstring(L, bytes.data(), bytes.size());
    return 1;
}

int LuaToGameFunc::LoadEncryptDataText(lua_State* L) {
    std::string name;
    if (!RawText(L, 1, name) || name.empty()) return luaL_error(L, "bad file name");
    std::optional<std::string> path = ScriptDataPath::Of(name, RawBool(L, 2));
    if (!path) return luaL_error(L, "bad file name");
    if (!IsRegularFile(*path)) return PushBool(L, false);
    std::string bytes, why;
    if (!ReadWhole(*path, bytes, why)) return luaL_error(L, "%s", ("fail load file " + *path + " : " + why).c_str());
    std::string text;
    Plumo::Encrypt::DecryptString(bytes, text);
    if (text.empty()) return PushBool(L, false);
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

int LuaToGameFunc::SaveEncryptDataText(lua_State* L) {
    std::string name, text;
    ReadSaveArgs(L, name, text);
    std::optional<std::string> path = ScriptDataPath::Relative(name);
    if (!path) return luaL_error(L, "bad file name");
    std::string scrambled;
    std::uint8_t selector = Plumo::Encrypt::EncryptString(text, scrambled);
    std::string bytes;
    if (!text.empty()) {
        bytes.reserve(scrambled.size() + 1);
        bytes.push_back(static_cast<char>(selector));
        bytes += scrambled;
    }
    std::string why;
    if (!WriteWhole(*path, bytes, why)) return luaL_error(L, "%s", ("fail save file " + *path + " : " + why).c_str());
    return PushBool(L, true);
}

int LuaToGameFunc::DeleteFile(lua_State* L) {
    std::string name;
    if (!RawText(L, 1, name) || name.empty()) return luaL_error(L, "bad file name");
    std::optional<std::string> path = ScriptDataPath::Of(name, RawBool(L, 2));
    if (!path) return luaL_error(L, "bad file name");
    if (!IsRegularFile(*path)) return PushBool(L, false);
    std::error_code ec;
    fs::remove(*path, ec);
    if (ec) {
        FWDebugUtil::Exception(fs::filesystem_error("cannot delete the file", *path, ec));
        return PushBool(L, false);
    }
    return PushBool(L, true);
}

int LuaToGameFunc::DeleteFileByType(lua_State* L) {
    std::string dir = LuaRgsHelper::Get<std::string>(1);
    std::string suffix = LuaRgsHelper::Get<std::string>(2);
    if (dir.empty()) return luaL_error(L, "bad directory name");
    if (suffix.empty()) return luaL_error(L, "bad file type");
    std::optional<std::string> path = ScriptDataPath::Of(dir, RawBool(L, 3));
    if (!path) return luaL_error(L, "bad directory name");
    try {
        Plumo::AssetBundleUri::VerifyDir(*path);
        // Sorted, so that a run logs the same lines in the same order every time.
        std::vector<fs::path> files;
        for (const fs::directory_entry& entry : fs::directory_iterator(*path))
            if (entry.is_regular_file()) files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            const std::string full = file.string();
            if (!full.ends_with(suffix)) continue;
            FWDebugUtil::Log("DeleteFileByType:{0}", full);
            fs::remove(file);
        }
    } catch (const std::exception& error) {
        FWDebugUtil::Exception(error);
        return PushBool(L, false);
    }
    return PushBool(L, true);
}

int LuaToGameFunc::Game_EncryptString(lua_State* L) {
    std::string text = LuaRgsHelper::Get<std::string>(1);
    std::string scrambled;
    std::uint8_t selector = Plumo::Encrypt::EncryptString(text, scrambled);
    const std::size_t n = scrambled.size();
    if (GxEncryptStringByteBuf.size() < n + 1) GxEncryptStringByteBuf.assign(2 * n, 0);
    GxEncryptStringByteBuf[0] = selector;
    std::copy(scrambled.begin(), scrambled.end(), GxEncryptStringByteBuf.begin() + 1);
    lua_pushlstring(L, reinterpret_cast<const char*>(GxEncryptStringByteBuf.data()), n + 1);
    return 1;
}

int LuaToGameFunc::Game_iOSSaveImg2Photo(lua_State* L) {
    std::string name;
    if (!RawText(L, 1, name) || name.empty()) return luaL_error(L, "bad file name ");
    std::optional<std::string> path = ScriptDataPath::Inside(name);
    if (!path || !IsRegularFile(*path)) return PushBool(L, false);
    Plumo::AssetBundleUri::SaveImg2Gallery(*path);
    return PushBool(L, true);
}
