/*
 * Keeps the current language zone and answers text and asset lookups from it. SetZone is where a
 * zone takes effect: it builds the folder names, reads the asset mapping and drops the texts of
 * the previous zone. Identifier lookups then run from Find through FindIn to LookUpFile, which
 * reads a file on first use and caches it by position. Script tables bypass that cache and are
 * parsed straight into Lua by the shared parserL. The static calls reach the component through one
 * reference, which Init sets and Free or OnDestroy clears.
 */
#include "masterdata/MBLocalization.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iterator>

#include "app/GameApp.h"
#include "assets/AssetBundleManager.h"
#include "assets/AssetBundleUri.h"
#include "assets/RawData.h"
#include "engine/Files.h"
#include "engine/SceneObject.h"
#include "foundation/UTF8.h"
#include "foundation/log/FWDebugUtil.h"
#include "foundation/numunit.h"
#include "masterdata/MBSource.h"

namespace {

engine::Ref<MBLocalization>& Instance() {
    static engine::Ref<MBLocalization> instance;
    return instance;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast matters: tolower is undefined for a negative char, which a byte of a non-ASCII
    // letter can be.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view Trim(std::string_view s) {
    const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

// The id as UTF-16 units into `out`; ASCII is copied unit by unit. Empty when the id is
// not valid UTF-8.
void ToUnits(std::string_view id, std::u16string& out) {
    // The byte count is always room enough: UTF-8 spends one to three bytes on a character of one
    // unit and four on a character of two.
    out.resize(id.size());
    bool ascii = true;
    for (std::size_t i = 0; i < id.size(); ++i) {
        const auto b = static_cast<unsigned char>(id[i]);
        if (b >= 0x80) {
            ascii = false;
            break;
        }
        out[i] = static_cast<char16_t>(b);
    }
    if (ascii) return;
    // Decoding starts again at the first byte and overwrites the units copied so far.
    const int n = Plumo::UTF8::Decode(out.data(), static_cast<int>(out.size()),
                                      reinterpret_cast<const std::uint8_t*>(id.data()), static_cast<int>(id.size()));
    out.resize(static_cast<std::size_t>(n > 0 ? n : 0));
}

// The bisection over a sorted text array; the position of `key` or of where it belongs.
template <class T, class NameOf>
std::pair<std::size_t, bool> Bisect(const std::vector<T>& items, std::u16string_view key, NameOf nameOf) {
    // The items must already be in LCompare order. The answer lies in the range from low up to,
    // but not including, high. Looking for d in a, c, e: c is smaller, so low becomes 2; e is
    // larger, so high becomes 2; the result is position 2, not found, which is where d has to be
    // inserted.
    std::size_t low = 0;
    std::size_t high = items.size();
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        const int order = Plumo::TextArray::LCompare(nameOf(items[mid]), key);
        if (order == 0) return {mid, true};
        if (order < 0)
            low = mid + 1;
        else
            high = mid;
    }
    return {low, false};
}

// The text file uri + ".txt" checked as UTF-8; none when it cannot be read, and when it is
// not valid UTF-8 (logged with the file and the line of its first bad byte).
std::optional<std::string> ReadTextFile(const std::string& uri) {
    Plumo::RawData raw = Plumo::AssetBundleManager::ABLoadRaw(uri, ".txt");
    if (!raw.valid()) return std::nullopt;
    const std::int32_t count = raw.byteCount();
    const std::uint8_t* bytes = count > 0 ? raw.bytep() : nullptr;
    // An empty file counts as read and gives an empty text, not none.
    if (!bytes) return std::string();
    const std::int64_t bad = Plumo::MBSource::FindBadUtf8(bytes, count);
    if (bad >= 0) {
        FWDebugUtil::LogError("[MBLocalization] not valid UTF-8 : {0}.txt, line {1}", uri,
                              Plumo::MBSource::LineOf(bytes, bad));
        return std::nullopt;
    }
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(count));
}

void WarnOpenQuote(const std::string& uri, int line) {
    if (line > 0) FWDebugUtil::LogWarning("[MBLocalization] unterminated quote : {0}.txt, line {1}", uri, line);
}

}  // namespace

MBLocalization::TextParserL MBLocalization::parserL;

MBLocalization* MBLocalization::instance() { return Instance().Get(); }

// --- The script text reader ------------------------------------------------------------

void MBLocalization::TextParserL::Clear() {
    // mL is left alone on purpose: LoadLuaTextFile clears the row between its two attempts and
    // still needs the same script state.
    mNamep = nullptr;
    mNamec = 0;
    mTextp = nullptr;
    mTextc = 0;
    mIndex = 0;
}

bool MBLocalization::TextParserL::LoadTableFile(const std::string& fileUri) {
    Plumo::RawData raw = Plumo::AssetBundleManager::ABLoadRaw(fileUri, ".txt");
    if (!raw.valid()) return false;
    // The bytes of a byte array are shared and read-only: the reader parses its own copy.
    const std::int32_t count = raw.byteCount();
    const std::uint8_t* bytes = count > 0 ? raw.bytep() : nullptr;
    // With no bytes both ends are null and the copy is empty. The row pointers point into this
    // copy, which is enough because AppendLine hands each row to Lua before the copy goes away.
    std::vector<std::uint8_t> copy(bytes, bytes ? bytes + count : bytes);
    raw.Dispose();
    LoadTableText(copy.data(), static_cast<int>(copy.size()));
    WarnOpenQuote(fileUri, mOpenQuoteLine);
    return true;
}

void MBLocalization::TextParserL::LoadTableText(std::uint8_t* p, int c) { Parse(p, p + c); }

void MBLocalization::TextParserL::AppendText(std::uint8_t* pos, std::uint8_t* end) {
    // Column 0 is the key and column 1 the text; further columns are counted but ignored, so a row
    // of key, text and note keeps the first two.
    if (mIndex == 0) {
        mNamep = pos;
        mNamec = static_cast<int>(end - pos);
    } else if (mIndex == 1) {
        mTextp = pos;
        // The length comes from the result of MakeNewline, not from the width of the column.
        mTextc = MakeNewline(pos, static_cast<int>(end - pos));
    }
    ++mIndex;
}

void MBLocalization::TextParserL::AppendLine() {
    // A row with an empty key is dropped. Lua copies both strings, and a key that occurs twice
    // ends with its last text.
    if (mNamec > 0 && mL) {
        lua_pushlstring(mL, reinterpret_cast<const char*>(mNamep), static_cast<std::size_t>(mNamec));
        lua_pushlstring(mL, mTextp ? reinterpret_cast<const char*>(mTextp) : "", static_cast<std::size_t>(mTextc));
        // Index -3 is the table, below the key and text just pushed.
        lua_rawset(mL, -3);
    }
    lua_State* L = mL;
    Clear();
    mL = L;
}

// --- Static operations ----------------------------------------------------------------

void MBLocalization::Init() {
    if (Instance()) return;
    GameAppBase* root = GameApp::mInstance.Get();
    if (!root) {
        FWDebugUtil::LogError("[MBLocalization] Init : no root object, the language stays unset");
        return;
    }
    engine::SceneObject* object = engine::SceneObject::Create("Localization", &root->sceneObject());
    MBLocalization* component = object->AddComponent<MBLocalization>();
    Instance() = component;
    component->Load();
    // The finder returns a plain string, so an identifier without a text becomes "".
    numunit::SetTextFinder([](std::string_view id) { return Find(id).value_or(std::string()); });
}

void MBLocalization::Free() {
    MBLocalization* component = Instance().Get();
    if (!component) return;
    // Cleared before the object is destroyed, so OnDestroy no longer finds itself here and does
    // not repeat the clean-up.
    Instance() = nullptr;
    numunit::SetTextFinder(nullptr);
    engine::Object::Destroy(&component->sceneObject());
}

void MBLocalization::OnDestroy() {
    // Covers an object destroyed without Free. The comparison keeps a component that is no longer
    // the current one from removing the finder of its successor.
    if (Instance().Get() == this) {
        Instance() = nullptr;
        numunit::SetTextFinder(nullptr);
    }
}

std::optional<std::string> MBLocalization::Find(std::string_view l10nId) {
    if (l10nId.empty()) return std::nullopt;
    MBLocalization* component = Instance().Get();
    if (!component) return std::nullopt;
    return component->FindIn(l10nId);
}

std::optional<std::string> MBLocalization::FindIn(std::string_view l10nId) {
    // '.' is one byte in UTF-8: the file name and the key are the id's bytes around it.
    const std::size_t d = l10nId.find('.');
    // Only the first dot separates: "shop.title.short" looks for key "title.short" in file "shop".
    // Without a dot, or with one in front, the id is its own text.
    if (d == std::string_view::npos || d == 0) return std::string(l10nId);
    const std::string_view fileName = l10nId.substr(0, d);
    if (!mHasLastFile || fileName != mLastFileName) {
        auto known = LookUpFile(fileName);
        if (!known) return std::string(l10nId);  // a name that is not UTF-8
        // A position is kept instead of a pointer because inserting a file moves the elements. An
        // insertion can shift this position too, but it happens inside LookUpFile, whose result is
        // stored here straight away.
        mLastFile = *known;
        mLastFileName.assign(fileName);
        mHasLastFile = true;
    }
    const FileInfo& file = mTextFiles[mLastFile];
    const std::string_view key = l10nId.substr(d + 1);
    // tb is none for a file whose English base could not be read; such an id, like one ending in
    // its dot, comes back unchanged.
    if (!file.tb || key.empty()) return std::string(l10nId);
    const auto hit = file.index.find(key);
    if (hit == file.index.end()) return std::string(l10nId);
    return (*file.tb)[hit->second].source;
}

std::optional<std::size_t> MBLocalization::LookUpFile(std::string_view fileName) {
    auto known = mTextFileIndex.find(fileName);
    if (known == mTextFileIndex.end()) {
        // A failed read also returns an entry, without texts, and is inserted like the others, so
        // the disk is not asked again for this name.
        FileInfo file = LoadGUITextFile(fileName);
        const auto [at, found] =
            Bisect(mTextFiles, file.name, [](const FileInfo& f) -> std::u16string_view { return f.name; });
        (void)found;  // not indexed, so not there
        // Inserting at the bisected position keeps the vector sorted. With files at 0, 1 and 2 and
        // a new one at 1, the old 1 and 2 become 2 and 3.
        mTextFiles.insert(mTextFiles.begin() + static_cast<std::ptrdiff_t>(at), std::move(file));
        // The files after the new one moved up by one; the new one is indexed by the name it
        // was asked by, so a name that does not decode is not read again either.
        for (auto& entry : mTextFileIndex)
            if (entry.second >= at) ++entry.second;
        // Added after the shift, which would otherwise move the new entry as well.
        known = mTextFileIndex.emplace(std::string(fileName), at).first;
    }
    return known->second;
}

MBLocalization::FileInfo MBLocalization::LoadGUITextFile(std::string_view name) {
    ++mTextFileReads;
    FileInfo file;
    ToUnits(name, file.name);
    const std::string english = std::string(defGUITextDir) + std::string(name);
    std::optional<std::string> base = ReadTextFile(english);
    // The English base is required: without it the zone's file is not even opened.
    if (!base) {
        FWDebugUtil::LogError("failed load gui text file {0}", english);
        return file;
    }
    std::optional<std::string> zone;
    const std::string zoneUri = mTextDir + std::string(name);
    if (mTextDir != defGUITextDir) zone = ReadTextFile(zoneUri);  // missing or bad: skipped
    int line1 = 0;
    int line2 = 0;
    file.tb = Plumo::TextArray::LoadTextArray(base, zone, line1, line2);
    file.index.reserve(file.tb->size());
    for (std::size_t i = 0; i < file.tb->size(); ++i) {
        const std::u16string& key = (*file.tb)[i].name;
        // emplace keeps the first position if a key should occur again.
        file.index.emplace(Plumo::UTF8::UnitsToString(key.data(), static_cast<int>(key.size())), i);
    }
    WarnOpenQuote(english, line1);
    WarnOpenQuote(zoneUri, line2);
    return file;
}

bool MBLocalization::LoadLuaTextFile(lua_State* L, const std::string& name) {
    // Pushed before anything can fail, so the caller finds exactly one new value on the stack
    // whatever the result.
    lua_newtable(L);
    parserL.Clear();
    parserL.mL = L;
    struct Done {
        // Runs on every return, so the shared reader keeps neither the script state nor pointers
        // into bytes that are gone.
        ~Done() {
            parserL.Clear();
            parserL.mL = nullptr;
        }
    } done;
    MBLocalization* component = Instance().Get();
    const std::string textDir = component ? component->mTextDir : std::string(defGUITextDir);
    // The first file that can be read is used alone; unlike identifier lookup, keys missing from
    // the zone's file are not filled in from English.
    if (textDir != defGUITextDir && parserL.LoadTableFile(textDir + name)) return true;
    const std::string english = std::string(defGUITextDir) + name;
    parserL.Clear();
    if (!parserL.LoadTableFile(english)) {
        FWDebugUtil::LogError("failed load ui lua text file {0}", english);
        return false;
    }
    return true;
}

std::string MBLocalization::MakeLangAssetUri(const std::string& u) {
    MBLocalization* component = Instance().Get();
    if (u.empty() || !component) return u;
    // The keys are lower case and mostly without extension, so u is lowered but has to come
    // without one: "UI/Logo" finds "ui/logo".
    const auto it = component->mFiles.find(Lower(u));
    return it == component->mFiles.end() ? u : it->second;
}

bool MBLocalization::GetIsL10n(std::string_view l10n) {
    MBLocalization* component = Instance().Get();
    // Case counts here, unlike in RetryLoad.
    return component && component->mZoneName == l10n;
}

std::vector<std::string> MBLocalization::GetMappingFiles(const std::string& dir) {
    return Plumo::AssetBundleManager::GetFiles(dir);
}

MBLocalization::FileMapping MBLocalization::LoadFileMapping(const std::string& dir) {
    const std::vector<std::string> names = GetMappingFiles(dir);
    FileMapping mapping;
    mapping.reserve(names.size());
    for (const std::string& name : names) {
        // A name shorter than the folder would make substr throw.
        if (name.size() < dir.size()) continue;
        // Below "l10n-stable/en_us/file/", the asset UI/Logo.png gets the key "ui/logo". Names
        // that differ only in case or extension share a key, and the last one listed wins.
        mapping[MappingKey(name.substr(dir.size()))] = name;
    }
    return mapping;
}

std::string MBLocalization::MappingKey(std::string rel) {
    // Names below "Assets/" keep their extension: "Assets/UI/Logo.png" becomes
    // "assets/ui/logo.png". A name shorter than seven characters simply does not match.
    if (!EqualsIgnoreCase(std::string_view(rel).substr(0, 7), "Assets/")) {
        const std::size_t dot = rel.rfind('.');
        if (dot != std::string::npos && dot != 0) rel.resize(dot);
    }
    return Lower(rel);
}

std::string MBLocalization::ReadL10nConfig() {
    const std::filesystem::path path = std::filesystem::path(Plumo::AssetBundleUri::m_dir_cfg()) / "l10n.db";
    return engine::Files::ReadAll(path).value_or(std::string());
}

// --- The component ----------------------------------------------------------------------

void MBLocalization::Load() {
    const std::optional<std::string> config = Plumo::AssetBundleManager::LoadText(configUri);
    std::string zone;
    if (config && !config->empty()) {
        // A line break at the end of the file would otherwise become part of the folder names.
        zone = std::string(Trim(*config));
    } else {
        zone = ReadL10nConfig();
        if (zone.empty()) zone = std::string(defl10nName);
    }
    SetZone(std::move(zone));
}

void MBLocalization::RetryLoad(const std::string& l10n) {
    if (l10n.empty()) {
        FWDebugUtil::LogWarning("[MBLocalization] RetryLoad : an empty zone is refused");
        return;
    }
    // With "en_us" current, "EN_US" changes nothing and the cached texts stay.
    if (EqualsIgnoreCase(l10n, mZoneName)) return;
    SetZone(l10n);
}

void MBLocalization::SetZone(std::string zone) {
    mZoneName = std::move(zone);
    // Built from mZoneName because zone has just been moved from.
    mFileDir = "l10n-stable/" + mZoneName + "/file/";
    mTextDir = "l10n-stable/" + mZoneName + "/text/";
    mFiles = LoadFileMapping(mFileDir);
    // These texts belong to the old zone. The vector, its index and the last-file flag must be
    // reset together, since the index and mLastFile are positions in the vector.
    mTextFiles.clear();
    mTextFiles.reserve(kTextFilesRoom);
    mTextFileIndex.clear();
    // mLastFileName keeps its old value, which is ignored while this is false.
    mHasLastFile = false;
}
