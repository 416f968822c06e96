// Localization over a package of zone texts and assets: lookups over the English base,
// the script text tables, the zone choice, zone switches, asset names, and files that are
// missing or not valid UTF-8.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include "app/GameApp.h"
#include "foundation/shell/GameAppHooks.h"
#include "assets/AssetIndexFixture.h"
#include "foundation/numunit.h"
#include "masterdata/MBLocalization.h"
#include "platform/ScriptState.h"

namespace mbtest {
namespace {

// Runs MBLocalization against a small package of zone texts. SetUp only fills a map from file path
// to bytes; Start then packs that map, loads the index, creates the root object and starts the
// component, so a test that wants other files must change the map before it calls Start. Text is
// read back through the static Find or through a script table walked on a Lua stack. Several tests
// count textFileReads or captured log lines to prove that a file is read or reported once. The
// component, the hooks and the root are global state, which is why TearDown clears them after each
// test.
const std::string kEnglishUi =
    "start\tTap to start\nquote\t\"Say \"\"hi\"\"\"\nmulti\tLine one\\nLine two\nonly_en\tEnglish only\nnone\n"
    "a.b\tdotted\nb\tbee\naa\tdouble a\n";

class LocalizationTest : public assettest::AssetIndexFixture {
protected:
    void SetUp() override {
        AssetIndexFixture::SetUp();
        GameAppHooks::Reset();
        mScript.Start();
        // The blanks and the newline around ja_jp are there for the trimming of the zone name. The
        // Japanese ui.txt holds start alone and there is no Japanese numunit.txt, so the other
        // texts have to come from the English files.
        mFiles = {{"l10n-stable/l10n-config.txt", " ja_jp \n"},
                  {"l10n-stable/en_us/text/ui.txt", kEnglishUi},
                  {"l10n-stable/ja_jp/text/ui.txt", "start\t\xe3\x82\xbf\xe3\x83\x83\xe3\x83\x97\n"},
                  {"l10n-stable/en_us/text/numunit.txt", "CM_MILLIONS\tMillions\n"},
                  {"l10n-stable/ja_jp/file/ui/logo.png", "logo"}};
    }
    void TearDown() override {
        MBLocalization::Free();
        // The null check covers tests that never create a root, such as the one that looks things
        // up before Init.
        if (GameAppBase* root = GameApp::mInstance.Get()) engine::Object::DestroyImmediate(&root->sceneObject());
        GameAppHooks::Reset();
        AssetIndexFixture::TearDown();
    }
    // The package with the files, the index, the root, and the component.
    void Start() {
        // The order matters: the package and its index are written before Manager::Init, and the
        // root exists before MBLocalization::Init, which without a root logs an error and leaves
        // instance() null.
        Package(Content() / "l10n.jux3", mFiles);
        Jux3Idx("l10n.jux3\n");
        Manager::Init();
        engine::SceneObject::Create("root")->AddComponent<GameApp>(GameChoose::Browse);
        MBLocalization::Init();
        ASSERT_NE(MBLocalization::instance(), nullptr);
    }
    static std::optional<std::string> Find(const std::string& id) { return MBLocalization::Find(id); }
    // LoadLuaTextFile's result and table as "key=text;..." in key order of the table walk.
    std::string LuaTable(const std::string& name, bool* read = nullptr) {
        lua_State* L = mScript.L();
        const int top = lua_gettop(L);
        // The walk below runs whether or not the load succeeded, so a failed load must leave a
        // table on the stack too; for a missing file it is an empty one.
        const bool ok = MBLocalization::LoadLuaTextFile(L, name);
        if (read) *read = ok;
        // Lua gives no fixed order for a table walk. The sorted map makes the joined text stable,
        // so two results can be compared as strings.
        std::map<std::string, std::string> entries;
        lua_pushnil(L);
        while (lua_next(L, -2)) {
            // lua_tostring would turn a number key into a string in place and confuse lua_next, so
            // this walk is only right for string keys.
            entries[lua_tostring(L, -2)] = lua_tostring(L, -1);
            // Drops the value and keeps the key, which lua_next needs to find the next entry.
            lua_pop(L, 1);
        }
        lua_settop(L, top);
        std::string text;
        for (const auto& [k, v] : entries) text += k + "=" + v + ";";
        return text;
    }

    // Path in the package to the file's bytes; changes after Start have no effect on the package
    // already written.
    Files mFiles;
    vorn::ScriptState mScript;
};

TEST_F(LocalizationTest, LookupsGoOverTheEnglishBase) {
    Start();
    EXPECT_EQ(MBLocalization::instance()->zoneName(), "ja_jp");  // trimmed
    struct Case {
        std::string id;
        std::optional<std::string> text;
    };
    // An id is split at its first dot: "ui.a.b" asks the file "ui" for the key "a.b". Ids without
    // a file part or a key part come back unchanged, as does one whose key or file is not found.
    // Only the empty id and a key that exists without text give nullopt. In the quoted cell the
    // outer quotes go and each doubled quote becomes one; the two characters \n become a line
    // break.
    const Case cases[] = {
        {"ui.start", "\xe3\x82\xbf\xe3\x83\x83\xe3\x83\x97"},
        {"ui.only_en", "English only"},
        {"ui.quote", "Say \"hi\""},
        {"ui.multi", "Line one\nLine two"},
        {"ui.a.b", "dotted"},
        {"ui.none", std::nullopt},  // a key without text
        {"ui.nothere", "ui.nothere"},
        {"nodot", "nodot"},
        {".x", ".x"},
        {"ui.", "ui."},
        {"", std::nullopt},
        {"nofile.key", "nofile.key"},
    };
    for (const Case& c : cases) EXPECT_EQ(Find(c.id), c.text) << c.id;
    // Sorted shortest first: b before aa.
    const auto& files = MBLocalization::instance()->mbTextFiles();
    // The file that could not be loaded keeps its entry, so later ids can meet it without another
    // read. Ids such as "nodot" and ".x" add no entry.
    ASSERT_EQ(files.size(), 2u);  // "ui" and "nofile", nofile's base missing
    EXPECT_EQ(files[0].name, u"ui");
    const auto& tb = *files[0].tb;
    const auto b = std::find_if(tb.begin(), tb.end(), [](const auto& t) { return t.name == u"b"; });
    const auto aa = std::find_if(tb.begin(), tb.end(), [](const auto& t) { return t.name == u"aa"; });
    // Alphabetical order would put aa first, so this pair tells the two orders apart.
    EXPECT_LT(b, aa);
}

TEST_F(LocalizationTest, AMissingEnglishFileIsLoggedOnceAndReadOnce) {
    Start();
    testsupport::LogCapture log;
    // Reads are compared as a difference, so the check does not depend on what Start has read.
    const int reads = MBLocalization::instance()->textFileReads();
    EXPECT_EQ(Find("gone.a"), "gone.a");
    EXPECT_EQ(Find("gone.b"), "gone.b");
    EXPECT_EQ(MBLocalization::instance()->textFileReads(), reads + 1);
    int logged = 0;
    // Each comparison adds 0 or 1, so a second report of the same file would make the sum 2.
    for (const auto& line : log.Errors()) logged += line.find("failed load gui text file l10n-stable/en_us/text/gone") != std::string::npos;
    EXPECT_EQ(logged, 1);
}

TEST_F(LocalizationTest, AFileNameThatIsNotUtf8IsReadOnceToo) {
    Start();
    testsupport::LogCapture log;
    const int reads = MBLocalization::instance()->textFileReads();
    // The byte 0xFF cannot occur in valid UTF-8, so the file name has no clean decoding, yet the
    // id must come back byte for byte.
    EXPECT_EQ(Find("bad\xff.a"), "bad\xff.a");
    EXPECT_EQ(Find("bad\xff.b"), "bad\xff.b");
    EXPECT_EQ(Find("gone.a"), "gone.a");
    EXPECT_EQ(Find("bad\xff.c"), "bad\xff.c");
    // One read for the undecodable name and one for "gone". The third lookup of the bad name comes
    // after "gone" to show that another file in between does not make it forgotten.
    EXPECT_EQ(MBLocalization::instance()->textFileReads(), reads + 2);
}

TEST_F(LocalizationTest, ScriptTablesTakeTheZoneFileAloneElseTheEnglishOne) {
    Start();
    bool read = false;
    // Unlike Find, a script table does not mix the zones: the Japanese file has only start, and no
    // English key shows through. numunit has no Japanese file, so there the English one is taken
    // whole.
    EXPECT_EQ(LuaTable("ui", &read), "start=\xe3\x82\xbf\xe3\x83\x83\xe3\x83\x97;");
    EXPECT_TRUE(read);
    EXPECT_EQ(LuaTable("numunit", &read), "CM_MILLIONS=Millions;");
    EXPECT_TRUE(read);
    testsupport::LogCapture log;
    EXPECT_EQ(LuaTable("gone", &read), "");
    EXPECT_FALSE(read);
    EXPECT_TRUE(log.Contains("failed load ui lua text file l10n-stable/en_us/text/gone"));

    // Switches to English so that the table now holds the quoted, multi-line and empty entries
    // that the Japanese file lacks.
    MBLocalization::instance()->RetryLoad("en_us");
    const std::string en = LuaTable("ui");
    EXPECT_NE(en.find("none=;"), std::string::npos) << en;  // a key without text gives ""
    EXPECT_NE(en.find("multi=Line one\nLine two;"), std::string::npos) << en;
    EXPECT_NE(en.find("quote=Say \"hi\";"), std::string::npos) << en;
    EXPECT_EQ(LuaTable("ui"), en);  // the reader parsed a copy: the shared bytes are unchanged
}

TEST_F(LocalizationTest, RetryLoadIgnoresTheSameZoneAndRereadsForAnother) {
    mFiles["l10n-stable/l10n-config.txt"] = "en_us";
    Start();
    MBLocalization& l10n = *MBLocalization::instance();
    EXPECT_EQ(Find("ui.start"), "Tap to start");
    const int reads = l10n.textFileReads();
    // Zones are compared ignoring case here, so this is the current zone again: nothing is reread
    // and the name keeps its old spelling.
    l10n.RetryLoad("EN_US");
    EXPECT_EQ(Find("ui.start"), "Tap to start");
    EXPECT_EQ(l10n.textFileReads(), reads);
    EXPECT_EQ(l10n.zoneName(), "en_us");
    testsupport::LogCapture log;
    l10n.RetryLoad("");
    EXPECT_TRUE(log.Contains("an empty zone is refused"));
    EXPECT_EQ(l10n.zoneName(), "en_us");
    l10n.RetryLoad("ja_jp");
    EXPECT_EQ(Find("ui.start"), "\xe3\x82\xbf\xe3\x83\x83\xe3\x83\x97");
    // One further read brings in the Japanese text, against none after the two calls that changed
    // nothing.
    EXPECT_EQ(l10n.textFileReads(), reads + 1);
    EXPECT_TRUE(MBLocalization::GetIsL10n("ja_jp"));
    // GetIsL10n compares the case exactly, where RetryLoad does not.
    EXPECT_FALSE(MBLocalization::GetIsL10n("JA_JP"));
    EXPECT_EQ(MBLocalization::MakeLangAssetUri("UI/LOGO"), "l10n-stable/ja_jp/file/ui/logo");
}

TEST_F(LocalizationTest, TheSettingsFileServesWhenTheConfigIsMissingOrEmpty) {
    // Two rounds: first without a config file, then with an empty one. Both must fall through to
    // the settings file.
    for (const std::optional<std::string>& config : {std::optional<std::string>(), std::optional<std::string>("")}) {
        if (config)
            mFiles["l10n-stable/l10n-config.txt"] = *config;
        else
            mFiles.erase("l10n-stable/l10n-config.txt");
        Write(Data() / "cfg" / "l10n.db", "ja_jp");
        Start();
        EXPECT_EQ(MBLocalization::instance()->zoneName(), "ja_jp");
        // Each round calls Start again, so the component and the manager are cleared here;
        // otherwise the second round would begin on the state of the first.
        MBLocalization::Free();
        std::filesystem::remove(Data() / "cfg" / "l10n.db");
        Manager::Reset();
    }
}

TEST_F(LocalizationTest, AssetNamesMapIgnoringCaseAndAssetsKeepTheirExtension) {
    Start();
    EXPECT_EQ(MBLocalization::MakeLangAssetUri("UI/LOGO"), "l10n-stable/ja_jp/file/ui/logo");
    EXPECT_EQ(MBLocalization::MakeLangAssetUri("ui/logo"), "l10n-stable/ja_jp/file/ui/logo");
    // A name with no file in the zone is handed back as it came, without the zone folder.
    EXPECT_EQ(MBLocalization::MakeLangAssetUri("ui/other"), "ui/other");
    EXPECT_EQ(MBLocalization::MakeLangAssetUri(""), "");
    // Keys are lower-cased and lose only their last extension, so "ui/a.b.c" gives "ui/a.b". Names
    // below assets/ keep theirs, and a leading dot does not start an extension.
    const std::pair<std::string, std::string> keys[] = {
        {"ui/logo.png", "ui/logo"}, {"Assets/x.png", "assets/x.png"}, {"ui/a.b.c", "ui/a.b"}, {".hidden", ".hidden"},
        {"UI/Logo", "ui/logo"}};
    for (const auto& [rel, key] : keys) EXPECT_EQ(MBLocalization::MappingKey(rel), key) << rel;
}

TEST_F(LocalizationTest, InvalidUtf8IsLoggedWithItsLineAndAZoneFileIsSkipped) {
    mFiles["l10n-stable/ja_jp/text/ui.txt"] = "start\tok\nbad\t\xff\n";
    // 0xC3 opens a two-byte sequence and the newline after it cannot complete one.
    mFiles["l10n-stable/en_us/text/broken.txt"] = "a\tb\n\xc3\n";
    mFiles["l10n-stable/en_us/text/open.txt"] = "a\t\"never closed\n";
    Start();
    // Capturing after Start is early enough, because these files are read at their first lookup.
    testsupport::LogCapture log;
    EXPECT_EQ(Find("ui.start"), "Tap to start");  // the zone file is skipped
    EXPECT_TRUE(log.Contains("not valid UTF-8 : l10n-stable/ja_jp/text/ui.txt, line 2"));
    EXPECT_EQ(Find("broken.a"), "broken.a");  // the English file is unreadable
    EXPECT_TRUE(log.Contains("not valid UTF-8 : l10n-stable/en_us/text/broken.txt, line 2"));
    EXPECT_TRUE(log.Contains("failed load gui text file l10n-stable/en_us/text/broken"));
    // Without a closing quote the cell is kept as it stands, with its opening quote and the
    // newline, up to the end of the file.
    EXPECT_EQ(Find("open.a"), "\"never closed\n");
    EXPECT_TRUE(log.Contains("unterminated quote : l10n-stable/en_us/text/open.txt, line 1"));
}

TEST_F(LocalizationTest, TheNumberUnitsFindTheirNamesWhileTheComponentLives) {
    Start();
    std::string unit;
    numunit::ToLongUnit(2500000, unit);
    EXPECT_EQ(unit, "Millions");
    // With the component gone the unit's text id itself comes back. TearDown calls Free again, so
    // a second call has to be harmless.
    MBLocalization::Free();
    numunit::ToLongUnit(2500000, unit);
    EXPECT_EQ(unit, "numunit.CM_MILLIONS");
}

TEST_F(LocalizationTest, BeforeInitNothingIsFoundAndNamesStay) {
    // Builds the package by hand instead of calling Start, because neither root nor component may
    // exist here.
    Package(Content() / "l10n.jux3", mFiles);
    Jux3Idx("l10n.jux3\n");
    Manager::Init();
    EXPECT_EQ(Find("ui.start"), std::nullopt);
    EXPECT_EQ(MBLocalization::MakeLangAssetUri("UI/LOGO"), "UI/LOGO");
    EXPECT_FALSE(MBLocalization::GetIsL10n("en_us"));
    // Script tables need no component: with no zone chosen they read the English folder, while
    // Find gives nothing.
    EXPECT_NE(LuaTable("ui").find("start=Tap to start;"), std::string::npos);  // the English folder
    testsupport::LogCapture log;
    MBLocalization::Init();  // no root: logged, nothing set
    EXPECT_EQ(MBLocalization::instance(), nullptr);
    EXPECT_FALSE(log.Errors().empty());
}

TEST(TextArrayOrder, TwoMissingTextsGiveAnEmptyArray) {
    EXPECT_TRUE(MBLocalization::LoadTextArray(std::nullopt, std::nullopt).empty());
}

}  // namespace
}  // namespace mbtest
