// The asset name index: the build order of its five sources, the ignored update bundles,
// case-insensitive look-ups, directory listing, the start-up messages, the overflow log
// and the release.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AssetIndexFixture.h"
#include "platform/Jux3Writer.h"

namespace assettest {
namespace {

using SourceType = Plumo::AssetBundleManager::SourceType;

// Nothing is indexed in SetUp: each test first writes the sources it needs and then calls Init
// itself, since Init reads what is on disk at that moment.
class AssetIndexTest : public AssetIndexFixture {};

// The same name in every source: each source wins over all that come after it.
TEST_F(AssetIndexTest, BuildOrderGivesEachSourcePrecedenceOverTheLaterOnes) {
    // Every source also names an asset of its own, so all five are seen in one build.
    Bundle(Update() / "u.bytes", {{"Assets/Data/shared/item.txt", "update bundle"}, {"Assets/Data/own/u.txt", "1"}});
    Bundle(Content() / "inner.bytes", {{"Assets/Data/shared/item.txt", "ab_idx bundle"}, {"Assets/Data/own/i.txt", "2"}});
    // The blanks around the name are deliberate: lines of the list are trimmed, or no file of that
    // name would be found.
    AbIdx("  inner.bytes \n");
    Package(Update() / "u.jux3", {{"shared/item.txt", "update package"}, {"own/p.txt", "3"}});
    Package(Content() / "inner.jux3", {{"shared/item.txt", "jux3_idx package"}, {"own/q.txt", "4"}});
    Jux3Idx("inner.jux3\n");
    Resource("shared/item.txt", "built-in");

    struct Case {
        const char* winner;
        SourceType source;
        std::string tableName;  // the winning bundle's name or package's file
    };
    // The rows stand in order of precedence. Each round checks the current winner and then removes
    // it, so the next round must find the row below: five builds, five winners.
    const Case cases[] = {
        {"update bundle", SourceType::AssetBundle, "u.bytes"},
        {"ab_idx bundle", SourceType::AssetBundle, "inner.bytes"},
        {"update package", SourceType::Package, (Update() / "u.jux3").string()},
        {"jux3_idx package", SourceType::Package, (Content() / "inner.jux3").string()},
        {"built-in", SourceType::Resources, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.winner);
        Manager::Init();
        // Comparing addresses works only because the loop variable is a reference to the array's
        // element; a copy would never match.
        if (&c == &cases[0]) {  // every source took part in the first build
            for (const char* own : {"own/u", "own/i", "own/p", "own/q"}) EXPECT_TRUE(Manager::Exists(own)) << own;
        }
        // In the last round no bundle or package holds the name any more, and the look-up gives a
        // record of the built-in kind.
        auto info = Manager::GetAssetInfo("shared/item");
        ASSERT_TRUE(info);
        EXPECT_EQ(info->sourceType(), c.source);
        // mSourceData is a position in one of two tables, and the source type tells which: the
        // bundle table here, the package table in the branch below.
        if (c.source == SourceType::AssetBundle) {
            EXPECT_EQ(Manager::mAssetBundleInfos().at(info->mSourceData)->name, c.tableName);
            EXPECT_TRUE(info->flag & Manager::Bit(Manager::AssetState::InResources));
        } else if (c.source == SourceType::Package) {
            EXPECT_EQ(Manager::mPackageInfos().at(info->mSourceData)->fileUri, c.tableName);
        }
        // Init does nothing while an index stands, so Free has to come first; it also closes the
        // files that are removed next.
        Manager::Free();
        // Take the winner away for the next round.
        if (c.tableName == "u.bytes") std::filesystem::remove(Update() / "u.bytes");
        // Only the list is emptied and the bundle stays on disk, which shows that a bundle in the
        // content directory joins only when it is listed.
        if (c.tableName == "inner.bytes") AbIdx("");
        if (c.source == SourceType::Package && c.tableName.find("update") != std::string::npos)
            std::filesystem::remove(Update() / "u.jux3");
        if (c.tableName.find("inner.jux3") != std::string::npos) Jux3Idx("");
        engine::Assets::UnloadUnused();  // the lists are read anew
    }
}

TEST_F(AssetIndexTest, AllSourcesJoinOneIndexInTheirOrder) {
    Bundle(Update() / "u.bytes", {{"Assets/Data/a.txt", "1"}, {"Other/Path/b.txt", "2"}});
    Bundle(Content() / "inner.bytes", {{"Assets/Data/c.txt", "3"}});
    AbIdx("inner.bytes");
    Package(Update() / "u.jux3", {{"d.txt", "4"}});
    Package(Content() / "inner.jux3", {{"e.txt", "5"}});
    Jux3Idx("inner.jux3");
    Manager::Init();

    // Bundle assets below "Assets/Data/" lose the prefix and extension; others stay whole.
    EXPECT_TRUE(Manager::Exists("a"));
    EXPECT_TRUE(Manager::Exists("Other/Path/b.txt"));
    EXPECT_FALSE(Manager::Exists("Other/Path/b"));
    // The flag marks names that lay below "Assets/Data/"; this one did not, so it also keeps its
    // full path and extension.
    EXPECT_FALSE(Find("Other/Path/b.txt")->flag & Manager::Bit(Manager::AssetState::InResources));
    ASSERT_EQ(Manager::mAssetBundleInfos().size(), 2u);
    // The update bundle is opened first and takes position 0, so the listed one gets 1.
    EXPECT_EQ(Find("c")->mSourceData, 1);
    // mFileData is the asset's position within its own bundle: a is entry 0 and b is entry 1 of
    // u.bytes.
    EXPECT_EQ(Find("a")->mFileData, 0);
    EXPECT_EQ(Find("Other/Path/b.txt")->mFileData, 1);
    ASSERT_EQ(Manager::mPackageInfos().size(), 2u);
    // Packages have a table of their own, so their positions start at 0 again although two bundles
    // are already open.
    EXPECT_EQ(Find("d")->mSourceData, 0);
    EXPECT_EQ(Find("e")->mSourceData, 1);
    EXPECT_EQ(Find("e")->sourceType(), SourceType::Package);
}

// A bundle of the update directory also listed in "ab_idx" is opened once.
TEST_F(AssetIndexTest, ABundleOfTheUpdateDirectoryAndTheSameLineInAbIdxOpenOnce) {
    // The two files share a name but hold different assets, x and y, so the index shows which of
    // them was opened.
    Bundle(Update() / "same.bytes", {{"Assets/Data/x.txt", "update"}});
    Bundle(Content() / "same.bytes", {{"Assets/Data/y.txt", "inner"}});
    AbIdx("same.bytes\n");
    testsupport::LogCapture log;
    Manager::Init();
    ASSERT_EQ(Manager::mAssetBundleInfos().size(), 1u);
    EXPECT_EQ(Manager::mAssetBundleInfos()[0]->fileUri, (Update() / "same.bytes").string());
    EXPECT_TRUE(Manager::Exists("x"));
    EXPECT_FALSE(Manager::Exists("y"));
    // Passing over the second bundle is not a failure and must not be logged as one.
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(AssetIndexTest, TheUpdateStepsOwnBundlesNeverJoinInAnyCase) {
    Bundle(Update() / "GAME_UPDATE.bytes", {{"Assets/Data/g1.txt", "1"}});
    Bundle(Update() / "gcloud_update.bytes", {{"Assets/Data/g2.txt", "2"}});
    Bundle(Content() / "Game_Update.bytes", {{"Assets/Data/g3.txt", "3"}});
    Bundle(Content() / "ok.bytes", {{"Assets/Data/ok.txt", "4"}});
    AbIdx("Game_Update.bytes\nGCLOUD_update.bytes\nok.bytes\n");
    Manager::Init();
    EXPECT_FALSE(Manager::Exists("g1"));
    EXPECT_FALSE(Manager::Exists("g2"));
    EXPECT_FALSE(Manager::Exists("g3"));
    EXPECT_TRUE(Manager::Exists("ok"));
    // Ignored bundles take no place in the table either, so the positions of the others are not
    // shifted.
    ASSERT_EQ(Manager::mAssetBundleInfos().size(), 1u);

    // Case does not matter, but the whole file name has to match: a missing letter, a missing
    // extension or an extra letter in front makes it an ordinary bundle, as the next loop shows.
    for (const char* name : {"game_update.bytes", "GAME_UPDATE.BYTES", "gCloud_Update.bytes"})
        EXPECT_TRUE(Manager::CheckIgnoreBundle(name)) << name;
    for (const char* name : {"game_update.byte", "game_update", "xgame_update.bytes", ""})
        EXPECT_FALSE(Manager::CheckIgnoreBundle(name)) << name;
}

TEST_F(AssetIndexTest, LookUpsIgnoreCaseAndKeepTheFirstSpelling) {
    // Packages join in the order of their file names, so a.jux3 supplies the record and its
    // spelling, and the same name in b.jux3 is passed over.
    Package(Update() / "a.jux3", {{"UI/Frame.txt", "first"}});
    Package(Update() / "b.jux3", {{"ui/frame.txt", "second"}, {"ui/other.txt", "x"}});
    Manager::Init();
    auto info = Manager::GetAssetInfo("ui/FRAME");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->name, "UI/Frame");
    EXPECT_EQ(info->mSourceData, 0);
    EXPECT_TRUE(Manager::Exists("Ui/fRaMe"));
    EXPECT_FALSE(Manager::Exists(""));

    // A name the index does not hold becomes exactly one built-in resource record.
    const std::size_t before = Manager::mPkgAssetInfosDic()->size();
    EXPECT_FALSE(Manager::Exists("textures/Missing"));
    auto made = Manager::GetAssetInfo("textures/Missing");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->sourceType(), SourceType::Resources);
    EXPECT_EQ(Manager::GetAssetInfo("TEXTURES/missing"), made);
    EXPECT_EQ(Manager::mPkgAssetInfosDic()->size(), before + 1);
    // True although no such file was written: Exists answers for the index, not for the disk.
    EXPECT_TRUE(Manager::Exists("textures/missing"));
    EXPECT_TRUE(Manager::GetFiles("textures").empty()) << "records added by look-ups are not listed";
}

TEST_F(AssetIndexTest, AKindByteOf0x52IsATextureWithATemplateReference) {
    // The length is given because the bytes contain zeros; without it the string would end at the
    // first one.
    const std::string texture("\x01\x00\x01\x00\x04\x01\x00\x00\xff\xff\xff\xff", 12);
    // The rule matches only the .tex file, so plain.txt keeps file type 0 and, until something is
    // committed, the load type None.
    Package(Update() / "t.jux3", {{"art/t.tex", texture}, {"art/plain.txt", "p"}}, "art/*.tex templateref\n");
    Manager::Init();
    auto info = Find("art/t");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->mFileType, static_cast<std::uint8_t>(Manager::Jux3FileType::Texture2D));
    EXPECT_EQ(info->loadType(), Manager::LoadType::TemplateRef);
    EXPECT_EQ(Find("art/plain")->mFileType, 0);
    EXPECT_EQ(Find("art/plain")->loadType(), Manager::LoadType::None);
}

TEST_F(AssetIndexTest, GetFilesListsOneDirectoryWithOrWithoutTheSlash) {
    // The directories "uix", "ui_x" and "u" are there to catch a bare prefix match, which would
    // let "uix/d" into the list for "ui".
    Package(Update() / "f.jux3", {{"ui/b.txt", ""}, {"ui/A.txt", ""}, {"ui/sub/c.txt", ""}, {"uix/d.txt", ""},
                                  {"u/e.txt", ""}, {"ui_x/f.txt", ""}, {"zz.txt", ""}});
    Manager::Init();
    // Subdirectories are included, and the names come back sorted and without their extensions.
    const std::vector<std::string> expected = {"ui/A", "ui/b", "ui/sub/c"};
    EXPECT_EQ(Manager::GetFiles("ui"), expected);
    EXPECT_EQ(Manager::GetFiles("ui/"), expected);
    EXPECT_EQ(Manager::GetFiles("UI"), expected);
    EXPECT_EQ(Manager::GetFiles("ui/sub"), std::vector<std::string>{"ui/sub/c"});
    // An empty directory name lists nothing rather than the whole index, and "u/e" gives nothing
    // because it is an asset, not a directory.
    EXPECT_TRUE(Manager::GetFiles("").empty());
    EXPECT_TRUE(Manager::GetFiles("u/e").empty());
    EXPECT_TRUE(Manager::GetFiles("nothing").empty());
    EXPECT_EQ(Manager::GetFiles("uix"), std::vector<std::string>{"uix/d"});
}

TEST_F(AssetIndexTest, InitLogsWhatItLoadedAndWhatFailed) {
    Bundle(Update() / "u.bytes", {{"Assets/Data/a.txt", "1"}});
    Write(Update() / "broken.bytes", "not a bundle");
    AbIdx("missing.bytes\n");
    Package(Update() / "u.jux3", {{"b.txt", "2"}});
    Write(Update() / "bad.jux3", "JUX3 but not really");
    Package(Content() / "inner.jux3", {{"c.txt", "3"}});
    Jux3Idx("inner.jux3\nabsent.jux3\n");

    testsupport::LogCapture log;
    Manager::Init();
    Manager::Init();  // once per run
    const std::string streaming = Plumo::AssetBundleUri::dataPath() + "!assets/";
    // The text is compared whole, so it also fixes the order: update bundles, update packages,
    // then listed packages. A listed package appears as its line in the list, an "@" and the path
    // it was opened from.
    const std::string message = "init assets message : \nload ab : " + (Update() / "u.bytes").string() +
                                "\nload jux3 : " + (Update() / "u.jux3").string() +
                                "\nload inner jux3 : inner.jux3@" + (Content() / "inner.jux3").string();
    const std::string error = "init assets error : \nfail ab : " + (Update() / "broken.bytes").string() +
                              "\nfail ab : " + streaming + "missing.bytes" + "fail jux3 : " +
                              (Update() / "bad.jux3").string() + "\nfail inner jux3 : absent.jux3";
    const auto notes = log.Texts(engine::LogType::Log);
    // Counting exact matches allows other log lines beside these, and a count of one shows that
    // the second Init built and logged nothing.
    EXPECT_EQ(std::count(notes.begin(), notes.end(), "[AssetBundleManager]init start"), 1);
    EXPECT_EQ(std::count(notes.begin(), notes.end(), "[AssetBundleManager]init done"), 1);
    EXPECT_EQ(std::count(notes.begin(), notes.end(), message), 1);
    const auto errors = log.Errors();
    EXPECT_EQ(std::count(errors.begin(), errors.end(), error), 1);
    // A broken or missing source does not stop the build: what comes after it in the order is
    // still indexed.
    EXPECT_TRUE(Manager::Exists("a") && Manager::Exists("b") && Manager::Exists("c"));
}

TEST_F(AssetIndexTest, InitOutsidePlayFailsAndAnEmptyIndexListsFromDisk) {
    // The engine counts as playing only while a Runtime exists, so dropping it makes Init refuse,
    // log one error and leave the tables unset.
    mRuntime.reset();  // not playing
    testsupport::LogCapture log;
    Manager::Init();
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"[AssetBundleManager]init failed"});
    EXPECT_EQ(Manager::mResAssetInfos(), nullptr);

    // With no sorted names, GetFiles reads <application package>/Data/<dir>.
    Write(Content() / "Data" / "lv" / "one.json", "{}");
    Write(Content() / "Data" / "lv" / "one.json.meta", "");
    Write(Content() / "Data" / "lv" / "deep" / "two.txt", "");
    // Files of a directory come before those of its subdirectories, hence "one" ahead of
    // "deep/two". The extension is cut and the .meta file is left out.
    EXPECT_EQ(Manager::GetFiles("lv"), (std::vector<std::string>{"lv/one", "lv/deep/two"}));
    EXPECT_TRUE(Manager::GetFiles("../content").empty());
}

TEST_F(AssetIndexTest, NamesListedFromDiskDoNotDependOnHowTheContentPathIsTyped) {
    Write(Content() / "Data" / "lv" / "one.json", "{}");
    Write(Content() / "Data" / "lv" / "sub" / "two.txt", "");
    const std::string content = Content().string();
    // These are six spellings of one directory. Names are relative to Data, so an extra slash, a
    // "." or a ".." in the content path must neither show up in them nor shift where they begin.
    for (const std::string& typed : {content, content + "/", content + "/.", content + "/./", content + "//",
                                     (mTemp / "data" / ".." / "content").string()}) {
        SCOPED_TRACE(typed);
        engine::Application::SetDataPath(typed);
        // The content path is kept after it is first derived, so each spelling needs a Reset to
        // take effect. Init is not called, which leaves the index empty and sends GetFiles to the
        // disk.
        Plumo::AssetBundleUri::Reset();
        EXPECT_EQ(Manager::GetFiles("lv"), (std::vector<std::string>{"lv/one", "lv/sub/two"}));
        EXPECT_EQ(Manager::GetFiles("lv/sub/"), (std::vector<std::string>{"lv/sub/two"}));
    }
}

TEST_F(AssetIndexTest, AnIndexOf35000NamesLogsTheOverflowOnceAndServesEveryName) {
    // The writer builds the package in memory, which spares the test 35000 source files on disk.
    jux::Jux3Writer writer;
    for (int i = 0; i < Manager::cMaxFileCount; ++i)
        writer.Add("n/" + std::to_string(i), 0, jux::Jux3Storage::Stored, "");
    Write(Update() / "big.jux3", writer.Build());
    testsupport::LogCapture log;
    Manager::Init();
    const auto errors = log.Errors();
    // Reaching the limit is enough for the message, hence the same number on both sides. It is
    // only a notice: no name is dropped, as the checks below show for the first, the last and the
    // total.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), "cMaxFileCount overflow : 35000 < 35000"), 1);
    EXPECT_EQ(Manager::mPkgAssetInfosDic()->size(), 35000u);
    EXPECT_TRUE(Manager::Exists("n/0"));
    EXPECT_TRUE(Manager::Exists("N/34999"));
    EXPECT_EQ(Manager::GetFiles("n").size(), 35000u);
}

// The package table addresses its members by one byte: the 257th package is left out and
// named, and every record points into the table.
TEST_F(AssetIndexTest, PackagesBeyondTheTableSizeAreLeftOutAndNamed) {
    for (int i = 0; i < 257; ++i) {
        jux::Jux3Writer writer;
        writer.Add("p" + std::to_string(i), 0, jux::Jux3Storage::Stored, "x");
        char name[16];
        // The zero padding makes the order of the file names agree with the numbers, so package i
        // lands at position i and 256.jux3 is the one left over.
        std::snprintf(name, sizeof name, "%03d.jux3", i);
        Write(Update() / name, writer.Build());
    }
    testsupport::LogCapture log;
    Manager::Init();
    EXPECT_EQ(Manager::mPackageInfos().size(), 256u);
    EXPECT_TRUE(Manager::Exists("p255"));
    // 255 is the highest position one byte can hold; 256 would wrap to 0 and point at the first
    // package.
    EXPECT_EQ(Find("p255")->mSourceData, 255);
    EXPECT_FALSE(Manager::Exists("p256"));
    EXPECT_TRUE(log.Contains("fail jux3 : " + (Update() / "256.jux3").string() + " (the package table is full)"));
}

TEST_F(AssetIndexTest, FreeStopsTheReadersFirstThenClosesEverythingAndInitBuildsAgain) {
    Bundle(Update() / "u.bytes", {{"Assets/Data/a.txt", "1"}});
    Package(Update() / "u.jux3", {{"b.txt", "2"}});
    Manager::Init();
    // Only the package counts as an opened file here; the loose bundle does not.
    ASSERT_EQ(Plumo::PkgTools::PkgFunctions::countOfFileOpened(), 1);
    // Starts at a value no count can have, so a hook that never ran is told apart from one that
    // ran after the files were closed.
    int openWhenStopped = -1;
    Manager::SetBeforeFree([&] { openWhenStopped = Plumo::PkgTools::PkgFunctions::countOfFileOpened(); });
    engine::Ref<engine::AssetBundle> bundle = Manager::mAssetBundleInfos()[0]->bundle;
    ASSERT_TRUE(bundle);

    testsupport::LogCapture log;
    Manager::Free();
    // The hook ran while the package was still open, so readers can be stopped before their file
    // is closed under them.
    EXPECT_EQ(openWhenStopped, 1);
    EXPECT_EQ(Plumo::PkgTools::PkgFunctions::countOfFileOpened(), 0);
    EXPECT_FALSE(bundle);
    EXPECT_FALSE(Manager::Exists("a"));
    // Free drops the dictionary itself, and a look-up such as the one above answers false instead
    // of reading through the null pointer.
    EXPECT_EQ(Manager::mPkgAssetInfosDic(), nullptr);
    EXPECT_TRUE(log.Contains("[PkgBundleMgr]free start"));
    EXPECT_TRUE(log.Contains("[PkgBundleMgr]free done"));

    // Free also lifts the rule of one build per run, so the same files are indexed and opened
    // again.
    Manager::Init();
    EXPECT_TRUE(Manager::Exists("a"));
    EXPECT_TRUE(Manager::Exists("b"));
}

TEST_F(AssetIndexTest, SmallHelpers) {
    struct Ext {
        const char* path;
        int length;
    };
    // The length includes the dot: ".txt" counts 4 and a bare trailing dot 1. Only the last dot
    // after the last slash of either kind counts, so "x.tar.gz" gives 3 and "a.b/c" gives 0.
    for (const Ext& e : {Ext{"a/b.txt", 4}, Ext{"a.b/c", 0}, Ext{"a\\b.c\\d", 0}, Ext{"x.tar.gz", 3}, Ext{"", 0},
                         Ext{"name.", 1}})
        EXPECT_EQ(Manager::GetFileExtLength(e.path), e.length) << e.path;
    // The first letter may be of either case but the rest must be lower case, either slash will
    // do, and something has to follow it: "Assets/" alone is refused.
    for (const char* yes : {"Assets/x", "assets\\y", "assets/ab"}) EXPECT_TRUE(Manager::CheckASSETS_PREFIX(yes)) << yes;
    for (const char* no : {"Assets/", "ASSETS/x", "Bssets/x", "Assets-x"}) EXPECT_FALSE(Manager::CheckASSETS_PREFIX(no)) << no;

    const std::string& joined = Manager::CacheConcat("Sounds/", "hit");
    EXPECT_EQ(joined, "Sounds/hit");
    // The same pair of parts returns the very same string, so a repeated call builds no new one.
    // Case counts here, and "sounds/" gets an entry of its own.
    EXPECT_EQ(&Manager::CacheConcat("Sounds/", "hit"), &joined);
    EXPECT_EQ(Manager::CacheConcat("", "hit"), "hit");
    EXPECT_EQ(Manager::CacheConcat("Sounds/", ""), "Sounds/");
    EXPECT_EQ(Manager::CacheConcat("sounds/", "hit"), "sounds/hit");
}

}  // namespace
}  // namespace assettest
