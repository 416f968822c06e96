// The version assets of master data: the override list, the digests of listed files, the
// owner table of each file, the folders of other client versions, and the writer of
// scrambled replacement files.
#include <cstring>
#include <filesystem>
#include <span>
#include <system_error>

#include "assets/AssetBundleManager.h"
#include "assets/AssetBundleUri.h"
#include "assets/RawAsset.h"
#include "engine/Files.h"
#include "foundation/kv_md5.h"
#include "foundation/log/FWDebugUtil.h"
#include "masterdata/MBLoadAssistor.h"

namespace Plumo {

namespace fs = std::filesystem;

namespace {

// A version text that may name a folder of vers/: not empty, no separator, no "..", no NUL.
bool IsVersionName(std::string_view version) {
    // The text becomes one folder name of a path, so "1.2.0" passes while "a/b" and "1..2" are
    // refused.
    return !version.empty() && version.find('/') == std::string_view::npos &&
           version.find('\\') == std::string_view::npos && version.find("..") == std::string_view::npos &&
           version.find('\0') == std::string_view::npos;
}

// The count must stay between 1 and 31: with 0 the other shift would be 32 bits, which is
// undefined for a 32-bit value.
constexpr std::uint32_t RotL(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }
constexpr std::uint32_t RotR(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }
// The byte is widened to int before the shifts, and the cast drops what went past bit 7: 0x81
// rotated left by 1 gives 0x102 | 0x01 = 0x103, stored as 0x03.
constexpr std::uint8_t RotL8(std::uint8_t x, int n) { return static_cast<std::uint8_t>((x << n) | (x >> (8 - n))); }
constexpr std::uint8_t RotR8(std::uint8_t x, int n) { return static_cast<std::uint8_t>((x >> n) | (x << (8 - n))); }

// Rotates whole groups of four bytes as 32-bit words and the one to three bytes left over singly,
// so the size never changes. For c = 10, two words are rotated, then bytes 8 and 9. The same n
// with the other direction restores the input. Each unit is read in full before it is written, so
// d may equal p.
template <bool kLeft>
void Scramble(std::uint8_t* d, const std::uint8_t* p, int c, int n) {
    const int words = c / 4;
    for (int i = 0; i < words; ++i) {
        const std::uint8_t* s = p + i * 4;
        // Built byte by byte with the lowest byte first, so neither the alignment of p nor the
        // byte order of the machine matters. With n = 1 to the left, 00 00 00 80 is read as
        // 0x80000000 and becomes 01 00 00 00.
        const std::uint32_t w = std::uint32_t(s[0]) | std::uint32_t(s[1]) << 8 | std::uint32_t(s[2]) << 16 |
                                std::uint32_t(s[3]) << 24;
        const std::uint32_t r = kLeft ? RotL(w, n) : RotR(w, n);
        std::uint8_t* o = d + i * 4;
        o[0] = static_cast<std::uint8_t>(r);
        o[1] = static_cast<std::uint8_t>(r >> 8);
        o[2] = static_cast<std::uint8_t>(r >> 16);
        o[3] = static_cast<std::uint8_t>(r >> 24);
    }
    for (int i = words * 4; i < c; ++i) d[i] = kLeft ? RotL8(p[i], n) : RotR8(p[i], n);
}

}  // namespace

std::string MBLoadAssistor::Digest(const std::uint8_t* data, std::size_t size) {
    kv_md5 md5;
    return md5.CalcMD5String(std::span<const std::uint8_t>(data, size));
}

// Rebuilds the version state from the list file. A list that cannot be read is not an error:
// verAssets then holds verConfig alone.
void MBLoadAssistor::LoadVerCfg() {
    LoadVerRes();
    verDirtyTables.clear();
    verAssetMD5.clear();
    const RawData::ByteArray bytes = AssetBundleManager::ABLoadBytes(verConfig, ".txt");
    std::vector<std::string> lines;
    if (bytes) {
        SetVerAssetMD5(std::string(verConfig), bytes->data(), bytes->size());
        lines = AssetBundleManager::ABLoadLines(bytes);
    }
    verAssets.emplace();
    verAssets->push_back(std::string(verConfig));
    for (std::string& line : lines) {
        // No digest yet marks a listed file whose bytes have not been seen; VerifyFileToTable or
        // SaveVerAsset fills it in. The line is used as a key here before the next statement moves
        // it away.
        verAssetMD5[line] = std::nullopt;
        verAssets->push_back(std::move(line));
    }
}

void MBLoadAssistor::LoadVerRes() {
    const std::optional<std::string> dir = MakeVerResDir();
    if (!dir) return;
    std::error_code ec;
    const fs::path root(*dir);
    // The error_code forms end the walk on a failure instead of throwing, and names recorded up to
    // then stay.
    for (fs::recursive_directory_iterator it(root, fs::directory_options::none, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        // Keys are relative to the version folder and use forward slashes: mb/a.txt below vers/1.2
        // is stored as "mb/a.txt", with its full path as the value.
        std::string rel = fs::relative(it->path(), root, ec).generic_string();
        if (ec) break;
        verUpdateNames[rel] = it->path().string();
    }
}

// Finds the folder of the current version and, on the way, deletes every other folder in vers/.
// With 1.0 and 1.1 present and 1.1 current, 1.0 is removed and the path of 1.1 returned; if none
// matches, all go and the result is none.
std::optional<std::string> MBLoadAssistor::MakeVerResDir() {
    const fs::path vers(AssetBundleUri::m_dir_vers());
    std::error_code ec;
    // The status of the link itself is asked for, so a vers that is a symbolic link counts as no
    // directory and nothing behind it is deleted.
    if (!fs::is_directory(fs::symlink_status(vers, ec))) return std::nullopt;
    std::vector<fs::path> folders;
    for (fs::directory_iterator it(vers, ec), end; !ec && it != end; it.increment(ec)) {
        // A separate error code keeps one unreadable entry from ending the listing.
        std::error_code e2;
        // Symbolic links are never followed, nor removed through.
        if (fs::is_directory(it->symlink_status(e2)) && !e2) folders.push_back(it->path());
    }
    if (ec) FWDebugUtil::LogWarning("[MBLoadAssistor] could not list {0} : {1}", vers.string(), ec.message());
    if (folders.empty()) return std::nullopt;
    const std::string current = AssetBundleUri::currentVersion();
    // Nothing is deleted while the version text could name something else.
    if (!IsVersionName(current)) return std::nullopt;
    std::optional<std::string> found;
    for (const fs::path& folder : folders) {
        if (folder.filename().string() == current) {
            found = folder.string();
            continue;
        }
        std::error_code e2;
        // A folder that cannot be removed is only logged; the remaining folders are still handled
        // and the result does not change.
        fs::remove_all(folder, e2);
        if (e2) FWDebugUtil::LogWarning("[MBLoadAssistor] could not remove {0} : {1}", folder.string(), e2.message());
    }
    return found;
}

void MBLoadAssistor::VerifyFileToTable(const TableInfo& info) {
    // All files of the table share this one object, which lets SaveVerAsset recognise the same
    // table by comparing pointers.
    auto def = std::make_shared<TableDef>(TableDef{info.name, info.uri, info.useLua, info.useCS});
    if (!info.config) return;
    for (std::size_t i = 0; i < info.config->files.size(); ++i) {
        const std::string name = "mb/" + info.config->files[i];
        fileToTable[name] = def;
        const auto it = verAssetMD5.find(name);
        // The owner is recorded for every file, but a digest only for names already in
        // verAssetMD5. Names and loaded bytes are paired by position, so a missing or empty slot
        // leaves its digest as it was.
        if (it == verAssetMD5.end() || i >= info.files.size() || !info.files[i]) continue;
        const std::int32_t count = info.files[i]->byteCount();
        // A file with no bytes gets the digest of empty input, which keeps it distinct from a file
        // that has no digest.
        const std::uint8_t* bytes = count > 0 ? info.files[i]->bytep() : nullptr;
        it->second = Digest(bytes ? bytes : reinterpret_cast<const std::uint8_t*>(""), bytes ? count : 0);
    }
}

void MBLoadAssistor::SetVerAssetMD5(const std::string& name, const std::uint8_t* data, std::size_t size) {
    verAssetMD5[name] = Digest(data ? data : reinterpret_cast<const std::uint8_t*>(""), data ? size : 0);
}

// Replaces one file for the current version. Digest and dirty list change only after the write has
// succeeded, so a refused or failed save leaves both as they were.
bool MBLoadAssistor::SaveVerAsset(const std::string& file, const std::vector<std::uint8_t>& data) {
    const std::string version = AssetBundleUri::currentVersion();
    if (!engine::Files::IsPlainRelativeName(file) || !IsVersionName(version)) {
        FWDebugUtil::LogError("[MBLoadAssistor] SaveVerAsset refused : {0}", file);
        return false;
    }
    const std::string path = AssetBundleUri::m_dir_update() + "ver/" + version + "/" + file;
    try {
        AssetBundleUri::VerifyFileDir(path);
    } catch (const fs::filesystem_error& e) {
        FWDebugUtil::LogError("[MBLoadAssistor] SaveVerAsset : no folder for {0} : {1}", path, e.what());
        return false;
    }
    // Four zero bytes stand before the scrambled data, so 10 bytes of input make a file of 14.
    std::vector<std::uint8_t> out(data.size() + 4, 0);
    VerEncrypt(out.data() + 4, data.data(), static_cast<int>(data.size()));
    if (!engine::Files::WriteAllAtomic(path, std::string_view(reinterpret_cast<const char*>(out.data()), out.size()))) {
        FWDebugUtil::LogError("[MBLoadAssistor] SaveVerAsset : could not write {0}", path);
        return false;
    }
    // The digest covers the plain data, not the scrambled bytes on disk.
    SetVerAssetMD5(file, data.data(), data.size());
    const auto it = fileToTable.find(file);
    if (it != fileToTable.end()) {
        bool known = false;
        // A table with several saved files is listed once.
        for (const auto& def : verDirtyTables) known = known || def == it->second;
        if (!known) verDirtyTables.push_back(it->second);
    }
    FWDebugUtil::Log("Save ver asset : {0} -> {1}", file, path);
    return true;
}

void MBLoadAssistor::ForLuaAllMD5(lua_State* L, int tb) {
    if (!L) return;
    // The pushes below move the top of the stack, so a relative index is made absolute first: with
    // 5 values on the stack, -1 becomes 5. Pseudo-indices are left alone.
    const int table = tb < 0 && tb > LUA_REGISTRYINDEX ? lua_gettop(L) + tb + 1 : tb;
    for (const auto& [name, digest] : verAssetMD5) {
        if (!digest || digest->empty()) continue;
        lua_pushlstring(L, name.data(), name.size());
        lua_pushlstring(L, digest->data(), digest->size());
        // Storing pops key and value, so the stack is level again before the next name.
        lua_rawset(L, table);
    }
}

// c counts the data alone: SaveVerAsset passes the address after its four leading bytes, and
// VerDecrypt likewise expects a pointer to the scrambled data itself.
void MBLoadAssistor::VerEncrypt(std::uint8_t* d, const std::uint8_t* pBytes, int c) {
    Scramble<true>(d, pBytes, c, kVerRotate);
}

void MBLoadAssistor::VerDecrypt(std::uint8_t* d, const std::uint8_t* pBytes, int c) {
    Scramble<false>(d, pBytes, c, kVerRotate);
}

}  // namespace Plumo
