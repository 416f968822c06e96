// The Tarvel module's data files: IsDir, IsFileExists, VerifyFileDir, VerifyDir,
// SaveDataText, LoadDataText, LoadEncryptDataText, SaveEncryptDataText, DeleteFile,
// DeleteFileByType, Game_EncryptString and Game_iOSSaveImg2Photo. Every path goes through
// ScriptDataPath, so it stays inside the persistent data path; files are written whole.
#include <algorithm>
#include <filesystem>
#include <optional>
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

// The path of the data file that argument 1 names: below the root, or the path itself
// when the raw boolean at `flag` is true (0: no flag). A missing, empty or refused name
// raises `badName`; `given` receives the name as the script gave it.
std::string NamedPath(lua_State* L, int flag, const char* badName, std::string& given) {
    if (!RawText(L, 1, given) || given.empty()) luaL_error(L, "%s", badName);
    std::optional<std::string> path = ScriptDataPath::Of(given, flag != 0 && RawBool(L, flag));
    if (!path) luaL_error(L, "%s", badName);
    return *path;
}

// Creates the file's directories and writes it whole (a temporary file renamed over it);
// a failure raises "fail save file " + path + " : " + the reason.
void SaveWhole(lua_State* L, const std::string& path, std::string_view bytes) {
    std::string why = "the file could not be written";
    try {
        Plumo::AssetBundleUri::VerifyFileDir(path);
        if (engine::Files::WriteAllAtomic(path, bytes)) return;
    } catch (const std::exception& error) {
        why = error.what();
    }
    luaL_error(L, "%s", ("fail save file " + path + " : " + why).c_str());
}

// The whole file; none when it does not exist. A read failure raises "fail load file " +
// `shown` + " : " + the reason.
std::optional<std::string> LoadWhole(lua_State* L, const std::string& path, const std::string& shown) {
    if (!IsRegularFile(path)) return std::nullopt;
    std::optional<std::string> bytes = engine::Files::ReadAll(path);
    if (!bytes) luaL_error(L, "%s", ("fail load file " + shown + " : the file could not be read").c_str());
    return bytes;
}

int PushBool(lua_State* L, bool value) {
    lua_pushboolean(L, value);
    return 1;
}

int PushText(lua_State* L, const std::string& text) {
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

// Argument 2 of the two save functions, read raw.
std::string TextArg(lua_State* L) {
    std::string text;
    if (!RawText(L, 2, text)) luaL_error(L, "param is not a text");
    return text;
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
    return PushBool(L, path && Plumo::AssetBundleUri::VerifyFileDir(*path));
}

int LuaToGameFunc::VerifyDir(lua_State* L) {
    std::string name;
    if (!RawText(L, 1, name) || name.empty()) return PushBool(L, false);
    std::optional<std::string> path = ScriptDataPath::Inside(name);
    return PushBool(L, path && Plumo::AssetBundleUri::VerifyDir(*path));
}

int LuaToGameFunc::SaveDataText(lua_State* L) {
    std::string name;
    const std::string path = NamedPath(L, 3, "bad file name", name);
    SaveWhole(L, path, TextArg(L));
    return PushBool(L, true);
}

int LuaToGameFunc::LoadDataText(lua_State* L) {
    std::string name;
    const std::string path = NamedPath(L, 2, "bad file name ", name);
    std::optional<std::string> bytes = LoadWhole(L, path, name);
    return bytes ? PushText(L, *bytes) : PushBool(L, false);
}

int LuaToGameFunc::LoadEncryptDataText(lua_State* L) {
    std::string name;
    const std::string path = NamedPath(L, 2, "bad file name", name);
    std::optional<std::string> bytes = LoadWhole(L, path, path);
    std::string text;
    if (bytes) Plumo::Encrypt::DecryptString(*bytes, text);
    return text.empty() ? PushBool(L, false) : PushText(L, text);
}

int LuaToGameFunc::SaveEncryptDataText(lua_State* L) {
    std::string name;
    const std::string path = NamedPath(L, 0, "bad file name", name);
    const std::string text = TextArg(L);
    std::string scrambled;
    std::uint8_t selector = Plumo::Encrypt::EncryptString(text, scrambled);
    std::string bytes;
    if (!text.empty()) {
        bytes.reserve(scrambled.size() + 1);
        bytes.push_back(static_cast<char>(selector));
        bytes += scrambled;
    }
    SaveWhole(L, path, bytes);
    return PushBool(L, true);
}

int LuaToGameFunc::DeleteFile(lua_State* L) {
    std::string name;
    const std::string path = NamedPath(L, 2, "bad file name", name);
    if (!IsRegularFile(path)) return PushBool(L, false);
    std::error_code ec;
    fs::remove(path, ec);
    if (ec) {
        FWDebugUtil::Exception(fs::filesystem_error("cannot delete the file", path, ec));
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
