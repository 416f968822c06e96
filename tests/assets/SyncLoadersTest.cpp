// The synchronous loaders: object, text, raw and byte loads against each source, raw
// textures, bundles stored in packages, replacement files and their encodings, lines.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "AssetIndexFixture.h"
#include "assets/CharData.h"
#include "assets/RawAssetKinds.h"
#include "engine/Resources.h"
#include "engine/TextAsset.h"
#include "engine/Texture2D.h"

namespace assettest {
namespace {

using Plumo::AssetObject;
using Plumo::RawAsset;
using Plumo::RawData;

std::string Str(const RawData::ByteArray& bytes) {
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<none>");
}

// A raw texture entry: the 8-byte header and `pixels` bytes.
std::string RawTexture(int width, int height, std::uint8_t format, std::uint8_t mips, std::size_t pixels) {
    std::string entry;
    // Sizes are stored in two bytes, the low one first: 1024 gives 0x00 and then 0x04. The largest
    // size that fits is 65535.
    entry += static_cast<char>(width & 0xFF);
    entry += static_cast<char>(width >> 8);
    entry += static_cast<char>(height & 0xFF);
    entry += static_cast<char>(height >> 8);
    entry += static_cast<char>(format);
    entry += static_cast<char>(mips);
    entry += '\x01';  // bilinear
    entry += '\x01';  // clamp
    // The number of pixel bytes is not worked out from the size, so a test can make an entry that
    // is too short or too long for its header.
    entry.append(pixels, '\x7F');
    return entry;
}

// Points into the string itself, so the string has to outlive every use of the pointer.
const std::uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

class SyncLoadersTest : public AssetIndexFixture {
protected:
    // One name in every source: built-in resources, a loose bundle, a package holding a raw
    // entry, a texture and a bundle stored plainly.
    void BuildAllSources() {
        // Names in the index have no extension: this file is asked for as "res/text".
        Resource("res/text.txt", "resource text");
        Resource("res/raw.txt", "resource raw");
        // For assets in a bundle the index drops Assets/Data/ as well as the extension, which
        // leaves "bundled/text".
        Bundle(Update() / "u.bytes", {{"Assets/Data/bundled/text.txt", "bundle text"},
                                      {"Assets/Data/bundled/raw.txt", "bundle raw"},
                                      {"Assets/Data/bundled/other.txt", "other"}});
        Package(Update() / "p.jux3",
                {{"pkg/text.txt", "package text"},
                 {"pkg/tex.tex", RawTexture(2, 2, 4, 1, 16)},
                 {"pkg/ui.bundle", jux::Jux3BundleArchive::Build({{"Assets/Data/ui/a.txt", "first"},
                                                                  {"Assets/Data/ui/main.txt", "main"}},
                                                                 "Assets/Data/ui/main.txt")}});
        // Comes last, because the index is built here from the files that are already in place.
        Manager::Init();
    }
};

TEST_F(SyncLoadersTest, ObjectLoadsFromEachSource) {
    BuildAllSources();
    testsupport::LogCapture log;

    // Built-in resources: the text asset itself, or wrapped when a raw asset is asked for.
    auto* text = Manager::Load<engine::TextAsset>("res/text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "resource text");
    std::shared_ptr<RawAsset> wrapped = Manager::LoadRawAsset("res/raw");
    ASSERT_TRUE(wrapped);
    EXPECT_NE(dynamic_cast<Manager::RawAsset_Text*>(wrapped.get()), nullptr);
    EXPECT_EQ(*wrapped->source(), "resource raw");

    // A loose bundle: the asset by its index name.
    auto* bundled = Manager::Load<engine::TextAsset>("BUNDLED/text");
    ASSERT_NE(bundled, nullptr);
    EXPECT_EQ(bundled->text(), "bundle text");
    std::shared_ptr<RawAsset> bundledRaw = Manager::LoadRawAsset("bundled/raw");
    ASSERT_TRUE(bundledRaw);
    EXPECT_EQ(*bundledRaw->source(), "bundle raw");

    // A raw package entry is a raw asset whatever type is asked for.
    const AssetObject raw = Manager::Load("pkg/text");
    ASSERT_TRUE(raw.raw());
    EXPECT_NE(dynamic_cast<Manager::RawAsset_Data*>(raw.raw().get()), nullptr);
    EXPECT_EQ(*raw.raw()->source(), "package text");

    // A package texture, and the main asset of a bundle inside the package.
    auto* texture = Manager::ABLoadTexture("pkg/tex");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 2);
    EXPECT_EQ(texture->name(), "pkg/tex");
    // The bundle names its second entry as the main asset, so getting "main" and not "first" shows
    // that the mark is followed and not the order.
    auto* main = Manager::Load<engine::TextAsset>("pkg/ui");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->text(), "main");
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();

    // The committed objects answer later loads; the load counter rose once per source load.
    const std::int32_t loads = Manager::mLoadCount;
    EXPECT_EQ(Manager::Load<engine::TextAsset>("res/text"), text);
    EXPECT_EQ(Manager::Load<engine::TextAsset>("pkg/ui"), main);
    EXPECT_EQ(Manager::mLoadCount, loads);
    // The record holds a text asset. Asking for a texture must give null and not an object of the
    // wrong type.
    EXPECT_EQ(Manager::Load<engine::Texture2D>("res/text"), nullptr) << "typed load of another type";
}

TEST_F(SyncLoadersTest, AMissingNameFailsOnceAndForGood) {
    BuildAllSources();
    testsupport::LogCapture log;
    EXPECT_FALSE(Manager::Load("nowhere/x"));
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"Asset Error : Commit null nowhere/x"});
    const std::int32_t loads = Manager::mLoadCount;
    // The record remembers the failure. The second call gives up at once, with no new load and no
    // second error.
    EXPECT_FALSE(Manager::Load("nowhere/x"));
    EXPECT_EQ(Manager::mLoadCount, loads) << "no second try";
    EXPECT_EQ(log.Errors().size(), 1u);

    // A closed bundle's assets no longer load.
    Manager::UnloadAssetBundle("u.bytes");
    log.Clear();
    EXPECT_FALSE(Manager::Load("bundled/other"));
    EXPECT_EQ(log.Errors().front(), "LoadSync error : AssetBundle.LoadAsset failed : bundled/other");
}

TEST_F(SyncLoadersTest, AResourceAskedForInOtherLetterCaseLeavesTheRightSpellingLoadable) {
    Resource("ui/panel.txt", "hello");
    Resource("ui/Deep/Icon.txt", "icon");
    Manager::Init();
    testsupport::LogCapture log;
    // Looked up as the index looks names up: either spelling is the one record.
    auto* asked = Manager::Load<engine::TextAsset>("UI/Panel");
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->text(), "hello");
    EXPECT_EQ(Manager::Load<engine::TextAsset>("ui/panel"), asked);
    EXPECT_FALSE(Find("ui/panel")->failed());
    EXPECT_EQ(Manager::LoadText("ui/panel"), "hello");
    // Spelled neither as on disk nor in lower case, so the loader has to find the real spelling of
    // the directory as well as that of the file.
    auto* icon = Manager::Load<engine::TextAsset>("UI/deep/ICON");
    ASSERT_NE(icon, nullptr);
    // Compares with the engine's own load by the exact name, which shows that it is the same
    // object and not a copy.
    EXPECT_EQ(icon, engine::Resources::Load("ui/Deep/Icon")) << "the resource of the spelling on disk";
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
    // A name found in no letter case still fails.
    EXPECT_FALSE(Manager::Load("UI/Nothing"));
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"Asset Error : Commit null UI/Nothing"});
}

TEST_F(SyncLoadersTest, LoadsBeforeTheIndexGiveNone) {
    Resource("res/text.txt", "resource text");
    // Init has not been called, so there is no index to look in. The resource exists, and both
    // loads still have to give none instead of failing hard.
    EXPECT_FALSE(Manager::Load("res/text"));
    EXPECT_FALSE(Manager::LoadAuto("res/text"));
}

TEST_F(SyncLoadersTest, TextRawAndByteLoadsFromEachSource) {
    BuildAllSources();
    struct Case {
        const char* name;
        const char* text;  // nullptr: none
    };
    // Text and byte loads work for a built-in text asset and a raw package entry. The other names
    // that exist can be loaded as objects, yet they give no text and no bytes here.
    const Case cases[] = {
        {"res/text", "resource text"},  // a built-in text asset
        {"pkg/text", "package text"},   // a raw package entry
        {"bundled/text", nullptr},      // a loose bundle's asset
        {"pkg/tex", nullptr},           // a package texture
        {"pkg/ui", nullptr},            // a package bundle
        {"nowhere/y", nullptr},         // nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::string> text = Manager::LoadText(c.name);
        RawData raw = Manager::LoadRaw(c.name);
        const RawData::ByteArray bytes = Manager::LoadBytes(c.name);
        if (c.text) {
            ASSERT_TRUE(text);
            EXPECT_EQ(*text, c.text);
            EXPECT_EQ(raw.byteCount(), static_cast<std::int32_t>(std::string(c.text).size()));
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw.bytep()), raw.byteCount()), c.text);
            EXPECT_EQ(Str(bytes), c.text);
        } else {
            EXPECT_FALSE(text);
            // The count of -1 means that there is no data, which keeps it apart from an empty
            // entry with a count of 0.
            EXPECT_EQ(raw.byteCount(), -1);
            EXPECT_FALSE(bytes);
        }
    }
    // A package entry's bytes come in the library's buffer, a resource's in an array.
    EXPECT_NE(Manager::LoadRaw("pkg/text").raw(), nullptr);
    EXPECT_TRUE(Manager::LoadRaw("res/text").data());
    EXPECT_FALSE(Manager::Exists("nowhere/y")) << "text loads add no record";
}

TEST_F(SyncLoadersTest, EmptyContentGivesTheSharedEmptyArray) {
    Package(Update() / "p.jux3", {{"empty.txt", ""}});
    Manager::Init();
    // Compares the pointers and not the contents: an empty entry gives the one shared array. It is
    // not null, so an empty file can be told from a missing one.
    EXPECT_EQ(Manager::LoadBytes("empty"), RawData::BytesEmpty());
    // The result is an empty string and not an empty optional, for the same reason.
    EXPECT_EQ(Manager::LoadText("empty"), std::string());
}

// --- Raw textures ----------------------------------------------------------------------

TEST_F(SyncLoadersTest, RawTexturesAreCheckedBeforeTheyAreMade) {
    testsupport::LogCapture log;
    // Seven bytes, one less than the header. The size and format cannot all be read from it, so
    // the loader has to check the length first.
    const std::string seven = RawTexture(1, 1, 4, 1, 0).substr(0, 7);
    EXPECT_EQ(Manager::LoadTexture("t", Bytes(seven), 7), nullptr);
    EXPECT_TRUE(log.Lines().empty()) << "a short header gives none quietly";

    struct Case {
        const char* what;
        std::string entry;
        const char* error;  // part of the logged reason; nullptr: loads
    };
    // A 4x4 texture of format 4 needs 4 x 4 x 4 = 64 bytes. 70 are accepted because extra bytes do
    // no harm, while 63 are refused. Three mip levels need 64 + 16 + 4 = 84, so the same 64 bytes
    // are too few for them.
    const Case cases[] = {
        {"exact", RawTexture(4, 4, 4, 1, 64), nullptr},
        {"longer", RawTexture(4, 4, 4, 1, 70), nullptr},
        {"short pixels", RawTexture(4, 4, 4, 1, 63), "needs 64"},
        {"short mip chain", RawTexture(4, 4, 4, 3, 64), "needs 84"},  // 4x4 + 2x2 + 1x1 levels
        {"block format", RawTexture(6, 6, 10, 1, 32), nullptr},       // DXT1: 2x2 blocks of 8 bytes
        {"unknown format", RawTexture(4, 4, 200, 1, 64), "unknown texture format 200"},
        {"no width", RawTexture(0, 4, 4, 1, 64), "bad size"},
        // 65535 x 65535 x 16 bytes does not fit 32 bits; the check does not wrap.
        {"huge", RawTexture(65535, 65535, 20, 1, 16), "needs 68717379600"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each case, so that the count of errors below belongs to this entry alone.
        log.Clear();
        engine::Texture2D* texture =
            Manager::LoadTexture(c.what, Bytes(c.entry), static_cast<std::int32_t>(c.entry.size()));
        if (!c.error) {
            ASSERT_NE(texture, nullptr);
            EXPECT_EQ(texture->name(), c.what);
            EXPECT_TRUE(texture->linear());
            EXPECT_FALSE(texture->isReadable());
            // Clamp comes from the last header byte that RawTexture writes.
            EXPECT_EQ(texture->wrapMode(), engine::TextureWrapMode::Clamp);
            EXPECT_TRUE(log.Errors().empty());
        } else {
            EXPECT_EQ(texture, nullptr);
            ASSERT_EQ(log.Errors().size(), 1u);
            // Finding the text at position 0 with a search that may start no later than 0 means
            // that the message begins with it.
            EXPECT_EQ(log.Errors()[0].rfind("LoadTexture error : ", 0), 0u) << log.Errors()[0];
            EXPECT_NE(log.Errors()[0].find(c.error), std::string::npos) << log.Errors()[0];
        }
    }
}

TEST_F(SyncLoadersTest, BigTexturesAreNoted) {
    testsupport::LogCapture log;
    // One byte for each pixel plus the header makes 1024 x 1024 + 8 = 1048584, the rawSize in the
    // note. The header is counted in.
    const std::string big = RawTexture(1024, 1024, 1, 1, 1024 * 1024);
    ASSERT_NE(Manager::LoadTexture("big", Bytes(big), static_cast<std::int32_t>(big.size())), nullptr);
    EXPECT_TRUE(log.Contains("Big Texture 1024x1024, rawSize=1048584, big"));
    log.Clear();
    // One row less makes 1024 x 1023 + 8 = 1047560 bytes, which is already below the limit for the
    // note.
    const std::string below = RawTexture(1024, 1023, 1, 1, 1024 * 1023);
    ASSERT_NE(Manager::LoadTexture("below", Bytes(below), static_cast<std::int32_t>(below.size())), nullptr);
    EXPECT_FALSE(log.Contains("Big Texture"));
}

TEST_F(SyncLoadersTest, AShortPackageTextureFailsItsRecord) {
    // The header promises 8 x 8 pixels of 4 bytes, 256 in all, and 10 follow.
    Package(Update() / "p.jux3", {{"t/short.tex", RawTexture(8, 8, 4, 1, 10)}});
    Manager::Init();
    testsupport::LogCapture log;
    EXPECT_EQ(Manager::ABLoadTexture("t/short"), nullptr);
    EXPECT_TRUE(Find("t/short")->failed());
    // The first error gives the reason and comes from the texture check. The second comes from
    // committing the null result, which also marks the record as failed.
    ASSERT_EQ(log.Errors().size(), 2u);
    EXPECT_EQ(log.Errors()[0].rfind("LoadTexture error : ", 0), 0u);
    EXPECT_EQ(log.Errors()[1], "Asset Error : Commit null t/short");
}

// --- Bundles inside packages -------------------------------------------------------------

TEST_F(SyncLoadersTest, ABundleInsideAPackageIsOpenedInPlaceAndClosedAgain) {
    Package(Content() / "inner.jux3",
            {{"ui/main.bundle", jux::Jux3BundleArchive::Build({{"Assets/Data/ui/a.txt", "first"},
                                                               {"Assets/Data/ui/b.txt", "second"}},
                                                              "Assets/Data/ui/b.txt")},
             {"ui/nomain.bundle", jux::Jux3BundleArchive::Build({{"Assets/Data/ui/c.txt", "only first"},
                                                                 {"Assets/Data/ui/d.txt", "then"}})},
             {"ui/packed.bundle", jux::Jux3BundleArchive::Build({{"Assets/Data/ui/e.txt", "deflated"}})}},
            "ui/packed.bundle deflate\n");
    // Names the package in the list for the content directory. It has to be written before Init,
    // which reads it.
    Jux3Idx("inner.jux3\n");
    Manager::Init();
    testsupport::LogCapture log;

    auto* main = Manager::Load<engine::TextAsset>("ui/main");
    ASSERT_NE(main, nullptr);
    // The main asset is the second entry here, so a loader that simply took the first one would
    // return "first".
    EXPECT_EQ(main->text(), "second");
    auto* first = Manager::Load<engine::TextAsset>("ui/nomain");
    ASSERT_NE(first, nullptr);
    // With no main asset marked, the first entry of the bundle is used.
    EXPECT_EQ(first->text(), "only first");
    // The loader opened these bundles for itself and has to close them again. A bundle left open
    // would make the engine refuse the next open of the same place.
    EXPECT_TRUE(engine::AssetBundle::GetAllLoadedAssetBundles().empty()) << "closed after the load";
    EXPECT_TRUE(log.Errors().empty());

    // A deflated bundle cannot be opened in place.
    EXPECT_FALSE(Manager::Load("ui/packed"));
    ASSERT_FALSE(log.Errors().empty());
    EXPECT_EQ(log.Errors()[0].rfind("PkgBundleMgr error : LoadPackage, getRawFileInfo failed, name=ui/packed, ", 0),
              0u)
        << log.Errors()[0];
}

TEST_F(SyncLoadersTest, ABundleOpenedByARequestIsUsedWhenTheEngineRefusesASecondOpen) {
    Package(Update() / "p.jux3", {{"ui/main.bundle", jux::Jux3BundleArchive::Build({{"Assets/Data/ui/a.txt", "A"}})},
                                  {"ui/two.bundle", jux::Jux3BundleArchive::Build({{"Assets/Data/ui/b.txt", "B"}})}});
    Manager::Init();
    // Open both bundles where LoadPackage will try to open them.
    const auto& package = *Manager::mPackageInfos().at(0);
    const auto openAt = [&](const char* name) {
        const auto info = Find(name);
        // This gives the place of the entry inside the package, and package.offset is where the
        // package begins in its file. Their sum has to be the very place that LoadPackage opens,
        // or the engine would not see a second open.
        const std::int32_t raw = Plumo::PkgTools::PkgFunctions::getRawFileInfo(package.handle, info->mFileData);
        return engine::AssetBundle::LoadFromFile(package.fileUri, static_cast<std::uint64_t>(raw + package.offset));
    };
    engine::AssetBundle* byRequest = openAt("ui/main");
    ASSERT_NE(byRequest, nullptr);
    ASSERT_NE(openAt("ui/two"), nullptr);
    // Plays the part of the running requests. It knows ui/main and gives its open bundle; for any
    // other name it returns false, and the loader has to do without.
    Manager::SetActiveBundleLookup([&](const Manager::Jux3AssetInfo& info, engine::AssetBundle*& bundle) {
        if (info.name != "ui/main") return false;
        bundle = byRequest;
        return true;
    });

    testsupport::LogCapture log;
    auto* asset = Manager::Load<engine::TextAsset>("ui/main");
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->text(), "A");
    EXPECT_TRUE(log.Contains("LoadPackage, Use async request result, ui/main"));
    // A bundle the loader opened itself is closed after the load, but this one belongs to the
    // request, which may still need it.
    EXPECT_NE(engine::Ref<engine::AssetBundle>(byRequest).Get(), nullptr) << "the request's bundle stays open";

    // The engine refuses this open too, and the lookup has no bundle to offer, so the load fails
    // and the log says that no request was found.
    EXPECT_FALSE(Manager::Load("ui/two"));
    EXPECT_TRUE(log.Contains("AssetBundle.LoadFromFile failed, name=ui/two, jux3 uri="));
    EXPECT_TRUE(log.Contains(", found req=False"));
}

// --- Replacement files -------------------------------------------------------------------

class ReplacementTest : public SyncLoadersTest {
protected:
    void SetUp() override {
        SyncLoadersTest::SetUp();
        std::filesystem::create_directories(Data() / "res");
        // Whether the res directory exists is looked up once and remembered. The directory must be
        // there before this call, or the replacement files would be ignored in every test of this
        // class.
        Plumo::AssetBundleUri::Reset();  // the res directory is looked for at set-up
        Package(Update() / "p.jux3", {{"cfg/a.txt", "packaged"}});
        Manager::Init();
    }
    // The file name is the asset name with its extension, so res/cfg/a.txt replaces what is asked
    // for as "cfg/a" and ".txt".
    void Res(const std::string& file, const std::string& bytes) { Write(Data() / "res" / file, bytes); }
};

TEST_F(ReplacementTest, ReplacementBytesAreNormalisedByteForByte) {
    ASSERT_TRUE(Plumo::AssetBundleUri::mIsExistsRes());
    struct Case {
        const char* what;
        std::string file;
        std::string bytes;
    };
    // Strings with zero bytes are given their length, as they would end at the first zero
    // otherwise. In the third row E9 00 is U+00E9, which becomes C3 A9, and the pair D83D DE00 is
    // U+1F600, which becomes the four bytes F0 9F 98 80. A mark cut short is left as it is.
    const Case cases[] = {
        {"UTF-8 mark dropped", "\xEF\xBB\xBF\x41", "\x41"},
        {"UTF-16 LE to UTF-8, mark kept", std::string("\xFF\xFE\x41\x00", 4), "\xEF\xBB\xBF\x41"},
        {"UTF-16 LE beyond ASCII", std::string("\xFF\xFE\xE9\x00\x3D\xD8\x00\xDE", 8),
         "\xEF\xBB\xBF\xC3\xA9\xF0\x9F\x98\x80"},
        {"2 bytes as read", "\xEF\xBB", "\xEF\xBB"},
        {"1 byte as read", "\xFF", "\xFF"},
        {"empty as read", "", ""},
        {"other bytes as read", "plain", "plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case writes the same file again, so the loads have to read it anew each time. A
        // remembered result would fail from the second case on.
        Res("cfg/a.txt", c.file);
        EXPECT_EQ(Str(Manager::ABLoadBytes("cfg/a", ".txt")), c.bytes);
        RawData raw = Manager::ABLoadRaw("cfg/a", ".txt");
        EXPECT_EQ(Str(raw.data()), c.bytes);
        // For the empty file the count is 0 and not -1: the replacement was found and has no
        // content.
        EXPECT_EQ(raw.byteCount(), static_cast<std::int32_t>(c.bytes.size()));
    }
}

TEST_F(ReplacementTest, ReplacementTextsWinAndDropTheirMark) {
    EXPECT_EQ(Manager::ABLoadText("cfg/a", ".txt"), "packaged") << "no file: the index";
    // The largest time stands for "no replacement file". A caller that compares times must treat
    // it as a missing file and not as a very new one.
    EXPECT_EQ(Manager::GetFileTime("cfg/a", ".txt"), std::filesystem::file_time_type::max());
    // A text load drops the mark in every encoding, while the byte load keeps a UTF-8 mark when it
    // converts UTF-16. The last row is UTF-16 with the high byte first.
    const std::pair<std::string, std::string> cases[] = {
        {"loose", "loose"},
        {"\xEF\xBB\xBF\x41", "A"},
        {std::string("\xFF\xFE\x41\x00\xE9\x00", 6), "A\xC3\xA9"},
        {std::string("\xFE\xFF\x00\x41", 4), "A"},
    };
    for (const auto& [file, text] : cases) {
        Res("cfg/a.txt", file);
        EXPECT_EQ(Manager::ABLoadText("cfg/a", ".txt"), text);
    }
    EXPECT_NE(Manager::GetFileTime("cfg/a", ".txt"), std::filesystem::file_time_type::max());
    // There is no res/cfg/a.json, so the load goes on to the index. The index has no extensions
    // and finds the packaged text under the name alone.
    EXPECT_EQ(Manager::ABLoadText("cfg/a", ".json"), "packaged") << "the extension is part of the file name";
    EXPECT_EQ(Manager::LoadText("cfg/a"), "packaged") << "the plain load ignores replacement files";
}

TEST_F(ReplacementTest, NamesThatLeaveTheResDirectoryFallThroughToTheIndex) {
    // Lies one level above res, where "../outside" leads. If the check failed, the load would
    // return this text instead of nothing.
    Write(Data() / "outside.txt", "outside");
    Res("a/b.txt", "inside");
    // The spellings with "./", a leading slash or a backslash could all lead to the real file
    // a/b.txt, so they are refused for their form and not because the file is missing. The last
    // name has a zero byte inside, where a system call would stop reading and open "a/b.txt".
    const std::string refused[] = {"../outside", "a/../../outside", "./a/b", "a/./b", "/a/b", "a\\b",
                                   std::string("a/b\0x", 5)};
    testsupport::LogCapture log;
    for (const std::string& name : refused) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Manager::ABLoadText(name, ".txt"));
        EXPECT_FALSE(Manager::ABLoadBytes(name, ".txt"));
        // None of these names is in the index either, so falling through to it gives no data.
        EXPECT_EQ(Manager::ABLoadRaw(name, ".txt").byteCount(), -1);
        EXPECT_EQ(Manager::GetFileTime(name, ".txt"), std::filesystem::file_time_type::max());
    }
    // Here the name is harmless and the extension climbs out of the directory, so the check has to
    // cover the two put together.
    EXPECT_FALSE(Manager::ABLoadText("a", "/../../outside.txt")) << "the extension is checked too";
    // The plain name does load the file. Without this line the refusals above could come from a
    // file that was not written at all.
    EXPECT_EQ(Manager::ABLoadText("a/b", ".txt"), "inside");
}

TEST_F(SyncLoadersTest, AResDirectoryMadeAfterStartIsIgnored) {
    Package(Update() / "p.jux3", {{"cfg/a.txt", "packaged"}});
    Manager::Init();
    ASSERT_FALSE(Plumo::AssetBundleUri::mIsExistsRes());
    // Writing the file creates the res directory, but the answer that it does not exist was
    // already taken, so the package keeps winning.
    Write(Data() / "res" / "cfg/a.txt", "late");
    EXPECT_EQ(Manager::ABLoadText("cfg/a", ".txt"), "packaged");
    EXPECT_EQ(Str(Manager::ABLoadBytes("cfg/a", ".txt")), "packaged");
    EXPECT_EQ(Manager::GetFileTime("cfg/a", ".txt"), std::filesystem::file_time_type::max());
}

// --- Lines -------------------------------------------------------------------------------

TEST(LoadLinesTest, LinesAreCutAtEveryBreakAndEmptyOnesDropped) {
    using Manager = Plumo::AssetBundleManager;
    using Lines = std::vector<std::string>;
    // A carriage return and a line feed are each a break of their own. "\r\n" therefore cuts
    // twice, and the empty piece between them is dropped like any other empty line. Blank lines
    // are lost as well, so positions in the result do not match line numbers in the file.
    const std::pair<std::string, Lines> cases[] = {
        {"a\r\nb\n\nc", {"a", "b", "c"}},
        {"\r\n", {}},
        {"x\rnext", {"x", "next"}},
        {"one", {"one"}},
        {"\n\r\r\n\nlast\n", {"last"}},
        {"\xC3\xA9t\xC3\xA9\r\n\xE2\x82\xAC", {"\xC3\xA9t\xC3\xA9", "\xE2\x82\xAC"}},
        {"", {}},
    };
    for (const auto& [text, lines] : cases) {
        SCOPED_TRACE(text);
        // For the last case the array is empty but present, which differs from the null array
        // below. Both give no lines.
        EXPECT_EQ(Manager::ABLoadLines(std::make_shared<const std::vector<std::uint8_t>>(text.begin(), text.end())),
                  lines);
    }
    EXPECT_EQ(Manager::ABLoadLines(nullptr), Lines{});
    EXPECT_EQ(Manager::LoadLines(Manager::CharData()), Lines{}) << "an invalid decoding";
}

// --- Hooks -------------------------------------------------------------------------------

TEST_F(SyncLoadersTest, InitInstallsTheLoaderBehindCache) {
    Bundle(Update() / "c.bytes", {{"Assets/Data/c/held.txt", "held"}});
    Manager::Init();
    // A weak reference: it does not keep the asset alive, but shows whether it still exists.
    engine::Ref<engine::Asset> cached;
    {
        // The inner block ends the life of this object before the unload, so that the test itself
        // holds nothing strongly and the record is the one holder left.
        const AssetObject object = Manager::Cache("c/held");
        ASSERT_TRUE(object);
        cached = object.As<engine::Asset>();
    }
    ASSERT_TRUE(cached);
    // Complete() runs the unload to its end at once, so no frames are needed before the check.
    engine::Resources::UnloadUnusedAssets()->Complete();
    EXPECT_TRUE(cached) << "held strongly by its record";
}

}  // namespace
}  // namespace assettest
