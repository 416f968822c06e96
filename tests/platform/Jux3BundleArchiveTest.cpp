/*
 * Builds small bundles in memory, writes them to a temporary directory and loads them back through
 * AssetBundle, with Jux3BundleArchive installed as the archive opener. Bundles are opened at an
 * offset inside a larger file, inside a package, and after deliberate damage. Damage to the entry
 * table or to the main entry refuses the whole bundle, while damage to an asset's data shows up
 * only when that asset is read. Refusals are checked through the captured log as well as the null
 * result.
 */
#include "platform/Jux3BundleArchive.h"

#include <gtest/gtest.h>

#include "JuxTestSupport.h"
#include "engine/AssetBundle.h"
#include "engine/Assets.h"
#include "engine/Material.h"
#include "engine/TextAsset.h"
#include "engine/Texture2D.h"
#include "support/TestSupport.h"

namespace {

using engine::AssetBundle;
using jux::Jux3BundleArchive;

// Makes an eight-byte header followed by four bytes per pixel. Width and height are split into low
// and high byte, so 4 x 2 begins 4, 0, 2, 0 and the whole text is 8 + 32 = 40 bytes.
std::string RawTexture(int w, int h) {
    std::string s{char(w), char(w >> 8), char(h), char(h >> 8), 4, 1, 0, 1};
    s.append(static_cast<std::size_t>(w * h * 4), '\x10');
    return s;
}

class Jux3BundleArchiveTest : public ::testing::Test {
protected:
    // AssetBundle reads these files through the opener installed here. TearDown unloads the
    // bundles first and removes the opener last, so later tests start without it.
    void SetUp() override { Jux3BundleArchive::Install(); }
    void TearDown() override {
        AssetBundle::UnloadAllAssetBundles(true);
        engine::Assets::DestroyAll();
        AssetBundle::SetArchiveOpener({});
    }
    void Put(const std::filesystem::path& file, const std::string& bytes) {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before a test opens it.
        std::ofstream(file, std::ios::binary) << bytes;
    }
    // The material names its texture by asset path, so loading the material also tests a lookup
    // from one asset to another within the bundle.
    std::string UiBundle(bool deflate) {
        return Jux3BundleArchive::Build({{"Assets/Data/ui/frame.tpl", R"({"name":"frame"})"},
                                         {"Assets/Data/ui/atlas.tex", RawTexture(4, 2)},
                                         {"Assets/Data/ui/frame.mat",
                                          R"({"textures":{"_MainTex":"Assets/Data/ui/atlas.tex"}})"}},
                                        "Assets/Data/ui/frame.tpl", deflate);
    }

    int Count(engine::LogType type, std::string_view part) const {
        int n = 0;
        // Each comparison adds 0 or 1, so a text that contains the part twice still counts once.
        for (const std::string& text : mLog.Texts(type)) n += text.find(part) != std::string::npos;
        return n;
    }

    testsupport::TempDir mDir{"bundle"};
    testsupport::LogCapture mLog{false};
};

TEST_F(Jux3BundleArchiveTest, OpensAtAByteOffsetStoredOrDeflated) {
    for (bool deflate : {false, true}) {
        SCOPED_TRACE(deflate ? "deflated" : "stored");
        // The bundle starts at byte 37 and has foreign bytes behind it, so neither the start nor
        // the end of the file can be taken for its bounds.
        const std::string prefix(37, 'p');
        const auto file = mDir / (deflate ? "d.bytes" : "s.bytes");
        Put(file, prefix + UiBundle(deflate) + "trailing bytes");
        AssetBundle* bundle = AssetBundle::LoadFromFile(file.string(), prefix.size());
        ASSERT_NE(bundle, nullptr);
        // Names come back in the order given to Build, and the bundle's own main entry is not
        // among them.
        EXPECT_EQ(bundle->GetAllAssetNames(), (std::vector<std::string>{"Assets/Data/ui/frame.tpl",
                                                                         "Assets/Data/ui/atlas.tex",
                                                                         "Assets/Data/ui/frame.mat"}));
        EXPECT_EQ(bundle->mainAssetName(), "Assets/Data/ui/frame.tpl");
        auto* material = bundle->LoadAsset<engine::Material>("Assets/Data/ui/frame.mat");
        ASSERT_NE(material, nullptr);
        auto* atlas = dynamic_cast<engine::Texture2D*>(material->mainTexture());
        ASSERT_NE(atlas, nullptr);
        EXPECT_EQ(atlas->width(), 4);
        EXPECT_EQ(atlas->height(), 2);
        EXPECT_EQ(bundle->LoadAllAssets().size(), 3u);
    }
    EXPECT_TRUE(mLog.Lines().empty());
}

TEST_F(Jux3BundleArchiveTest, ABundleStoredPlainlyInAPackageOpensInPlace) {
    // The way the asset index finds it: the raw offset of the package's bundle entry.
    jux::Jux3Writer writer;
    writer.Add("readme", jux::Jux3Writer::Kind(jux::Jux3FileType::Raw, 0), jux::Jux3Storage::Deflated, "text");
    // Stored is essential: the bundle's bytes then lie unchanged in the package and can be read in
    // place. The entries within the bundle may still be deflated, as they are here.
    writer.Add("ui/frame", jux::Jux3Writer::Kind(jux::Jux3FileType::AssetBundle, 5), jux::Jux3Storage::Stored,
               UiBundle(true));
    const auto package = mDir / "levels.jux3";
    Put(package, writer.Build());
    juxtest::Jux jux;
    std::int32_t base = -1;
    const JuxHandle handle = jux.openPkg(package.c_str(), &base);
    ASSERT_NE(handle, 0);
    const std::int32_t raw = jux.getRawFileInfo(handle, 1);
    ASSERT_GT(raw, 0);
    // The raw offset counts from the start of the package and base is where the package starts in
    // the file, so the sum is a position in the file.
    AssetBundle* bundle = AssetBundle::LoadFromFile(package.string(), static_cast<std::uint64_t>(base + raw));
    // The package handle is closed before the main asset loads, which shows that the bundle does
    // not depend on it.
    jux.closePkg(handle);
    ASSERT_NE(bundle, nullptr);
    auto* main = bundle->LoadMainAsset();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->name(), "frame");
}

TEST_F(Jux3BundleArchiveTest, BadBundlesAreRefusedWithTheirPath) {
    // Stored rather than deflated, so the JSON text can be found in the bytes and damaged at a
    // chosen spot.
    std::string good = UiBundle(false);
    std::string corruptTable = good;
    corruptTable[40] ^= 0x55;  // inside the entry table: its CRC no longer matches
    std::string corruptData = good;
    // Index 3 of the match is the "a" of "name"; 0x61 ^ 0x55 = 0x34 turns it into "4". The result
    // is still well-formed JSON, so the checksum has to catch it, not the parser.
    corruptData[corruptData.find(R"({"name")") + 3] ^= 0x55;  // inside the first asset's bytes
    const std::pair<const char*, std::string> files[] = {
        {"table.bytes", corruptTable},
        {"short.bytes", good.substr(0, good.size() / 2)},
        {"junk.bytes", "not a bundle at all, not even close"},
    };
    for (const auto& [name, bytes] : files) {
        Put(mDir / name, bytes);
        EXPECT_EQ(AssetBundle::LoadFromFile((mDir / name).string()), nullptr) << name;
        EXPECT_EQ(Count(engine::LogType::Error, "cannot open " + (mDir / name).string()), 1) << name;
    }
    EXPECT_EQ(AssetBundle::LoadFromFile((mDir / "missing.bytes").string()), nullptr);
    EXPECT_EQ(AssetBundle::LoadFromFile(mDir.path().string()), nullptr);  // a directory
    EXPECT_EQ(Count(engine::LogType::Error, "cannot open " + (mDir / "missing.bytes").string()), 1);
    // The offset is part of the searched text because the directory's path is also the beginning
    // of the path of each file in it; without it, the earlier errors would be counted too.
    EXPECT_EQ(Count(engine::LogType::Error, "cannot open " + mDir.path().string() + " (offset 0)"), 1);
    // A damaged main entry refuses the whole bundle.
    std::string corruptMain = good;
    // The main entry's data comes last in the bundle, so the third byte from the end lies in it.
    corruptMain[corruptMain.size() - 3] ^= 0x55;
    Put(mDir / "main.bytes", corruptMain);
    EXPECT_EQ(AssetBundle::LoadFromFile((mDir / "main.bytes").string()), nullptr);
    EXPECT_EQ(Count(engine::LogType::Error, "main entry"), 1);

    // Entry data is checked when read: the bundle opens, the damaged asset does not load.
    Put(mDir / "data.bytes", corruptData);
    AssetBundle* bundle = AssetBundle::LoadFromFile((mDir / "data.bytes").string());
    ASSERT_NE(bundle, nullptr);
    // Three assets less the damaged template leaves the texture and the material.
    EXPECT_EQ(bundle->LoadAllAssets().size(), 2u);
    EXPECT_EQ(Count(engine::LogType::Error, "cannot read \"Assets/Data/ui/frame.tpl\""), 1);
}

TEST_F(Jux3BundleArchiveTest, BuildRefusesReservedNamesAndAMissingMainAsset) {
    EXPECT_THROW(Jux3BundleArchive::Build({{".jux3/main", "x"}}), std::invalid_argument);
    EXPECT_THROW(Jux3BundleArchive::Build({{"a.txt", "x"}}, "b.txt"), std::invalid_argument);
    EXPECT_THROW(Jux3BundleArchive::Build({{"../a.txt", "x"}}), std::invalid_argument);
    std::string why;
    const auto file = mDir / "plain.bytes";
    Put(file, Jux3BundleArchive::Build({{"a.txt", "x"}}));
    // Opened directly, without AssetBundle, so the reason and the entry count can be seen.
    auto archive = Jux3BundleArchive::Open(file, 0, why);
    ASSERT_NE(archive, nullptr) << why;
    EXPECT_EQ(archive->Count(), 1u);  // no main entry when there is no main asset
    std::string out;
    // The single entry has index 0, so 5 is out of range and must give false rather than a read
    // past the table.
    EXPECT_FALSE(archive->Read(5, out, why));
}

}  // namespace
