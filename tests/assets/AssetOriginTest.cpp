// Where text and byte loads say their content came from: a replacement file of the res
// directory, a package or bundle of the update directory, or the application package.
#include <gtest/gtest.h>

#include <string>

#include "AssetIndexFixture.h"

namespace assettest {
namespace {

using Plumo::AssetOrigin;

class AssetOriginTest : public AssetIndexFixture {};

TEST_F(AssetOriginTest, EachSourceNamesItsOriginAndAReplacementFileWins) {
    std::filesystem::create_directories(Data() / "res");
    Plumo::AssetBundleUri::Reset();  // the res directory is looked for at set-up
    Resource("lua/builtin.bytes", "return 'resource'");
    Package(Update() / "upd.jux3", {{"lua/updated.bytes", "return 'update'"}, {"lua/both.bytes", "return 'update'"}});
    Package(Content() / "inner.jux3", {{"lua/inner.bytes", "return 'inner'"}, {"lua/both.bytes", "return 'inner'"}});
    Jux3Idx("inner.jux3\n");
    Bundle(Update() / "u.bytes", {{"Assets/Data/lua/bundled.txt", "bundled"}});
    Write(Data() / "res" / "lua/replaced.bytes", "return 'res'");
    Package(Update() / "upd2.jux3", {{"lua/replaced.bytes", "return 'packaged'"}});
    Manager::Init();

    struct Case {
        const char* name;
        AssetOrigin origin;
        const char* bytes;  // nullptr: no content
    };
    const Case cases[] = {
        {"lua/builtin", AssetOrigin::AppPackage, "return 'resource'"},
        {"lua/updated", AssetOrigin::UpdateDirectory, "return 'update'"},
        {"lua/inner", AssetOrigin::AppPackage, "return 'inner'"},
        {"lua/both", AssetOrigin::UpdateDirectory, "return 'update'"},  // the update directory comes first
        {"lua/replaced", AssetOrigin::ResReplacement, "return 'res'"},
        {"lua/missing", AssetOrigin::None, nullptr},
        {"lua/bundled", AssetOrigin::None, nullptr},  // a loose bundle's asset has no raw bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AssetOrigin origin = AssetOrigin::AppPackage;
        Plumo::RawData raw = Manager::ABLoadRaw(c.name, ".bytes", origin);
        EXPECT_EQ(origin, c.origin);
        AssetOrigin bytesOrigin = AssetOrigin::AppPackage;
        Plumo::RawData::ByteArray bytes = Manager::ABLoadBytes(c.name, ".bytes", bytesOrigin);
        EXPECT_EQ(bytesOrigin, c.origin);
        if (!c.bytes) {
            EXPECT_FALSE(raw.valid());
            EXPECT_FALSE(bytes);
            continue;
        }
        ASSERT_TRUE(bytes);
        EXPECT_EQ(std::string(bytes->begin(), bytes->end()), c.bytes);
    }
    EXPECT_EQ(Manager::OriginOf("lua/bundled"), AssetOrigin::UpdateDirectory);
    EXPECT_EQ(Manager::OriginOf("lua/replaced"), AssetOrigin::UpdateDirectory) << "replacement files not considered";
}

}  // namespace
}  // namespace assettest
