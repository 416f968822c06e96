// Tarvel.CONST: the property handlers, the settings accessors, the tuning seam and the
// constants.
#include <map>
#include <string>

#include "app/GameAppVers.h"
#include "foundation/shell/GameGlobal.h"
#include "masterdata/MBLocalization.h"
#include "scriptapi/LuaToTarvel.h"
#include "TarvelFixture.h"

namespace {

using scriptapitest::TarvelFixture;

// Calls the functions of the Lua table Tarvel.CONST and compares the script's results with the
// native state behind them: the GameGlobal settings, the route configuration, the tuning callbacks
// and the current language zone. That state is static, so the fixture clears it around each test.
// Property access is tested with a metatable built in script, whose __index and __newindex come
// from the table and turn a property name into a getter or setter call.
class TarvelConstTest : public TarvelFixture {
protected:
    void SetUp() override {
        // Cleared before the base fixture starts, because a value left by another test would break
        // expectations such as the initial FPS of 60.
        GameGlobal::Reset();
        TarvelFixture::SetUp();
    }
    void TearDown() override {
        // Empty functions take the callbacks out again. The ones a test installs refer to its
        // local map and must not be called after it ends.
        LuaToTarvel::SetTuningAccess({}, {});
        GameAppVers::mRouteCfg.reset();
        GameGlobal::Reset();
        TarvelFixture::TearDown();
    }
};

TEST_F(TarvelConstTest, PropertyPairsReadAndWriteThroughTheirFunctions) {
    // A property is a pair in the metatable: the first function reads, the second writes. dataPath
    // is a plain value, which makes it a constant. T itself stays empty, so that each access
    // reaches the handlers.
    ASSERT_EQ(Run(R"(
        local C = Tarvel.CONST
        M = { __index = C.__index, __newindex = C.__newindex,
              FPS = { function(t) return C.GetFPS() end, function(t, k, v) C.SetFPS(v) end },
              dataPath = C.dataPath }
        T = setmetatable({}, M)
    )"),
              "");
    EXPECT_EQ(Eval("T.FPS"), "60");
    // The write runs the pair's second function, which calls SetFPS and changes GameGlobal::FPS.
    // The next read of T.FPS fetches 30 from there, as nothing is stored in T.
    ASSERT_EQ(Run("T.FPS = 30"), "");
    EXPECT_EQ(Eval("Tarvel.CONST.GetFPS()"), "30");
    EXPECT_EQ(GameGlobal::FPS, 30);
    EXPECT_EQ(Eval("T.FPS"), "30");

    testsupport::LogCapture log;
    // Both writes are refused with a log entry, in this order, and the script goes on. The two
    // reads give nil and log nothing, also for the constant, because its entry is no pair of
    // functions.
    ASSERT_EQ(Run("T.unknown = 1 T.dataPath = 'x' v1 = T.dataPath v2 = T.nothing"), "");
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"bad Tarvel property name : unknown",
                                                      "write to Tarvel constant : dataPath"}));
    // rawget goes past the handlers and shows that the refused writes did not end up in T itself.
    EXPECT_EQ(Eval("rawget(T, 'unknown') == nil and rawget(T, 'dataPath') == nil"), "true");
    EXPECT_EQ(Eval("v1"), "nil");
    EXPECT_EQ(Eval("v2"), "nil");

    // Without a metatable, and with Tarvel.CONST itself as the metatable.
    log.Clear();
    // A bare table has no metatable to search, so the read and the write log one failure each. U
    // uses the table's own handlers and finds dataPath there as a constant.
    ASSERT_EQ(Run("w = Tarvel.CONST.__index({}, 'FPS') Tarvel.CONST.__newindex({}, 'FPS', 1) "
                  "U = setmetatable({}, Tarvel.CONST) U.dataPath = 'y'"),
              "");
    EXPECT_EQ(Eval("w"), "nil");
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"failed get Tarvel metatable", "failed get Tarvel metatable",
                                                      "write to Tarvel constant : dataPath"}));
    // An error in a getter reaches the script that read the property.
    ASSERT_EQ(Run("M.bad = { function() error('getter boom') end, function() end }"), "");
    // M is still the metatable of T, so the pair just added takes effect at once. A failing getter
    // raises an error, whereas an unknown property quietly gives nil.
    EXPECT_NE(ErrorOf("return T.bad").find("getter boom"), std::string::npos);
}

TEST_F(TarvelConstTest, SettingsAccessors) {
    // Differing values would show up two accessors that were wired to each other's field.
    ASSERT_EQ(Run("local C = Tarvel.CONST C.SetNoADS(1) C.SetTestADS(2) C.SetOptIP('10.1.1.1') C.SetSwitchMusic(0)"),
              "");
    EXPECT_EQ(GameGlobal::NoADS, 1);
    EXPECT_EQ(GameGlobal::TestADS, 2);
    EXPECT_EQ(GameGlobal::OptIP, "10.1.1.1");
    EXPECT_EQ(GameGlobal::SwitchMusic, 0);
    // table.concat accepts only strings and numbers, so this also fails if a getter returns nil or
    // a boolean in place of 0 or 1.
    EXPECT_EQ(Eval("table.concat({Tarvel.CONST.GetNoADS(), Tarvel.CONST.GetTestADS(), Tarvel.CONST.GetOptIP(), "
                   "Tarvel.CONST.GetSwitchMusic(), Tarvel.CONST.GetIsEEA(), Tarvel.CONST.GetIsEditor()}, ' ')"),
              "1 2 10.1.1.1 0 0 0");
}

TEST_F(TarvelConstTest, TuningValuesGoThroughTheInstalledAccess) {
    // Without installed callbacks the values are dropped without an error, and reading gives 0 and
    // not the 9 just written.
    ASSERT_EQ(Run("Tarvel.CONST.SetGoldInit(5) Tarvel.CONST.SetDragForce(9)"), "");
    EXPECT_EQ(Eval("Tarvel.CONST.GetDragForce()"), "0");
    // std::less<> lets find take the string_view directly, without building a string for each
    // lookup.
    std::map<std::string, std::int32_t, std::less<>> values;
    LuaToTarvel::SetTuningAccess(
        [&](std::string_view name) {
            auto it = values.find(name);
            return it == values.end() ? 0 : it->second;
        },
        [&](std::string_view name, std::int32_t value) { values[std::string(name)] = value; });
    // The script names differ from the keys: SetGoldInit writes "CoinsInit", SetGoldDaily
    // "CoinsDaily" and SetGoldAds "CoinsAds". The map must hold these four entries and no others.
    ASSERT_EQ(Run("local C = Tarvel.CONST C.SetGoldInit(5) C.SetGoldDaily(6) C.SetGoldAds(7) C.SetDragForce(9)"), "");
    EXPECT_EQ(values, (std::map<std::string, std::int32_t, std::less<>>{
                          {"CoinsAds", 7}, {"CoinsDaily", 6}, {"CoinsInit", 5}, {"dragForce", 9}}));
    EXPECT_EQ(Eval("Tarvel.CONST.GetDragForce()"), "9");
}

TEST_F(TarvelConstTest, PrivacyUrlFromTheRouteConfiguration) {
    EXPECT_EQ(Eval("Tarvel.CONST.GetPrivacyUrl('privacy')"), "nil");
    // Without a configuration the answer is nil, and so it is for a key whose value is null.
    GameAppVers::mRouteCfg = nlohmann::ordered_json{{"privacy", "https://p.example"}, {"none", nullptr}};
    EXPECT_EQ(Eval("Tarvel.CONST.GetPrivacyUrl('privacy')"), "https://p.example");
    EXPECT_EQ(Eval("Tarvel.CONST.GetPrivacyUrl('none')"), "nil");
    // A key that is absent is treated differently from a null value: the lookup throws, and the
    // script gets that as an error.
    EXPECT_NE(ErrorOf("Tarvel.CONST.GetPrivacyUrl('missing')").find("[SafeCall] : exception \n"), std::string::npos);
}

TEST_F(TarvelConstTest, SetL10nNameSwitchesOnlyToAnotherZone) {
    ASSERT_EQ(Run("Tarvel.CONST.SetL10nName('ja_jp')"), "");  // no language component: nothing
    // The language component needs the game app, so the app is made first.
    MakeGameApp();
    MBLocalization::Init();
    ASSERT_NE(MBLocalization::instance(), nullptr);
    EXPECT_EQ(MBLocalization::instance()->zoneName(), "en_us");
    // Differs from the current zone in letter case alone, which counts as the same zone.
    ASSERT_EQ(Run("Tarvel.CONST.SetL10nName('EN_US')"), "");
    EXPECT_EQ(MBLocalization::instance()->zoneName(), "en_us");
    ASSERT_EQ(Run("Tarvel.CONST.SetL10nName('ja_jp')"), "");
    EXPECT_EQ(MBLocalization::instance()->zoneName(), "ja_jp");
    // The instance is static and would otherwise still be there for the next test.
    MBLocalization::Free();
}

TEST_F(TarvelConstTest, ConstantsAreSetOnceAtRegistration) {
    const std::string dataPath = Eval("Tarvel.CONST.dataPath");
    // Stops the test here, since back() on an empty string is undefined. The path depends on the
    // machine, so only its closing slash is checked, which lets a script append a file name
    // directly.
    ASSERT_FALSE(dataPath.empty());
    EXPECT_EQ(dataPath.back(), '/');
    EXPECT_EQ(Eval("Tarvel.CONST.platform .. ' ' .. Tarvel.CONST.appSign .. ' ' .. Tarvel.CONST.appMaker"),
              "Android Pro Vozuzi");
    EXPECT_EQ(Eval("Tarvel.CONST.GameUseful"), "Recording");
    // The values depend on the device, so only the types are fixed. The screen density is a
    // string, unlike the width.
    EXPECT_EQ(Eval("type(Tarvel.CONST.ScreenWidth) .. type(Tarvel.CONST.ScreenDpi) .. "
                   "type(Tarvel.CONST.GLMultiThreaded) .. type(Tarvel.CONST.maxTextureSize)"),
              "numberstringbooleannumber");
    // The table has no handlers of its own in effect; they work only for a table that takes them
    // into its metatable.
    EXPECT_EQ(Eval("getmetatable(Tarvel.CONST)"), "nil");
    // The functions come first, in their order.
    EXPECT_EQ(Eval("(function() local n = 0 for k, v in pairs(Tarvel.CONST) do "
                   "if type(v) == 'function' then n = n + 1 end end return n end)()"),
              "21");
}

}  // namespace
