// tarvel builds the asset name index from its content at start and logs it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/RunTarvel.h"

namespace {

using e2e::Result;
using e2e::RunTarvel;

// The tests here run the tarvel program to its end and judge it by its exit status and by text
// that its captured output must or must not contain. Some runs use the demo content, while others
// pass --content with a small tree made by BuiltInContent, whose script prints what the test looks
// for. All files have to be on disk before RunTarvel is called, because the index is built at
// start.
class AssetIndexRun : public e2e::ScratchRun {
protected:
    // A content directory of built-in resources only (no package or bundle: the index
    // holds no names) whose "appload" runs `script`.
    std::filesystem::path BuiltInContent(const std::string& script) {
        const std::filesystem::path content = mDir / "content";
        // The module list ties the name "appload" to the path lua/src/appload without an
        // extension; the script itself is stored under that path with .bytes added, so the two
        // paths have to change together.
        Write(content / "Resources/lua/src/module.json", "{\"appload\": {\"files\": [\"lua/src/appload\"]}}\n");
        Write(content / "Resources/lua/src/appload.bytes", script);
        e2e::AddVersionPackage(content);
        return content;
    }
    // Returns void because ASSERT_NE needs that. A failed open leaves only this function, so the
    // calling test is marked failed but still goes on to its run.
    static void Write(const std::filesystem::path& file, const std::string& text) {
        std::filesystem::create_directories(file.parent_path());
        FILE* f = std::fopen(file.c_str(), "wb");
        ASSERT_NE(f, nullptr) << file;
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }
};

TEST_F(AssetIndexRun, TheDemoContentIsIndexedAtStart) {
    const Result r = RunTarvel({"--frames", "3", "--data", (mDir / "data").string(), "--log"});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("[AssetBundleManager]init start"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("load inner jux3 : demo.jux3@"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("[AssetBundleManager]init done"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("[AssetBundleManager]index : "), std::string::npos) << r.output;
    // The check above also matches an empty index, so this one rules it out. A count such as 10
    // does not trip it, since "index : 10 names" does not contain "index : 0 names".
    EXPECT_EQ(r.output.find("[AssetBundleManager]index : 0 names"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("init assets error"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("[PkgBundleMgr]free done"), std::string::npos) << r.output;
    EXPECT_TRUE(std::filesystem::is_directory(mDir / "data" / "update"));
}

TEST_F(AssetIndexRun, ABadPackageOfTheUpdateDirectoryIsNamedAndTheRunGoesOn) {
    // The directory has to be made first, as fopen creates the file but no missing parent.
    std::filesystem::create_directories(mDir / "data" / "update");
    FILE* f = std::fopen((mDir / "data" / "update" / "broken.jux3").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("JUX3 garbage", f);
    std::fclose(f);
    const Result r = RunTarvel({"--frames", "3", "--data", (mDir / "data").string(), "--log"});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("init assets error : fail jux3 : "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("broken.jux3"), std::string::npos) << r.output;
    // The demo package must still load, which shows that one unreadable package does not stop the
    // others.
    EXPECT_NE(r.output.find("load inner jux3 : demo.jux3@"), std::string::npos) << r.output;
}

TEST_F(AssetIndexRun, ContentTypedWithATrailingSlashOrDotListsTheSameNames) {
    // The zone's file mapping lists <content>/Data/l10n-stable/ja_jp/file/ from disk.
    const std::filesystem::path content =
        BuiltInContent("function Load() print('[paths] ' .. Tarvel.MakeLangAssetUri('UI/LOGO')) end\n");
    Write(content / "Resources/l10n-stable/l10n-config.txt", "ja_jp\n");
    // The file is lower case with an extension, while the script asks for 'UI/LOGO'. The expected
    // answer, ui/logo without .png, therefore comes from the listing and is not an echo of the
    // argument.
    Write(content / "Data/l10n-stable/ja_jp/file/ui/logo.png", "png");
    const std::string dir = content.string();
    // The three spellings name one directory but differ in length by one and two characters, so a
    // listing that cuts names by the length of the typed path has to allow for that.
    for (const std::string& typed : {dir, dir + "/", dir + "/."}) {
        SCOPED_TRACE(typed);
        const Result r = RunTarvel({"--frames", "4", "--content", typed, "--data", Data(), "--log"});
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_NE(r.output.find("[paths] l10n-stable/ja_jp/file/ui/logo"), std::string::npos) << r.output;
    }
}

TEST_F(AssetIndexRun, AMaterialReferenceNamingItselfFailsWithItsChainAndTheRunGoesOn) {
    const std::filesystem::path content = BuiltInContent(
        "function Load()\n"
        "    local posted = Tarvel.AppLoad_PostRequest({'refs/self', 'refs/mesh'})\n"
        "    Tarvel.AppLoad_SetTicker(function()\n"
        "        if not Tarvel.AppLoad_WaitRequest(posted) then return false end\n"
        "        print('[refs] ' .. posted .. ' requests done')\n"
        "        return true\n"
        "    end)\n"
        "end\n");
    Write(content / "Resources/refs/self.asset", R"({"type": "MaterialRef", "m_Material": "refs/self"})");
    // The same loop through the other reference type, which keeps its target in mMesh instead of
    // m_Material.
    Write(content / "Resources/refs/mesh.asset", R"({"type": "MeshRef", "mMesh": "refs/mesh"})");
    const Result r = RunTarvel({"--frames", "30", "--content", content.string(), "--data", Data(), "--log"});
    EXPECT_EQ(r.status, 0) << r.output;
    // Both errors come before the "done" line: a failed request still counts as finished. If it
    // did not, the ticker would keep returning false and the line would never be printed.
    EXPECT_TRUE(e2e::LinesInOrder(r.output, {"Asset error : reference loop refs/self -> refs/self",
                                             "Asset error : reference loop refs/mesh -> refs/mesh",
                                             "[refs] 2 requests done", "[tarvel] ran 30 frames"}));
}

TEST_F(AssetIndexRun, BrowseModeBuildsNoIndex) {
    const Result r = RunTarvel({"--frames", "2", "--mode", "browse", "--data", (mDir / "data").string(), "--log"});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("[AssetBundleManager]init start"), std::string::npos) << r.output;
}

}  // namespace
