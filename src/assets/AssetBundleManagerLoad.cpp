// The synchronous loaders of AssetBundleManager (declared in AssetBundleManager.h).
#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <utility>

#include "foundation/log/FWDebugUtil.h"
#include "foundation/shell/GameAppBase.h"
#include "assets/AssetBundleManager.h"
#include "assets/AssetBundleUri.h"
#include "assets/CharData.h"
#include "assets/Jux3AssetInfo.h"
#include "assets/PkgFunctions.h"
#include "assets/RawAssetKinds.h"
#include "engine/AssetBundle.h"
#include "engine/Files.h"
#include "engine/Material.h"
#include "engine/Resources.h"
#include "engine/Shader.h"
#include "engine/TextAsset.h"
#include "engine/Texture2D.h"
#include "foundation/UTF8.h"

namespace Plumo {

namespace {

using Manager = AssetBundleManager;
using Info = Manager::Jux3AssetInfo;

// Holds the hook that SetActiveBundleLookup installs. It is empty until then, so LoadPackage tests
// it before calling.
Manager::ActiveBundleLookup& BundleLookup() {
    static Manager::ActiveBundleLookup lookup;
    return lookup;
}

bool AsksForRawAsset(const std::type_info& type) { return type == typeid(RawAsset); }

// The replacement file of a name, or none when replacement files are off or the name is
// refused (logged). Names come from scripts and manifests, so only a plain relative name
// is taken: the file must stay inside the res directory.
std::optional<std::filesystem::path> ReplacementPath(std::string_view directory, std::string_view name,
                                                     std::string_view extension) {
    // Name and extension are joined before the test, so an extension cannot carry the path out of
    // the directory either. The directory is put in front by plain string joining and must
    // therefore end with its own separator: "res/" and "ui/a.txt" give "res/ui/a.txt".
    std::string relative;
    relative.reserve(name.size() + extension.size());
    relative.append(name).append(extension);
    if (!engine::Files::IsPlainRelativeName(relative)) {
        FWDebugUtil::LogWarning("[AssetBundleManager] replacement file name refused : {0}", relative);
        return std::nullopt;
    }
    return std::filesystem::path(std::string(directory) + relative);
}

std::optional<std::filesystem::path> ResFile(std::string_view name, std::string_view extension) {
    // With replacement files off, the name is not even tested, so no refusal is logged.
    if (!AssetBundleUri::mIsExistsRes()) return std::nullopt;
    return ReplacementPath(AssetBundleUri::m_dir_res(), name, extension);
}

// Splits the code point into groups of six bits behind a lead byte that tells the length. U+20AC
// takes the three-byte branch and becomes E2 82 AC. Surrogates are not filtered here; Utf16ToUtf8
// replaces them before calling.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// UTF-16 (little- or big-endian) bytes as UTF-8; unpaired surrogates and an odd last byte
// become U+FFFD.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    std::string out;
    // One unit of two bytes becomes at most three bytes of UTF-8, and a pair of four bytes becomes
    // four, so half as much again is enough for all whole units.
    out.reserve(bytes.size() + bytes.size() / 2);
    // Takes a byte offset and reads two bytes from it. The loop stays below bytes.size() / 2
    // units, so the second byte exists even when the total is odd.
    const auto unit = [&](std::size_t i) -> char16_t {
        const auto a = static_cast<std::uint8_t>(bytes[i]), b = static_cast<std::uint8_t>(bytes[i + 1]);
        return static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    };
    const std::size_t units = bytes.size() / 2;
    for (std::size_t i = 0; i < units; ++i) {
        const char16_t u = unit(2 * i);
        // A high surrogate is joined with the next unit only if that is a low one: D83D DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = U+1F600, and the extra ++i skips the low half.
        // Otherwise only the high one is replaced, and the next unit is judged on its own in the
        // next round.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
            const char16_t low = unit(2 * (i + 1));
            if (low >= 0xDC00 && low <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        AppendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? U'\uFFFD' : static_cast<char32_t>(u));
    }
    if (bytes.size() % 2 != 0) AppendUtf8(out, U'\uFFFD');
    return out;
}

// Bytes shorter than the prefix are clipped by substr and compare unequal, so short or empty input
// needs no size test.
bool StartsWith(std::string_view bytes, std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; }

// Copies the bytes. Empty input gives an empty array and not a null pointer, and callers rely on
// that difference to tell an empty file from an absent one.
RawData::ByteArray ToByteArray(std::string_view bytes) {
    return std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // std::tolower is defined for unsigned char values, so bytes from 0x80 up must not reach
        // it as negative chars.
        const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x != y && std::tolower(x) != std::tolower(y)) return false;
    }
    return true;
}

// The first name, in bytewise order, of an entry of dir that is a directory (or, for a
// file, "<stem>.<extension without dots>") and whose name (stem) equals `segment`
// ignoring ASCII case; none when there is none.
std::optional<std::string> EntryIgnoringCase(const std::filesystem::path& dir, std::string_view segment, bool file) {
    // The order of a directory iteration is unspecified, so the smallest matching name is kept to
    // give the same answer on each run. A directory that cannot be opened ends the loop at once
    // and gives none.
    std::optional<std::string> best;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        // A separate error code lets an entry whose type cannot be read be skipped, while ec alone
        // decides whether the iteration goes on.
        std::error_code typeError;
        if (file ? !it->is_regular_file(typeError) : !it->is_directory(typeError)) continue;
        std::string name = it->path().filename().string();
        if (file) {
            // For the segment "hero", "Hero.png" passes. "hero." is too short, "hero2.png" has no
            // dot right after the stem, and "hero.a.b" has a second dot. The size test also keeps
            // name[segment.size()] in range.
            if (name.size() <= segment.size() + 1 || name[segment.size()] != '.' ||
                name.find('.', segment.size() + 1) != std::string::npos)
                continue;
            if (!EqualIgnoringCase(std::string_view(name).substr(0, segment.size()), segment)) continue;
        } else if (!EqualIgnoringCase(name, segment)) {
            continue;
        }
        if (!best || name < *best) best = std::move(name);
    }
    return best;
}

// The path of a built-in resource whose path equals `name` ignoring ASCII case and is not
// `name` itself; none when there is none (or the name is not a plain relative name).
std::optional<std::string> ResourcePathIgnoringCase(std::string_view name) {
    // A trailing slash would leave an empty last segment, which can name no file.
    if (!engine::Files::IsPlainRelativeName(name) || name.back() == '/') return std::nullopt;
    std::filesystem::path dir = engine::Resources::Root();
    std::string path;
    std::size_t start = 0;
    // Goes down one segment per round, so only the directories on the path are listed. For
    // "ui/sword" with UI/Sword.png on disk, the first round finds the directory "UI" and the
    // second the file, giving "UI/Sword".
    for (;;) {
        const std::size_t slash = name.find('/', start);
        const bool last = slash == std::string_view::npos;
        const std::string_view segment = name.substr(start, last ? std::string_view::npos : slash - start);
        const std::optional<std::string> entry = EntryIgnoringCase(dir, segment, last);
        if (!entry) return std::nullopt;
        if (!path.empty()) path += '/';
        if (last) {
            // Takes only the stem from the file name, since resources are named without extension.
            // The stem has the length of the segment, as EntryIgnoringCase requires.
            path.append(*entry, 0, segment.size());
            break;
        }
        path += *entry;
        dir /= *entry;
        start = slash + 1;
    }
    // The same spelling is no help: LoadResource comes here after that very name has failed.
    if (path == name) return std::nullopt;
    return path;
}

}  // namespace

// --- The timing scope ----------------------------------------------------------------

Manager::ABStackWrap::ABStackWrap(std::string_view name, std::string_view kind) {
    // The switch is read here so that loads pay for neither the copy of the name nor the clock
    // when timing is off. foo is shared by the scopes and not held by one, which lets the loaders
    // change it while a scope is open.
    if (AssetBundleUri::mIsWarnEnable()) {
        foo = kind;
        abName = std::string(name);
        tick = GameAppBase::GetTickCount();
    } else {
        foo = {};
    }
}

Manager::ABStackWrap::~ABStackWrap() {
    if (!AssetBundleUri::mIsWarnEnable()) return;
    // Subtracting as unsigned 32-bit values keeps the result right when the tick counter wraps:
    // from 0xFFFFFFF0 to 0x10 is 32 ms.
    const auto elapsed = static_cast<std::int32_t>(static_cast<std::uint32_t>(GameAppBase::GetTickCount()) -
                                                   static_cast<std::uint32_t>(tick));
    // foo is read at the end of the scope, so the log names the last stage entered, such as
    // "LoadPackage.Raw", and not the kind the scope began with.
    FWDebugUtil::LogWarning("Large Asset : {0}ms, {1}, {2}", elapsed, std::string(foo), abName);
}

// --- Object loads --------------------------------------------------------------------

AssetObject Manager::Load(std::string_view name, const std::type_info& type) {
    // The scope lives until LoadAuto has returned, so the time covers the index lookup and any
    // loads nested in it.
    const ABStackWrap scope(name, "PkgBundleMgr.Load");
    return LoadAuto(name, type);
}

// Asking for RawAsset is what makes CheckRawAssetText turn a text asset into raw form; raw() then
// takes that part out of the result.
std::shared_ptr<RawAsset> Manager::LoadRawAsset(std::string_view name) { return Load(name, typeid(RawAsset)).raw(); }

engine::Shader* Manager::ABLoadShader(std::string_view name) { return Load<engine::Shader>(name); }
engine::Texture2D* Manager::ABLoadTexture(std::string_view name) { return Load<engine::Texture2D>(name); }
engine::Material* Manager::ABLoadMaterial(std::string_view name) { return Load<engine::Material>(name); }

AssetObject Manager::LoadAuto(std::string_view name, const std::type_info& type) {
    if (!mPkgAssetInfosDic()) return nullptr;
    const std::shared_ptr<Info> info = GetAssetInfo(name);
    if (!info) return nullptr;
    AssetObject known;
    // A result that is already known is returned without another load, so mLoadCount stays as it
    // is.
    if (CheckJux3AssetInfo(*info, known)) return known;
    // Must come before LoadSync: following a chain that leads back to this record would never end.
    if (const std::string chain = info->ResolvingChain(); !chain.empty()) {
        // A reference that names itself, directly or through others: the record that
        // started the loop fails its commit; the load goes on.
        FWDebugUtil::LogError("Asset error : reference loop {0}", chain);
        return nullptr;
    }
    if (engine::Resources::IsUnloadingUnusedAssets()) FWDebugUtil::Log("Jux3 UnloadUnusedAssets Load {0}", name);
    // The outcome goes through Commit even when it is null, so the record learns of failed loads
    // as well.
    return info->Commit(LoadSync(*info, type));
}

AssetObject Manager::LoadSync(Jux3AssetInfo& info, const std::type_info& type) {
    ++mLoadCount;
    switch (info.sourceType()) {
        case SourceType::Resources: return LoadResource(info.name, type);
        case SourceType::AssetBundle: {
            static constexpr std::string_view kLoadAsset = "AssetBundle.LoadAsset";
            // Names the stage for the timing log; the same text is used in the error below.
            ABStackWrap::foo = kLoadAsset;
            const auto& bundles = mAssetBundleInfos();
            engine::Asset* asset = nullptr;
            // mSourceData picks the bundle and mFileData the asset name inside it. Both are
            // checked against their tables, and mFileData for a negative value before its cast to
            // an unsigned type. A bad index, a bundle that is not open and a failed LoadAsset all
            // leave asset null and share one error.
            if (info.mSourceData < bundles.size()) {
                const AssetBundleInfo& bundleInfo = *bundles[info.mSourceData];
                engine::AssetBundle* bundle = bundleInfo.bundle.Get();
                if (bundle && info.mFileData >= 0 &&
                    static_cast<std::size_t>(info.mFileData) < bundleInfo.mAssetNames.size())
                    asset = bundle->LoadAsset(bundleInfo.mAssetNames[static_cast<std::size_t>(info.mFileData)]);
            }
            if (!asset) {
                FWDebugUtil::LogError("LoadSync error : " + std::string(kLoadAsset) + " failed : " + info.name);
                return nullptr;
            }
            return CheckRawAssetText(info.name, AssetObject(asset), type);
        }
        case SourceType::Package: return LoadPackage(info);
    }
    FWDebugUtil::LogError("LoadSync : bad source type {0}", static_cast<int>(info.mSourceType));
    return nullptr;
}

AssetObject Manager::LoadResource(std::string_view name, const std::type_info& type) {
    // The exact spelling is tried first, so the directories are searched only after a miss.
    engine::Asset* asset = engine::Resources::Load(name);
    if (!asset) {
        // Looked up as the index looks names up: a spelling in other letter case loads
        // the resource too, so that it never fails the record of the right spelling.
        if (const std::optional<std::string> other = ResourcePathIgnoringCase(name))
            asset = engine::Resources::Load(*other);
    }
    if (!asset) return nullptr;
    return CheckRawAssetText(name, AssetObject(asset), type);
}

AssetObject Manager::CheckRawAssetText(std::string_view name, const AssetObject& object, const std::type_info& type) {
    // Only a request for RawAsset needs converting. For other types the object passes through
    // unchanged, with no check that it is of the type asked for.
    if (!AsksForRawAsset(type) || object.raw()) return object;
    // Text assets are the one engine type that can serve as a raw asset; other objects are logged
    // by type name and give null.
    if (auto* text = object.As<engine::TextAsset>()) return AssetObject(std::make_shared<RawAsset_Text>(text));
    engine::Object* engineObject = object.object();
    FWDebugUtil::LogError("CheckRawAssetText failed : convert {0} to RawAsset",
                          engineObject ? engineObject->TypeName() : std::string("null"));
    (void)name;
    return nullptr;
}

AssetObject Manager::LoadPackage(Jux3AssetInfo& info) {
    const PackageInfo* package = PackageOf(info);
    if (!package) {
        FWDebugUtil::LogError("LoadPackage : no package {0} for {1}", static_cast<int>(info.mSourceData), info.name);
        return nullptr;
    }
    switch (static_cast<Jux3FileType>(info.mFileType)) {
        case Jux3FileType::Texture2D: {
            ABStackWrap::foo = "LoadPackage.Texture2D";
            std::uint8_t* buffer = nullptr;
            const std::int32_t size = PkgTools::PkgFunctions::getFileContent(package->handle, info.mFileData, &buffer);
            if (size < 0) return nullptr;
            engine::Texture2D* texture = LoadTexture(info.name, buffer, size);
            // The buffer still belongs to this method after LoadTexture. Since LoadTexture reports
            // bad data by returning null, this line is reached then too and the buffer is released
            // in both cases.
            PkgTools::PkgFunctions::destroyBuffer(buffer);
            return AssetObject(texture);
        }
        case Jux3FileType::Raw: {
            ABStackWrap::foo = "LoadPackage.Raw";
            std::uint8_t* buffer = nullptr;
            const std::int32_t size = PkgTools::PkgFunctions::getFileContent(package->handle, info.mFileData, &buffer);
            if (size < 0) return nullptr;
            // No destroyBuffer here: the raw asset takes the buffer over.
            return AssetObject(std::make_shared<RawAsset_Data>(info.name, buffer, size));
        }
        case Jux3FileType::AssetBundle: {
            ABStackWrap::foo = "LoadPackage.AssetBundle";
            // The bundle is opened in place, so its position inside the package is needed and not
            // its content. Zero counts as failure too.
            const std::int32_t raw = PkgTools::PkgFunctions::getRawFileInfo(package->handle, info.mFileData);
            if (raw <= 0) {
                FWDebugUtil::LogError(
                    "PkgBundleMgr error : LoadPackage, getRawFileInfo failed, name={0}, jux3 uri={1}, jux3 offset={2}, "
                    "file data={3}",
                    info.name, package->fileUri, package->offset, info.mFileData);
                return nullptr;
            }
            // The position in the package is added to that of the package in its file: 4096 and
            // 1000 give 5096. A negative package offset counts as 0, and the sum is made in 64
            // bits so that it cannot overflow 32.
            const std::uint64_t offset = static_cast<std::uint64_t>(raw) + static_cast<std::uint64_t>(
                                                                              std::max<std::int32_t>(package->offset, 0));
            engine::AssetBundle* opened = engine::AssetBundle::LoadFromFile(package->fileUri, offset);
            // Two pointers keep ownership apart: opened is set only if this call opened the bundle
            // and must close it, while bundle may also be one borrowed from the lookup.
            engine::AssetBundle* bundle = opened;
            if (opened) OnAssetBundleLoad(info);
            if (!bundle) {
                // When the file cannot be opened, the hook may still supply the bundle from an
                // asynchronous request. The pointer decides whether the load goes on; found serves
                // only the log.
                const auto& lookup = BundleLookup();
                const bool found = lookup && lookup(info, bundle);
                if (!bundle) {
                    FWDebugUtil::LogError(
                        "AssetBundle.LoadFromFile failed, name={0}, jux3 uri={1}, jux3 offset={2}, file data={3}, found "
                        "req={4}",
                        info.name, package->fileUri, package->offset, info.mFileData, found);
                    return nullptr;
                }
                FWDebugUtil::LogError("LoadPackage, Use async request result, {0}", info.name);
            }
            engine::Asset* asset = nullptr;
            // The named main asset comes first, otherwise the first asset of the bundle. A bundle
            // without assets leaves asset null, but it is still closed below before the null
            // result is returned.
            if (!bundle->mainAssetName().empty()) {
                asset = bundle->LoadMainAsset();
            } else {
                const std::vector<engine::Asset*> all = bundle->LoadAllAssets();
                if (!all.empty()) asset = all.front();
            }
            // A bundle opened here is closed at once; the asset it loaded stays.
            if (opened) {
                opened->Unload(false);
                OnAssetBundleUnload(info);
            }
            return AssetObject(asset);
        }
    }
    return nullptr;
}

engine::Texture2D* Manager::LoadTexture(std::string_view name, const std::uint8_t* buffer, std::int32_t size) {
    // The header must be complete before its bytes are read below.
    if (size < TextureDataOffset || !buffer) return nullptr;
    try {
        // Width and height are 16-bit values with the low byte first: the bytes 00 04 give 1024.
        // The format and the mip count follow in one byte each.
        const int width = buffer[0] | (buffer[1] << 8);
        const int height = buffer[2] | (buffer[3] << 8);
        const auto format = static_cast<engine::TextureFormat>(buffer[4]);
        const int mips = buffer[5];
        if (width < 1 || height < 1)
            throw std::runtime_error("bad size " + std::to_string(width) + "x" + std::to_string(height) + ", " +
                                     std::string(name));
        // The data a texture of this size, format and mip chain needs, in 64 bits.
        const int levels = mips > 1 ? engine::Texture2D::FullMipCount(width, height) : 1;
        const std::uint64_t need = engine::Texture2D::RawDataSize(width, height, format, levels);
        if (need == 0)
            throw std::runtime_error("unknown texture format " + std::to_string(buffer[4]) + ", " + std::string(name));
        // Only the bytes behind the header count as pixel data. The subtraction cannot go below
        // zero because of the size test at the top.
        const std::uint64_t have = static_cast<std::uint64_t>(size) - static_cast<std::uint64_t>(TextureDataOffset);
        if (have < need)
            throw std::runtime_error("pixel data of " + std::to_string(have) + " bytes, " + std::to_string(width) + "x" +
                                     std::to_string(height) + " format " + std::to_string(buffer[4]) + " with " +
                                     std::to_string(levels) + " mip levels needs " + std::to_string(need) + ", " +
                                     std::string(name));
        // The whole entry is passed on, header included, and not only the pixels.
        engine::Texture2D* texture = engine::Texture2D::CreateFromRawEntry(
            name, std::string_view(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(size)));
        // 1048576 pixels is 1024 x 1024. The product is widened first, since two 16-bit sides can
        // exceed the range of int.
        if (static_cast<std::int64_t>(width) * height >= 1048576)
            FWDebugUtil::Log("Big Texture {0}x{1}, rawSize={2}, {3}", width, height, size, name);
        return texture;
    } catch (const std::exception& e) {
        // The exceptions thrown above end here, so bad data costs one log entry and a null
        // texture, and callers need no handler.
        FWDebugUtil::LogError("LoadTexture error : {0}", std::string(e.what()));
        return nullptr;
    }
}

// --- Texts and bytes -----------------------------------------------------------------

std::optional<std::string> Manager::LoadText(std::string_view name) {
    const ABStackWrap scope(name, "PkgBundleMgr.LoadText");
    const std::shared_ptr<Info> info = FindAssetInfo(name);
    // A name that is not in the index is looked for among the built-in resources, just like a
    // record that points there.
    if (!info || info->sourceType() == SourceType::Resources) {
        const auto* text = engine::Resources::Load<engine::TextAsset>(name);
        if (!text) return std::nullopt;
        return std::string(text->text());
    }
    // Only raw files of a package can be read as text; a bundle or a texture gives none, without a
    // log entry.
    if (info->sourceType() != SourceType::Package || static_cast<Jux3FileType>(info->mFileType) != Jux3FileType::Raw)
        return std::nullopt;
    std::uint8_t* buffer = nullptr;
    const std::int32_t size = LoadPackageRaw(*info, buffer);
    if (size < 0) return std::nullopt;
    // GetString makes its own copy, so the buffer can be released right after it.
    std::string text = UTF8::GetString(buffer, size);
    PkgTools::PkgFunctions::destroyBuffer(buffer);
    return text;
}

std::int32_t Manager::LoadPackageRaw(const Jux3AssetInfo& info, std::uint8_t*& buffer) {
    // Only the synchronous path sets the stage; the shared reader LoadPackageRawAsync leaves foo
    // alone, so asynchronous use does not disturb the timing log.
    ABStackWrap::foo = "LoadPackageRaw";
    return LoadPackageRawAsync(info, buffer);
}

RawData Manager::LoadRaw(std::string_view name) {
    const ABStackWrap scope(name, "AssetBundleManager.LoadRaw");
    const std::shared_ptr<Info> info = FindAssetInfo(name);
    // Follows the same choice of source as LoadText, but takes the bytes of the text asset
    // undecoded.
    if (!info || info->sourceType() == SourceType::Resources) {
        const auto* text = engine::Resources::Load<engine::TextAsset>(name);
        if (!text) return RawData();
        return RawData(ToByteArray(text->bytes()));
    }
    if (info->sourceType() != SourceType::Package || static_cast<Jux3FileType>(info->mFileType) != Jux3FileType::Raw)
        return RawData();
    std::uint8_t* buffer = nullptr;
    const std::int32_t size = LoadPackageRaw(*info, buffer);
    if (size < 0) return RawData();
    // The result takes over the buffer, so it is not destroyed here, unlike in LoadText.
    return RawData(buffer, size);
}

RawData::ByteArray Manager::LoadBytes(std::string_view name) {
    RawData raw = LoadRaw(name);
    // The array is fetched before Dispose, while raw still holds its data. When the load failed,
    // raw is an empty RawData.
    RawData::ByteArray bytes = raw.bytes();
    raw.Dispose();
    return bytes;
}

// --- Replacement files ---------------------------------------------------------------

std::optional<std::string> Manager::ABLoadText(std::string_view name, std::string_view extension) {
    // A replacement file wins over the index, even an empty one, because ReadAll then returns an
    // empty string and not none. If there is no readable file, the normal load follows.
    if (const auto file = ResFile(name, extension)) {
        if (std::optional<std::string> bytes = engine::Files::ReadAll(*file)) {
            const std::string_view b(*bytes);
            // The byte order mark selects the encoding and is cut off, three bytes for UTF-8 and
            // two for UTF-16. Without a mark the bytes are returned as they are.
            if (StartsWith(b, "\xEF\xBB\xBF")) return bytes->substr(3);
            if (StartsWith(b, "\xFF\xFE")) return Utf16ToUtf8(b.substr(2), false);
            if (StartsWith(b, "\xFE\xFF")) return Utf16ToUtf8(b.substr(2), true);
            return bytes;
        }
    }
    return LoadText(name);
}

RawData::ByteArray Manager::ABLoadBytes(std::string_view name, std::string_view extension) {
    // This overload and the next are for callers who don't need the origin; it is filled in and
    // dropped.
    AssetOrigin origin = AssetOrigin::None;
    return ABLoadBytes(name, extension, origin);
}

RawData Manager::ABLoadRaw(std::string_view name, std::string_view extension) {
    AssetOrigin origin = AssetOrigin::None;
    return ABLoadRaw(name, extension, origin);
}

RawData::ByteArray Manager::ABLoadBytes(std::string_view name, std::string_view extension, AssetOrigin& origin) {
    RawData raw = ABLoadRaw(name, extension, origin);
    RawData::ByteArray bytes = raw.bytes();
    raw.Dispose();
    return bytes;
}

RawData Manager::ABLoadRaw(std::string_view name, std::string_view extension, AssetOrigin& origin) {
    if (AssetBundleUri::mIsExistsRes())
        if (RawData::ByteArray bytes = LoadReplacementBytes(AssetBundleUri::m_dir_res(), name, extension)) {
            origin = AssetOrigin::ResReplacement;
            return RawData(std::move(bytes));
        }
    RawData raw = LoadRaw(name);
    // LoadRaw does not tell where the data came from, so the origin is worked out from the index,
    // and only when there is data.
    origin = raw.valid() ? OriginOf(name) : AssetOrigin::None;
    return raw;
}

AssetOrigin Manager::OriginOf(std::string_view name) {
    const std::shared_ptr<Info> info = FindAssetInfo(name);
    // LoadRaw takes names outside the index from the built-in resources, and these belong to the
    // app package.
    if (!info) return AssetOrigin::AppPackage;
    switch (info->sourceType()) {
        case SourceType::Resources:
            return AssetOrigin::AppPackage;
        case SourceType::Package: {
            const PackageInfo* package = PackageOf(*info);
            if (!package) return AssetOrigin::None;
            // The same record kind can come from either place, so the flag of the package decides.
            // The bundle case below does the same with its own flag, after a range check of the
            // index.
            return package->inAppPackage ? AssetOrigin::AppPackage : AssetOrigin::UpdateDirectory;
        }
        case SourceType::AssetBundle: {
            const auto& bundles = mAssetBundleInfos();
            if (info->mSourceData >= bundles.size()) return AssetOrigin::None;
            return bundles[info->mSourceData]->inAppPackage ? AssetOrigin::AppPackage : AssetOrigin::UpdateDirectory;
        }
    }
    return AssetOrigin::None;
}

RawData::ByteArray Manager::LoadReplacementBytes(std::string_view directory, std::string_view name,
                                                 std::string_view extension) {
    const auto file = ReplacementPath(directory, name, extension);
    // Null stands for a refused name or an unreadable file; an empty file gives an empty array.
    if (!file) return nullptr;
    std::optional<std::string> bytes = engine::Files::ReadAll(*file);
    if (!bytes) return nullptr;
    const std::string_view b(*bytes);
    // The mark is passed on to the conversion and comes out as U+FEFF, so the result begins with
    // EF BB BF. Data that is UTF-8 already loses its mark in the next line.
    if (b.size() >= 2 && StartsWith(b, "\xFF\xFE")) return ToByteArray(Utf16ToUtf8(b, false));
    if (b.size() > 2 && StartsWith(b, "\xEF\xBB\xBF")) return ToByteArray(b.substr(3));
    return ToByteArray(b);
}

std::filesystem::file_time_type Manager::GetFileTime(std::string_view name, std::string_view extension) {
    if (const auto file = ResFile(name, extension))
        if (const auto time = engine::Files::LastWriteTime(*file)) return *time;
    // The largest time stands for "no file", so it compares as later than any real file time.
    return std::filesystem::file_time_type::max();
}

// --- Lines ---------------------------------------------------------------------------

std::vector<std::string> Manager::ABLoadLines(const RawData::ByteArray& bytes) {
    // No bytes give no lines, so the result of a failed ABLoadBytes can be passed in directly.
    if (!bytes) return {};
    RawData raw(bytes);
    CharData characters;
    characters.Load(raw);
    // The lines are copies, so characters and raw can be disposed of afterwards, but not before:
    // LoadLines reads the memory of characters.
    std::vector<std::string> lines = LoadLines(characters);
    characters.Dispose();
    raw.Dispose();
    return lines;
}

std::vector<std::string> Manager::LoadLines(const CharData& characters) {
    const std::int32_t count = characters.charCount();
    const char16_t* p = characters.data();
    if (count <= 0 || !p) return {};
    // Calls back for each piece between breaks that is not empty.
    const auto scan = [&](auto&& piece) {
        std::int32_t start = 0;
        for (std::int32_t i = 0; i < count; ++i) {
            if (p[i] != u'\n' && p[i] != u'\r') continue;
            // Blank lines are dropped: the units of "a\r\n\r\nb" give the pieces 0 to 1 and 5 to
            // 6, that is "a" and "b".
            if (i > start) piece(start, i);
            if (p[i] == u'\r' && i + 1 < count && p[i + 1] == u'\n') ++i;
            start = i + 1;
        }
        // The last line needs no break after it.
        if (count > start) piece(start, count);
    };
    // The first pass only counts, so the second can fill the vector without growing it. Both use
    // the same scan, which keeps the count and the lines in agreement.
    std::size_t lines = 0;
    scan([&](std::int32_t, std::int32_t) { ++lines; });
    std::vector<std::string> result;
    result.reserve(lines);
    scan([&](std::int32_t from, std::int32_t to) { result.push_back(UTF8::UnitsToString(p + from, to - from)); });
    return result;
}

// --- Hooks ---------------------------------------------------------------------------

void Manager::SetActiveBundleLookup(ActiveBundleLookup lookup) { BundleLookup() = std::move(lookup); }

}  // namespace Plumo
