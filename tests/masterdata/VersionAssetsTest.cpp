// The version assets of master data: the folders of other client versions removed from
// vers/ (never through a link, never for an unsafe version text), the listing of the
// current one, the scramble, and the writer of replacement files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assets/AssetBundleUri.h"
#include "engine/Application.h"
#include "engine/PlayerPrefs.h"
#include "engine/Runtime.h"
#include "masterdata/MBLoadAssistor.h"
#include "support/TestSupport.h"

namespace mbtest {
namespace {

namespace fs = std::filesystem;
using Plumo::AssetBundleUri;
using Plumo::MBLoadAssistor;

// Runs MBLoadAssistor in a temporary data folder. The client version kept in PlayerPrefs names the
// one folder below vers/ that survives LoadVerRes, and it is also part of the path where
// SaveVerAsset writes. The names, digests and dirty tables are static members, so SetUp and
// TearDown both reset them along with AssetBundleUri. A test that needs another version sets it
// through SetVersion before calling the assistor.
class VersionAssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        mRuntime = std::make_unique<engine::Runtime>();
        engine::Application::SetPersistentDataPath(mTemp / "data");
        AssetBundleUri::Reset();
        MBLoadAssistor::Reset();
        SetVersion("1.0.0.2");
    }
    void TearDown() override {
        MBLoadAssistor::Reset();
        AssetBundleUri::Reset();
        mRuntime.reset();
        engine::Application::Reset();
    }
    static void SetVersion(const std::string& v) {
        engine::PlayerPrefs::SetString(std::string(AssetBundleUri::kPrefsClientVer), v);
    }
    fs::path Vers() const { return fs::path(AssetBundleUri::m_dir_vers()); }
    static void Write(const fs::path& file, const std::string& bytes) {
        fs::create_directories(file.parent_path());
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the next step.
        std::ofstream(file, std::ios::binary) << bytes;
    }

    testsupport::TempDir mTemp{"mb-vers"};
    std::unique_ptr<engine::Runtime> mRuntime;
};

TEST_F(VersionAssetsTest, OtherVersionsGoTheCurrentOneIsListedAndLinksAreNotFollowed) {
    Write(Vers() / "1.0.0.1" / "mb" / "old.txt", "old");
    Write(Vers() / "1.0.0.2" / "mb" / "define.txt", "new");
    Write(Vers() / "1.0.0.2" / "top.txt", "top");
    const fs::path outside = mTemp / "outside";
    Write(outside / "keep.txt", "keep");
    // Removing the folder through this link would delete keep.txt, which lies outside vers/.
    fs::create_directory_symlink(outside, Vers() / "linked");
    MBLoadAssistor::LoadVerRes();
    EXPECT_FALSE(fs::exists(Vers() / "1.0.0.1"));
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
    // Names are relative to the version's folder, include subfolders and keep their extension.
    EXPECT_EQ(MBLoadAssistor::verUpdateNames.size(), 2u);
    EXPECT_EQ(MBLoadAssistor::verUpdateNames.count("mb/define.txt"), 1u);
    EXPECT_EQ(MBLoadAssistor::verUpdateNames.count("top.txt"), 1u);
}

TEST_F(VersionAssetsTest, AnUnsafeVersionTextDeletesNothing) {
    // The length 3 is needed for the last text, as the string would otherwise end at its 0 byte.
    for (const std::string& version : std::vector<std::string>{"../x", "a/b", "a\\b", std::string("a\0b", 3)}) {
        Write(Vers() / "1.0.0.1" / "f.txt", "f");
        SetVersion(version);
        EXPECT_EQ(MBLoadAssistor::MakeVerResDir(), std::nullopt);
        EXPECT_TRUE(fs::exists(Vers() / "1.0.0.1" / "f.txt")) << version;
    }
}

TEST_F(VersionAssetsTest, TheScrambleRoundTripsWordsAndTrailingBytes) {
    const std::vector<std::uint8_t> plain = {1, 2, 3, 4, 0x80, 0x81, 0xFF};
    std::vector<std::uint8_t> scrambled(plain.size());
    // Seven bytes make one 4-byte word, rotated as a whole, and three trailing bytes, each rotated
    // within its own 8 bits.
    MBLoadAssistor::VerEncrypt(scrambled.data(), plain.data(), 7);
    // The bytes 1, 2, 3, 4 read as a little-endian word.
    const std::uint32_t word = 0x04030201u;
    // kVerRotate must be at least 1, since 0 would shift a 32-bit word by 32, which is undefined;
    // above 8 the byte shift further down would turn negative.
    const std::uint32_t rotated = (word << MBLoadAssistor::kVerRotate) | (word >> (32 - MBLoadAssistor::kVerRotate));
    EXPECT_EQ(scrambled[0], static_cast<std::uint8_t>(rotated));
    EXPECT_EQ(scrambled[3], static_cast<std::uint8_t>(rotated >> 24));
    EXPECT_EQ(scrambled[4], static_cast<std::uint8_t>((0x80 << MBLoadAssistor::kVerRotate) | (0x80 >> (8 - MBLoadAssistor::kVerRotate))));
    std::vector<std::uint8_t> back = scrambled;
    MBLoadAssistor::VerDecrypt(back.data(), back.data(), 7);  // in place
    EXPECT_EQ(back, plain);
}

TEST_F(VersionAssetsTest, SaveVerAssetWritesScrambledBytesAndMarksItsTableOnce) {
    auto def = std::make_shared<MBLoadAssistor::TableDef>(MBLoadAssistor::TableDef{"monster_list", "mb/json/monster_list"});
    MBLoadAssistor::fileToTable["mb/monster_list"] = def;
    // Two files share one table definition, so saving both must leave a single dirty table.
    MBLoadAssistor::fileToTable["mb/monster_list_more"] = def;
    testsupport::LogCapture log;
    const std::vector<std::uint8_t> data = {'a', 'b', 'c', 'd', 'e', 'f', 'g'};
    ASSERT_TRUE(MBLoadAssistor::SaveVerAsset("mb/monster_list", data));
    ASSERT_TRUE(MBLoadAssistor::SaveVerAsset("mb/monster_list_more", data));
    EXPECT_EQ(MBLoadAssistor::verDirtyTables.size(), 1u);
    const fs::path path = fs::path(AssetBundleUri::m_dir_update()) / "ver" / "1.0.0.2" / "mb" / "monster_list";
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Four zero bytes come first, then the 7 scrambled ones.
    ASSERT_EQ(stored.size(), 11u);
    EXPECT_EQ(std::vector<std::uint8_t>(stored.begin(), stored.begin() + 4), std::vector<std::uint8_t>(4, 0));
    std::vector<std::uint8_t> plain(7);
    MBLoadAssistor::VerDecrypt(plain.data(), stored.data() + 4, 7);
    EXPECT_EQ(plain, data);
    // The digest is of the plain data, not of the stored bytes.
    EXPECT_EQ(MBLoadAssistor::verAssetMD5.at("mb/monster_list"), MBLoadAssistor::Digest(data.data(), data.size()));
    EXPECT_TRUE(log.Contains("Save ver asset : mb/monster_list -> "));
    for (const std::string& bad : std::vector<std::string>{"../x", "/abs", "a/../../x", "", std::string("a\0b", 3)})
        EXPECT_FALSE(MBLoadAssistor::SaveVerAsset(bad, data)) << bad;
    EXPECT_FALSE(fs::exists(fs::path(AssetBundleUri::m_dir_update()) / "ver" / "x"));
}

TEST_F(VersionAssetsTest, DigestsAreLowerCaseHexAndGoIntoAScriptTable) {
    // A null pointer is accepted with length 0 and gives the MD5 of empty input.
    EXPECT_EQ(MBLoadAssistor::Digest(nullptr, 0), "d41d8cd98f00b204e9800998ecf8427e");
    MBLoadAssistor::SetVerAssetMD5("mb/a", reinterpret_cast<const std::uint8_t*>("abc"), 3);
    // A name recorded without a digest reads as nil from the script table, just as an absent name
    // would.
    MBLoadAssistor::verAssetMD5["mb/none"] = std::nullopt;
    lua_State* L = luaL_newstate();
    lua_newtable(L);
    MBLoadAssistor::ForLuaAllMD5(L, -1);
    lua_getfield(L, -1, "mb/a");
    EXPECT_STREQ(lua_tostring(L, -1), "900150983cd24fb0d6963f7d28e17f72");
    // The first digest is still on the stack, so the table is now at -2.
    lua_getfield(L, -2, "mb/none");
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_close(L);
}

}  // namespace
}  // namespace mbtest
