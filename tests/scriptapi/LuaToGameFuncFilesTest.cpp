// The Tarvel module's data files: round trips, the scrambled form, the shared buffer, the
// suffix delete, and the confinement of every path to the persistent data path.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "scriptapi/LuaToGameFunc.h"
#include "TarvelFixture.h"

namespace {

namespace fs = std::filesystem;
using scriptapitest::TarvelFixture;

// Drives the file functions of the Tarvel table from Lua and compares what they answer with what
// std::filesystem finds on disk. Each test sends a Lua snippet through Eval, Run or ErrorOf, then
// looks at the result below Data(), so a wrong answer and a wrong side effect show up separately.
// The steps inside a test build on each other: a file saved by one line is loaded, replaced or
// deleted by later ones. Two things outlive a single call and are set or reset by the tests that
// use them: the static scramble buffer and the activity hook.
class TarvelFilesTest : public TarvelFixture {
protected:
    // Normalised by text alone, without asking the disk, so that it can be pasted into Lua code
    // and into the exact error and log texts expected below.
    std::string Root() const { return fs::path(Data()).lexically_normal().string(); }
    // Sets the global `root` to the data path with its trailing "/".
    void SetRootGlobal() { ASSERT_EQ(Run("root = '" + Root() + "/'"), ""); }
    // When ReadAll gives no value the result is the marker "<missing>", which keeps a file that
    // cannot be read apart from one that is there but empty.
    static std::string FileBytes(const fs::path& file) { return engine::Files::ReadAll(file).value_or("<missing>"); }
};

// Follows one file through its life (made, read, replaced, deleted), so the order of the lines
// matters: the delete checks at the end need the files the first lines wrote.
TEST_F(TarvelFilesTest, PlainFilesRoundTripRelativeAndAbsolute) {
    SetRootGlobal();
    // Relative: below the data path, directories made, bytes unchanged (a NUL included).
    EXPECT_EQ(Eval("Tarvel.SaveDataText('sub/dir/a.txt', 'x\\0y\\255')"), "true");
    // The length 4 is needed: built from the literal alone, the string would end at the NUL and
    // hold just "x".
    EXPECT_EQ(FileBytes(Data() / "sub/dir/a.txt"), std::string("x\0y\xff", 4));
    // The comparison runs inside Lua, so Eval carries back the word "true" and not a text with a
    // NUL and a byte 255 in it.
    EXPECT_EQ(Eval("Tarvel.LoadDataText('sub/dir/a.txt') == 'x\\0y\\255'"), "true");
    // A number is read as its text.
    EXPECT_EQ(Eval("Tarvel.SaveDataText(12, 3.5)"), "true");
    // Both arguments are converted: the number 12 becomes the file name and 3.5 the content.
    EXPECT_EQ(FileBytes(Data() / "12"), "3.5");
    // Absolute: the path itself, inside the root.
    EXPECT_EQ(Eval("Tarvel.SaveDataText(root .. 'abs/b.txt', 'abs text', true)"), "true");
    // The third argument true makes the name a full path. With it left out, a name is taken below
    // the data path.
    EXPECT_EQ(FileBytes(Data() / "abs/b.txt"), "abs text");
    EXPECT_EQ(Eval("Tarvel.LoadDataText(root .. 'abs/b.txt', true)"), "abs text");
    // Written again: replaced whole, no temporary file left.
    EXPECT_EQ(Eval("Tarvel.SaveDataText('sub/dir/a.txt', 'short')"), "true");
    EXPECT_EQ(FileBytes(Data() / "sub/dir/a.txt"), "short");
    // One entry is a.txt itself. A temporary file left behind by the replacing write would make it
    // two.
    EXPECT_EQ(engine::Files::List(Data() / "sub/dir").size(), 1u);

    EXPECT_EQ(Eval("Tarvel.IsFileExists('sub/dir/a.txt')"), "true");
    // A directory is there under this name, yet the answer is false: IsFileExists asks for a file,
    // IsDir for a directory.
    EXPECT_EQ(Eval("Tarvel.IsFileExists('sub/dir')"), "false");
    EXPECT_EQ(Eval("Tarvel.IsDir('sub/dir')"), "true");
    EXPECT_EQ(Eval("Tarvel.DeleteFile('sub/dir/a.txt')"), "true");
    // Deleting a file that is already gone is no error, it just answers false.
    EXPECT_EQ(Eval("Tarvel.DeleteFile('sub/dir/a.txt')"), "false");
    EXPECT_EQ(Eval("Tarvel.DeleteFile(root .. 'abs/b.txt', true)"), "true");
    EXPECT_FALSE(fs::exists(Data() / "abs/b.txt"));
}

// Two conventions meet here: the questions answer false to an unusable name, while functions that
// load, save or delete raise a Lua error. A well-formed name of a file that does not exist is
// again a plain false.
TEST_F(TarvelFilesTest, MissingFilesAndEmptyNames) {
    EXPECT_EQ(Eval("Tarvel.LoadDataText('none.txt')"), "false");
    EXPECT_EQ(Eval("Tarvel.LoadEncryptDataText('none.txt')"), "false");
    // Empty or missing names: false from the questions, without touching the files.
    for (const char* call : {"IsDir('')", "IsDir()", "IsFileExists('')", "IsFileExists({})", "VerifyDir('')",
                             "VerifyFileDir()"})
        EXPECT_EQ(Eval(std::string("Tarvel.") + call), "false") << call;
    // The errors, with and without the trailing blank.
    const std::vector<std::pair<std::string, std::string>> errors = {
        {"Tarvel.SaveDataText('', 'x')", "bad file name"},
        {"Tarvel.SaveDataText('a', {})", "param is not a text"},
        {"Tarvel.SaveDataText('a')", "param is not a text"},
        {"Tarvel.LoadDataText('')", "bad file name "},
        {"Tarvel.LoadEncryptDataText()", "bad file name"},
        {"Tarvel.SaveEncryptDataText('', 'x')", "bad file name"},
        {"Tarvel.SaveEncryptDataText('a', nil)", "param is not a text"},
        {"Tarvel.DeleteFile('')", "bad file name"},
        {"Tarvel.DeleteFileByType('', '.tmp')", "bad directory name"},
        {"Tarvel.DeleteFileByType('d', '')", "bad file type"},
        {"Tarvel.Game_iOSSaveImg2Photo('')", "bad file name "},
    };
    // The texts are compared whole, so the trailing blank of LoadDataText and
    // Game_iOSSaveImg2Photo is part of the contract and trimming it would fail here.
    for (const auto& [code, text] : errors) EXPECT_EQ(ErrorOf(code), text) << code;
    // A write that fails names the path; a directory reads as no file.
    fs::create_directories(Data() / "taken");
    // A directory named "taken" sits where the file should go, which makes the write fail after
    // the name was accepted. rfind with position 0 can match at the start only, so this checks the
    // prefix and leaves the reason after the colon open.
    for (const char* call : {"SaveDataText", "SaveEncryptDataText"})
        EXPECT_EQ(ErrorOf(std::string("Tarvel.") + call + "('taken', 'x')").rfind("fail save file " + Root() + "/taken : ", 0),
                  0u)
            << call;
    EXPECT_EQ(Eval("Tarvel.LoadDataText('taken')"), "false");
}

// Tries each way out of the root (.. steps, an embedded NUL, a full path without the flag, a full
// path elsewhere) and then checks that nothing outside was touched.
TEST_F(TarvelFilesTest, PathsThatLeaveTheDataPathAreRefused) {
    SetRootGlobal();
    // Lies in the temporary directory outside the data path; this is the file the '../outside.txt'
    // rows aim at.
    fs::path outside = mTemp.path() / "outside.txt";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // any Lua call could read or delete the file.
    std::ofstream(outside) << "keep";
    const std::string out = outside.string();
    const std::vector<std::pair<std::string, std::string>> errors = {
        {"Tarvel.SaveDataText('../x', 'y')", "bad file name"},
        {"Tarvel.SaveDataText('a/../../x', 'y')", "bad file name"},
        {"Tarvel.SaveDataText('a\\0b', 'y')", "bad file name"},
        {"Tarvel.SaveDataText('/tmp/x', 'y')", "bad file name"},
        {"Tarvel.SaveDataText('" + out + "', 'y', true)", "bad file name"},
        {"Tarvel.SaveDataText(root .. '../outside.txt', 'y', true)", "bad file name"},
        {"Tarvel.SaveDataText(root .. 'a/../b', 'y', true)", "bad file name"},
        {"Tarvel.LoadDataText('../outside.txt')", "bad file name "},
        {"Tarvel.LoadDataText('" + out + "', true)", "bad file name "},
        {"Tarvel.LoadEncryptDataText('../outside.txt')", "bad file name"},
        {"Tarvel.SaveEncryptDataText('../x', 'y')", "bad file name"},
        {"Tarvel.DeleteFile('../outside.txt')", "bad file name"},
        {"Tarvel.DeleteFile('" + out + "', true)", "bad file name"},
        {"Tarvel.DeleteFileByType('..', '.txt')", "bad directory name"},
        {"Tarvel.DeleteFileByType('" + mTemp.path().string() + "', '.txt', true)", "bad directory name"},
    };
    // The row root .. 'a/../b' would resolve to a place inside the root and is refused all the
    // same, so resolving an absolute path and then comparing it with the root would not be enough
    // to pass.
    for (const auto& [code, text] : errors) EXPECT_EQ(ErrorOf(code), text) << code;
    // These functions answer false for a path outside the root instead of raising.
    // Game_iOSSaveImg2Photo does both: an empty name raises, as the test above checks, an outside
    // path gives false.
    const std::vector<std::string> questions = {"IsFileExists('../outside.txt')", "IsDir('..')",
                                                "VerifyDir('" + out + "')", "VerifyFileDir('../x/y')",
                                                "Game_iOSSaveImg2Photo('" + out + "')"};
    for (const std::string& call : questions)
        EXPECT_EQ(Eval("Tarvel." + call), "false") << call;
    // Covers the refused saves and deletes together, including DeleteFileByType('..', '.txt'),
    // whose suffix would have matched this file.
    EXPECT_EQ(FileBytes(outside), "keep");
    // Both '../x' and 'a/../../x' lead to this one place, so a single check covers the two saves.
    EXPECT_FALSE(fs::exists(mTemp.path() / "x"));

    // Inside the root both forms work; a relative path of the directory functions is
    // taken below the root.
    EXPECT_EQ(Eval("Tarvel.VerifyDir(root .. 'made/one')"), "true");
    // VerifyFileDir takes the path of a file and makes the directory part only: made/two appears,
    // file.txt does not.
    EXPECT_EQ(Eval("Tarvel.VerifyFileDir('made/two/file.txt')"), "true");
    EXPECT_TRUE(fs::is_directory(Data() / "made/one"));
    EXPECT_TRUE(fs::is_directory(Data() / "made/two"));
    EXPECT_FALSE(fs::exists(Data() / "made/two/file.txt"));
}

// The selector changes the stored bytes from one save to the next, so the test relies on length
// and round trip and never on particular bytes.
TEST_F(TarvelFilesTest, ScrambledFilesHoldTheSelectorAndTheBytes) {
    // "Grüße" is 7 UTF-8 bytes: the file has 8, and reads back whatever selector was drawn.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Eval("Tarvel.SaveEncryptDataText('enc/s.dat', 'Grüße')"), "true");
        // One selector byte plus the 7 bytes of the text. The repeated saves also show that the
        // old content is replaced and not added to.
        EXPECT_EQ(FileBytes(Data() / "enc/s.dat").size(), 8u);
        EXPECT_EQ(Eval("Tarvel.LoadEncryptDataText('enc/s.dat')"), "Grüße");
    }
    // The empty text: an empty file, read as false.
    EXPECT_EQ(Eval("Tarvel.SaveEncryptDataText('enc/e.dat', '')"), "true");
    EXPECT_EQ(FileBytes(Data() / "enc/e.dat"), "");
    // An empty file has no selector byte to read, so it gets the same answer as a missing file. A
    // script cannot tell the two apart by this call.
    EXPECT_EQ(Eval("Tarvel.LoadEncryptDataText('enc/e.dat')"), "false");
    // The scrambled form of Game_EncryptString reads back through the file functions.
    EXPECT_EQ(Eval("Tarvel.SaveDataText('enc/g.dat', Tarvel.Game_EncryptString('abc'))"), "true");
    EXPECT_EQ(Eval("Tarvel.LoadEncryptDataText('enc/g.dat')"), "abc");
}

// The buffer is a static member, so an earlier test may already have grown it; it is set to 4096
// bytes first to make the sizes below predictable.
TEST_F(TarvelFilesTest, EncryptStringGrowsTheSharedBufferOnly) {
    LuaToGameFunc::GxEncryptStringByteBuf.assign(4096, 0);
    // Exactly at the limit: 4095 text bytes and 1 selector byte fill the 4096 bytes, and the
    // buffer stays as it is.
    EXPECT_EQ(Eval("#Tarvel.Game_EncryptString(string.rep('a', 4095))"), "4096");
    EXPECT_EQ(LuaToGameFunc::GxEncryptStringByteBuf.size(), 4096u);
    EXPECT_EQ(Eval("#Tarvel.Game_EncryptString(string.rep('a', 5000))"), "5001");
    // 5000 + 1 = 5001 bytes do not fit into 4096, so the buffer grows, to twice the text length: 2
    // * 5000 = 10000.
    EXPECT_EQ(LuaToGameFunc::GxEncryptStringByteBuf.size(), 10000u);
    EXPECT_EQ(Eval("#Tarvel.Game_EncryptString('ab')"), "3");
    // A short text leaves the large buffer in place, and the result above is 3 bytes long: its
    // length follows the text, not the buffer.
    EXPECT_EQ(LuaToGameFunc::GxEncryptStringByteBuf.size(), 10000u);
    EXPECT_EQ(Eval("Tarvel.Game_EncryptString('') == '\\0'"), "true");
}

// Sets up near misses on purpose: another case, the suffix in the middle of a name, and a
// directory whose own name ends in the suffix.
TEST_F(TarvelFilesTest, DeleteFileByTypeMatchesTheWholePathCaseSensitively) {
    fs::create_directories(Data() / "d/sub.tmp");
    // Opening and dropping the stream is enough to leave an empty file of each name.
    for (const char* name : {"a.tmp", "a.TMP", "a.tmp.bak", "b.tmp"}) std::ofstream(Data() / "d" / name);
    std::ofstream(Data() / "d/sub.tmp/c.tmp");
    testsupport::LogCapture log;
    EXPECT_EQ(Eval("Tarvel.DeleteFileByType('d', '.tmp')"), "true");
    EXPECT_FALSE(fs::exists(Data() / "d/a.tmp"));
    EXPECT_FALSE(fs::exists(Data() / "d/b.tmp"));
    EXPECT_TRUE(fs::exists(Data() / "d/a.TMP"));
    EXPECT_TRUE(fs::exists(Data() / "d/a.tmp.bak"));
    // The delete neither descends into subdirectories nor removes a directory that matches, so
    // sub.tmp and its c.tmp both survive.
    EXPECT_TRUE(fs::exists(Data() / "d/sub.tmp/c.tmp"));
    // One line for each deleted file, with its full path, and a.tmp before b.tmp: the order of the
    // log is checked too.
    EXPECT_EQ(log.LinesWith("DeleteFileByType:"),
              (std::vector<std::string>{"DeleteFileByType:" + Root() + "/d/a.tmp",
                                        "DeleteFileByType:" + Root() + "/d/b.tmp"}));
    // A directory that does not exist is made, and the answer is true.
    EXPECT_EQ(Eval("Tarvel.DeleteFileByType('new/dir', '.tmp')"), "true");
    EXPECT_TRUE(fs::is_directory(Data() / "new/dir"));
}

// The activity call is replaced by a recorder, so the test sees what would be handed on to the
// platform.
TEST_F(TarvelFilesTest, GallerySaveHandsOnlyExistingFilesInsideTheRoot) {
    SetRootGlobal();
    std::ofstream(Data() / "shot.png") << "png";
    std::vector<std::string> calls;
    Plumo::AssetBundleUri::SetActivityCall(
        [&](std::string_view method, std::string_view arg) { calls.push_back(std::string(method) + " " + std::string(arg)); });
    EXPECT_EQ(Eval("Tarvel.Game_iOSSaveImg2Photo('shot.png')"), "true");
    // An absolute path is accepted here without a flag argument, unlike in SaveDataText and
    // LoadDataText.
    EXPECT_EQ(Eval("Tarvel.Game_iOSSaveImg2Photo(root .. 'shot.png')"), "true");
    EXPECT_EQ(Eval("Tarvel.Game_iOSSaveImg2Photo('none.png')"), "false");
    // The recorder holds a reference to the local list above, so it has to be removed before this
    // test returns.
    Plumo::AssetBundleUri::SetActivityCall({});
    const std::string path = Root() + "/shot.png";
    // The relative and the absolute form arrive as the same full path, and none.png causes no call
    // at all.
    EXPECT_EQ(calls, (std::vector<std::string>{"save_into_gallery " + path, "save_into_gallery " + path}));
}

}  // namespace
