// LoadAsset and UnloadAsset: the preload cache served once and then the asset manager, the
// argument check, a failing callback, and what UnloadAsset leaves alone or takes.
#include <sstream>
#include <string>

#include "assets/Jux3AssetInfo.h"
#include "assets/PkgFunctions.h"
#include "assets/SceneLoad.h"
#include "engine/Texture2D.h"
#include "platform/JuxPack.h"
#include "TarvelFixture.h"

namespace {

using Manager = Plumo::AssetBundleManager;

// A raw texture file: the 8-byte header (2 x 2, RGBA, one level, bilinear, clamp) and the
// pixels.
std::string RawTexture() {
    // The bytes are listed one by one because the header contains zeros, at which a plain string
    // literal would end.
    std::string entry = {'\x02', '\x00', '\x02', '\x00', '\x04', '\x01', '\x01', '\x01'};
    // 2 x 2 pixels of 4 bytes each make 16.
    entry.append(16, '\x7F');
    return entry;
}

// The asset manager, the preload cache and the package functions keep static state, so the fixture
// resets them around each test. BuildIndex is left to the tests, which call it before they load
// anything.
class LoadAssetTest : public scriptapitest::TarvelFixture {
protected:
    void SetUp() override {
        TarvelFixture::SetUp();
        SceneLoad::Reset();
        Plumo::PkgTools::PkgFunctions::Reset();
    }
    void TearDown() override {
        // The asset state is dropped while the engine and script state of the base fixture still
        // exist.
        SceneLoad::Reset();
        Manager::Reset();
        Plumo::PkgTools::PkgFunctions::Reset();
        TarvelFixture::TearDown();
    }

    // Built-in resources, an update package of a raw entry and a raw texture, the index.
    void BuildIndex() {
        // Files and package have to be complete before Manager::Init at the end, which builds the
        // index from what it finds.
        AddFile("tpl/spark.txt", "spark");
        AddFile("tpl/stand.txt", "stand");
        AddFile("art/res.tex", RawTexture());
        const std::filesystem::path source = mTemp / "pkgsrc";
        std::filesystem::create_directories(source / "art");
        // The temporary stream is closed at the end of the statement, so the file is fully written
        // when Pack reads it.
        std::ofstream(source / "art" / "pkg.tex", std::ios::binary) << RawTexture();
        std::ofstream(source / "art" / "raw.txt", std::ios::binary) << "raw entry";
        std::filesystem::create_directories(Data() / "update");
        std::ostringstream out, err;
        // A failed ASSERT leaves just this helper, not the calling test, and it requires a void
        // return type.
        ASSERT_EQ(jux::JuxPack::Pack(source, Data() / "update" / "p.jux3", {}, out, err), jux::JuxPack::kExitOk)
            << err.str();
        Manager::Init();
    }

    // The program object behind a global of the script.
    engine::Object* GlobalObject(const char* name) {
        // The global is pushed, read at the top of the stack and popped again, so the stack is as
        // high afterwards as before.
        lua_getglobal(L, name);
        engine::Object* object = LuaToAddonMgr::Weak::GetObject(-1).As<engine::Object>();
        lua_pop(L, 1);
        return object;
    }
};

TEST_F(LoadAssetTest, APreloadedAssetIsHandedOutOnceThenTheAssetManagerLoadsIt) {
    BuildIndex();
    engine::Object* stand = Manager::Load("tpl/stand").object();
    ASSERT_NE(stand, nullptr);
    // The stand object is filed under the name of spark. The two sources then give different
    // objects, and the test can tell which of them answered.
    SceneLoad::mCachePreloadAssetsDic.emplace();
    (*SceneLoad::mCachePreloadAssetsDic)["tpl/spark"].Set(stand);

    // The second call asks for the same name after the first has used up the cache entry. The
    // variadic parameter counts whatever arrives after the asset.
    ASSERT_EQ(Run(R"(
        calls = 0
        Tarvel.LoadAsset('tpl/spark', function(asset, ...)
            calls, first, extra = calls + 1, asset, select('#', ...)
        end, 'a third argument')
        before = calls
        Tarvel.LoadAsset('tpl/spark', function(asset) calls, second = calls + 1, asset end)
    )"),
              "");
    EXPECT_EQ(Eval("before"), "1") << "fn runs before LoadAsset returns";
    EXPECT_EQ(Eval("extra"), "0") << "the asset is fn's only argument";
    EXPECT_EQ(Eval("calls"), "2");
    EXPECT_EQ(GlobalObject("first"), stand) << "the preloaded copy";
    EXPECT_EQ(SceneLoad::mCachePreloadAssetsDic->count("tpl/spark"), 0u) << "taken out of the preload cache";
    EXPECT_EQ(GlobalObject("second"), Manager::GetAsset("tpl/spark").object()) << "loaded by the asset manager";
    EXPECT_NE(GlobalObject("second"), stand);

    // A missing asset calls nothing.
    ASSERT_EQ(Run("Tarvel.LoadAsset('tpl/none', function() calls = calls + 1 end)"), "");
    // The counter keeps its value of 2, and the call for the missing name raises no error.
    EXPECT_EQ(Eval("calls"), "2");
}

TEST_F(LoadAssetTest, ArgumentsThatAreNotATextAndAFunctionAreRefused) {
    BuildIndex();
    // The calls cover a wrong first argument, a missing or wrong second one, and none at all. Even
    // the number 5 is refused, although Lua can convert numbers to text.
    for (const char* call : {"Tarvel.LoadAsset(5, function() called = true end)", "Tarvel.LoadAsset('tpl/spark')",
                             "Tarvel.LoadAsset('tpl/spark', 'fn')", "Tarvel.LoadAsset(nil, function() end)",
                             "Tarvel.LoadAsset()"}) {
        EXPECT_NE(Run(call).find("invalid arguments to method: LoadAsset"), std::string::npos) << call;
    }
    EXPECT_EQ(Eval("called"), "nil");
}

TEST_F(LoadAssetTest, AnErrorInTheCallbackReachesTheCallerOfLoadAsset) {
    BuildIndex();
    const std::string error = Run("Tarvel.LoadAsset('tpl/spark', function() error('broken callback') end)");
    EXPECT_NE(error.find("[SafeCall] : exception \n"), std::string::npos) << error;
    EXPECT_NE(error.find("broken callback"), std::string::npos) << error;
    // The error must leave nothing behind on the Lua stack.
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LoadAssetTest, UnloadAssetLeavesNamesWithoutALoadedEngineObjectAlone) {
    BuildIndex();
    engine::Object* spark = Manager::Load("tpl/spark").object();
    ASSERT_NE(spark, nullptr);
    // A raw entry is loaded as bytes, not as an engine object, which makes it a case of its own
    // below.
    ASSERT_TRUE(Manager::Load("art/raw").raw());
    // In order: an empty name, a known asset that is not loaded, an unknown name, and a loaded raw
    // entry.
    for (const char* call : {"Tarvel.UnloadAsset('')", "Tarvel.UnloadAsset('tpl/stand')", "Tarvel.UnloadAsset('tpl/none')",
                             "Tarvel.UnloadAsset('art/raw')"})
        EXPECT_EQ(Run(call), "") << call;
    EXPECT_EQ(Manager::GetAsset("tpl/spark").object(), spark);
    EXPECT_FALSE(Manager::FindAssetInfo("tpl/none")) << "no record is made for an unknown name";
}

TEST_F(LoadAssetTest, APackageTextureIsDestroyedAndAnyOtherAssetUnloaded) {
    BuildIndex();
    // These checks make sure that "art/pkg" really is a texture from a package; otherwise the loop
    // would not reach that case. "art/res" is a built-in texture and "tpl/spark" no texture.
    const std::shared_ptr<Manager::Jux3AssetInfo> info = Manager::FindAssetInfo("art/pkg");
    ASSERT_TRUE(info);
    ASSERT_EQ(info->sourceType(), Manager::SourceType::Package);
    ASSERT_EQ(info->mFileType, static_cast<std::uint8_t>(Manager::Jux3FileType::Texture2D));
    for (const char* name : {"art/pkg", "art/res", "tpl/spark"}) {
        // The Ref does not keep the object alive: it turns false once the object is destroyed. No
        // frame runs between the unload and the check, so a destruction put off until later would
        // fail.
        engine::Ref<engine::Object> loaded(Manager::Load(name).object());
        ASSERT_TRUE(loaded) << name;
        ASSERT_EQ(Run(std::string("Tarvel.UnloadAsset('") + name + "')"), "") << name;
        EXPECT_FALSE(loaded) << name << " is gone at once";
        EXPECT_FALSE(Manager::GetAsset(name)) << name;
        // Unloading removes the loaded object but not the index record, so the same name can be
        // loaded again.
        EXPECT_TRUE(Manager::Load(name)) << name << " loads again";
    }
    EXPECT_NE(Manager::Load<engine::Texture2D>("art/pkg"), nullptr);
}

}  // namespace
