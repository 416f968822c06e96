// Precompiled chunks load only from the built-in application package: add-on files and
// runtime script files from a package of the update directory are source text only.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "AddonFixture.h"
#include "assets/PkgFunctions.h"
#include "platform/JuxPack.h"
#include "support/TestSupport.h"

namespace scripttest {
namespace {

// Packs one dumped Lua function into two packages, one in the update directory and one in the
// built-in content, and loads it from both as an add-on file and through require. Since the bytes
// are equal, only the package they come from decides whether they run. Packages must be written
// and the asset manager initialised before Start.
class AddonOrigin : public AddonFixture {
protected:
    void TearDown() override {
        AddonFixture::TearDown();
        // The package functions are reset so that packages set up here do not carry over into the
        // next test.
        Plumo::PkgTools::PkgFunctions::Reset();
    }
    // Packs the files (asset path -> bytes) into a package file.
    void Package(const std::filesystem::path& file, const std::map<std::string, std::string>& files) {
        // Each package gets a source folder named after it, so files of one do not end up in the
        // other.
        const std::filesystem::path dir = mTemp / "src" / file.filename();
        for (const auto& [path, bytes] : files) {
            std::filesystem::create_directories((dir / path).parent_path());
            std::ofstream(dir / path, std::ios::binary) << bytes;
        }
        std::ostringstream out, err;
        ASSERT_EQ(jux::JuxPack::Pack(dir, file, {}, out, err), jux::JuxPack::kExitOk) << err.str();
    }
};

TEST_F(AddonOrigin, ChunksFromAnUpdatePackageMustBeSource) {
    // A state of its own makes the chunks; the runtime starts afterwards.
    lua_State* maker = luaL_newstate();
    luaL_openlibs(maker);
    ASSERT_EQ(luaL_loadstring(maker, "return string.dump(function() marks = (marks or '') .. 'x' end)"), 0);
    ASSERT_EQ(lua_pcall(maker, 0, 1, 0), 0);
    std::size_t length = 0;
    const char* bytes = lua_tolstring(maker, -1, &length);
    // Closing the state frees the string, so the bytes are copied first.
    const std::string dumped(bytes, length);
    lua_close(maker);

    std::filesystem::create_directories(Data() / "update");
    Package(Data() / "update" / "upd.jux3",
            {{"lua/src/u/upd.bytes", dumped}, {"lua/src/u/src.bytes", "marks = (marks or '') .. 's'"},
             {"lua/vorn/upd/mod.bytes", dumped}});
    Package(Content() / "inner.jux3", {{"lua/src/u/inner.bytes", dumped}, {"lua/vorn/inner/mod.bytes", dumped}});
    AddFile("jux3_idx.txt", "inner.jux3\n");
    Plumo::AssetBundleUri::Reset();
    // The reset and this call come after the packages are written, so that both are there to be
    // found.
    Plumo::AssetBundleManager::Init();
    Manifest(R"({"lua_core": {"files": []}, "u": {"files": ["lua/src/u/upd", "lua/src/u/src", "lua/src/u/inner"]}})");
    Start();

    testsupport::LogCapture log;
    ASSERT_TRUE(LuaToAddonMgr::GetModule(L, "u"));
    // The source file adds "s" and then the built-in chunk adds "x". Had the update chunk run as
    // well, the result would be "xsx".
    EXPECT_EQ(Eval("u.marks"), "sx") << "the update package's chunk did not run";
    ASSERT_EQ(log.Errors().size(), 2u);
    EXPECT_EQ(log.Errors()[0], "LuaToAddonMgr.LoadBuffer : failed load file u/upd.bytes, err :\n"
                               "u/upd.bytes: precompiled chunks load only from the built-in package");

    EXPECT_NE(ErrorOf("require('upd.mod')").find("precompiled chunks load only from the built-in package"),
              std::string::npos);
    EXPECT_EQ(Run("require('inner.mod')"), "");
    // This is the global marks, separate from the one in the module. Its single "x" comes from
    // inner.mod, so upd.mod added nothing.
    EXPECT_EQ(Eval("marks"), "x");
}

}  // namespace
}  // namespace scripttest
