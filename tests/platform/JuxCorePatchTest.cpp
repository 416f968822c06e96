// Patching a package: replacements, additions and deletions land in one atomic rewrite; any
// inconsistency leaves the old file as it was.
#include <gtest/gtest.h>

#include <sstream>

#include "JuxTestSupport.h"
#include "engine/Files.h"
#include "platform/JuxPack.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using jux::Jux3FileType;
using jux::Jux3Storage;
using jux::Jux3Writer;
using juxtest::Lib;

namespace {

// Each test patches its own copy of a three-entry package. The copy's bytes are kept in mOriginal,
// so "unchanged" can be checked byte for byte and not just by listing names.
class JuxCorePatch : public ::testing::Test {
protected:
    void SetUp() override {
        mBase = mDir / "game.jux3";
        juxtest::WriteFile(mBase, juxtest::Build({
                                      {"a", "alpha"},
                                      {"b", juxtest::Pattern(3000, 1), 0, Jux3Storage::Deflated},
                                      {"c", "charlie", Jux3Writer::Kind(Jux3FileType::AssetBundle, 0)},
                                  }));
        mOriginal = juxtest::ReadFile(mBase);
    }
    void TearDown() override {
        // The hook is not tied to the fixture object. Left in place, it would make writes in later
        // tests fail too.
        engine::Files::SetBeforeRenameHook({});
        Lib().releaseAllPkg();
    }

    // Numbered files let one test use several patches without overwriting an earlier one.
    fs::path Patch(const std::string& bytes) {
        const fs::path file = mDir / ("patch" + std::to_string(mCounter++) + ".jux3");
        juxtest::WriteFile(file, bytes);
        return file;
    }
    std::vector<std::string> Names(JuxHandle h) { return Lib().List(h, ""); }
    // The size that Content returns is dropped; a failed read shows up as a text that differs from
    // the expected one.
    std::string Read(JuxHandle h, std::int32_t entry) {
        std::string out;
        Lib().Content(h, entry, out);
        return out;
    }
    // Only the package and the patches are in the directory: no temp file was left.
    void ExpectNoTempFiles() {
        for (const auto& entry : fs::directory_iterator(mDir.path()))
            EXPECT_EQ(entry.path().filename().string().find(".tmp."), std::string::npos) << entry.path();
    }

    testsupport::TempDir mDir{"juxpatch"};
    testsupport::LogCapture mLog{false};
    fs::path mBase;
    std::string mOriginal;
    int mCounter = 0;
};

TEST_F(JuxCorePatch, ReplacesAddsAndDeletesAtomically) {
    const auto& lib = Lib();
    const JuxHandle reader = lib.openPkg(mBase.c_str(), nullptr);  // opened before the patch
    const JuxHandle h = lib.openPkg4Update(mBase.c_str());
    ASSERT_NE(h, 0);
    // "B" replaces "b", so names match without regard to case and the patch's spelling wins. The
    // entry .jux3/delete is a list of names to remove, one per line; its empty line is ignored,
    // and the list itself does not end up in the package.
    const fs::path patch = Patch(juxtest::Build({
        {"B", "bravo, patched", Jux3Writer::Kind(Jux3FileType::Texture2D, 5) , Jux3Storage::Deflated},
        {"d", "delta"},
        {".jux3/delete", "c\n\n"},
    }));
    EXPECT_EQ(lib.applyPatch(h, patch.c_str()), 1);

    // "B" takes index 1 from "b", "c" is gone and the new "d" goes to the end.
    EXPECT_EQ(Names(h), (std::vector<std::string>{"a", "B", "d"})) << "the replacement keeps its place";
    EXPECT_EQ(Read(h, 0), "alpha");
    EXPECT_EQ(Read(h, 1), "bravo, patched");
    EXPECT_EQ(Read(h, 2), "delta");
    std::uint8_t* info = lib.getAllFileInfo(h);
    ASSERT_NE(info, nullptr);
    // Index 15 skips 4 leading bytes and the 7 of the first entry, then goes 4 into the second. In
    // 0x52 the high half is load type 5 and the low half is the texture file type.
    EXPECT_EQ(info[4 + 7 + 4], 0x52) << "the replacement brings its kind";
    // The buffer comes from the library and has to be given back to it.
    lib.destroyBuffer(info);

    const JuxHandle fresh = lib.openPkg(mBase.c_str(), nullptr);
    EXPECT_EQ(Names(fresh), (std::vector<std::string>{"a", "B", "d"}));
    // The rewrite puts a new file in the old one's place, so a handle opened earlier goes on
    // reading the old contents, while the update handle and a fresh one see the new ones.
    EXPECT_EQ(Names(reader), (std::vector<std::string>{"a", "b", "c"})) << "an earlier handle keeps the old file";
    EXPECT_EQ(Read(reader, 1), juxtest::Pattern(3000, 1));
    lib.closePkg4Update(h);
    ExpectNoTempFiles();
}

TEST_F(JuxCorePatch, APatchMadeByJuxpackWithDeletions) {
    juxtest::WriteFile(mDir / "patchsrc" / "a.txt", "alpha 2");
    juxtest::WriteFile(mDir / "patchsrc" / "e.txt", "echo");
    std::ostringstream out, err;
    // Runs the packer within the test, with two deletions, the source directory and the output
    // file. "C" has to match the entry "c", and a.txt and e.txt become "a" and "e".
    ASSERT_EQ(jux::JuxPack::Run({"--delete", "b", "--delete", "C", (mDir / "patchsrc").string(),
                                 (mDir / "made.jux3").string()}, out, err), 0) << err.str();
    const JuxHandle h = Lib().openPkg4Update(mBase.c_str());
    EXPECT_EQ(Lib().applyPatch(h, (mDir / "made.jux3").c_str()), 1);
    EXPECT_EQ(Names(h), (std::vector<std::string>{"a", "e"}));
    EXPECT_EQ(Read(h, 0), "alpha 2");
}

TEST_F(JuxCorePatch, AnInconsistentPatchLeavesThePackageWhole) {
    std::string corruptEntry = juxtest::Build({{"a", "alpha 2"}});
    // The last byte belongs to the entry's data, which the table's CRC does not cover.
    corruptEntry[corruptEntry.size() - 1] ^= 1;  // data only: it opens, but fails its CRC
    std::string truncated = juxtest::Build({{"a", "alpha 2"}});
    // Two bytes short, the patch does not even open, so it fails at a different step than the
    // corrupt entry above.
    truncated.resize(truncated.size() - 2);
    struct Case {
        const char* what;
        std::string patch;
        const char* reason;
    };
    // Names that differ only in case count as the same here, so "d" with "D" is a duplicate and
    // deleting "A" clashes with supplying "a".
    const std::vector<Case> cases = {
        {"deletes a missing name", juxtest::Build({{".jux3/delete", "zulu\n"}}), "does not hold"},
        {"deletes and supplies", juxtest::Build({{"a", "x"}, {".jux3/delete", "A\n"}}), "both deletes and supplies"},
        {"supplies a name twice", juxtest::Build({{"d", "1"}, {"D", "2"}}), "twice"},
        {"deletes a name twice", juxtest::Build({{".jux3/delete", "a\nA\n"}}), "twice"},
        {"deletes a bad name", juxtest::Build({{".jux3/delete", "a/../b\n"}}), "bad name"},
        {"two delete lists", juxtest::Build({{".jux3/delete", "a"}, {".jux3/delete", "b"}}), "two delete lists"},
        {"corrupt patch entry", corruptEntry, "checksum"},
        {"truncated patch", truncated, "cannot open the patch"},
    };
    // One handle serves all the cases, so a refused patch must also leave the handle usable.
    const JuxHandle h = Lib().openPkg4Update(mBase.c_str());
    ASSERT_NE(h, 0);
    for (const Case& c : cases) {
        mLog.Clear();
        EXPECT_EQ(Lib().applyPatch(h, Patch(c.patch).c_str()), 0) << c.what;
        EXPECT_TRUE(mLog.Contains(c.reason)) << c.what << ": " << (mLog.Errors().empty() ? "" : mLog.Errors()[0]);
        EXPECT_EQ(juxtest::ReadFile(mBase), mOriginal) << c.what;
    }
    EXPECT_EQ(Lib().applyPatch(h, (mDir / "missing.jux3").c_str()), 0);
    EXPECT_EQ(Lib().applyPatch(h, nullptr), 0);
    // The handle's own view must match the untouched file, not a patch that was half applied.
    EXPECT_EQ(Names(h), (std::vector<std::string>{"a", "b", "c"}));
    ExpectNoTempFiles();
}

TEST_F(JuxCorePatch, AFailedWriteLeavesThePackageWhole) {
    const JuxHandle h = Lib().openPkg4Update(mBase.c_str());
    // Returning false makes the write fail just before the rename, when the new contents are
    // already in a temp file. The old package must survive and the temp file must be removed.
    engine::Files::SetBeforeRenameHook([] { return false; });
    EXPECT_EQ(Lib().applyPatch(h, Patch(juxtest::Build({{"a", "alpha 2"}})).c_str()), 0);
    EXPECT_EQ(juxtest::ReadFile(mBase), mOriginal);
    EXPECT_EQ(Read(h, 0), "alpha");
    ExpectNoTempFiles();
}

TEST_F(JuxCorePatch, ACorruptBaseEntryIsNotCarriedOver) {
    std::string bytes = mOriginal;
    // The patch below only adds "d" and never mentions "c". The rewrite still has to copy "c" and
    // checks it on the way, so old damage is not sealed under a fresh checksum.
    bytes[bytes.size() - 2] ^= 1;  // inside "charlie", the last entry's data
    juxtest::WriteFile(mBase, bytes);
    const JuxHandle h = Lib().openPkg4Update(mBase.c_str());
    ASSERT_NE(h, 0);
    EXPECT_EQ(Lib().applyPatch(h, Patch(juxtest::Build({{"d", "delta"}})).c_str()), 0);
    // Compared with the damaged bytes, not mOriginal: a refused patch leaves the file exactly as
    // it found it, damage included.
    EXPECT_EQ(juxtest::ReadFile(mBase), bytes);
    EXPECT_TRUE(mLog.Contains("package entry \"c\""));
}

TEST_F(JuxCorePatch, OnlyUpdateHandlesOfWholeFilesPatch) {
    const auto& lib = Lib();
    const fs::path patch = Patch(juxtest::Build({{"d", "delta"}}));
    const JuxHandle plain = lib.openPkg(mBase.c_str(), nullptr);
    EXPECT_EQ(lib.applyPatch(plain, patch.c_str()), 0) << "a handle of openPkg cannot patch";
    // A number that did not come from an open call is refused in the same way as a handle of the
    // wrong sort.
    EXPECT_EQ(lib.applyPatch(424242, patch.c_str()), 0);
    const JuxHandle h = lib.openPkg4Update(mBase.c_str());
    lib.closePkg4Update(h);
    // The number in h was valid a moment ago, so closing must really end its use for patching.
    EXPECT_EQ(lib.applyPatch(h, patch.c_str()), 0) << "closed";
    EXPECT_EQ(juxtest::ReadFile(mBase), mOriginal);

    // The locator at the end says that the package starts at byte 6, the length of "prefix".
    // Patching replaces a whole file, which would lose the bytes around the package, so opening it
    // for update must fail.
    const std::string host = "prefix" + mOriginal + jux::Jux3Format::EncodeLocator(6);
    juxtest::WriteFile(mDir / "host.bin", host);
    EXPECT_EQ(lib.openPkg4Update((mDir / "host.bin").c_str()), 0) << "a package inside another file";
    EXPECT_EQ(lib.openPkg4Update((mDir / "missing.jux3").c_str()), 0);
    EXPECT_EQ(lib.openPkg4Update(nullptr), 0);
}

}  // namespace
