/*
 * Exercises the package reader against real package files written to temporary directories, and
 * once against a faked library table. Packages are opened from the update directory or from the
 * application package and merged into one index that ignores letter case; a file found there is
 * then read whole, in ranges, into a caller's array or through a library buffer. The reader's open
 * packages and index are static state shared by the calls, so a lookup depends on which packages
 * were opened and in what order, until clear empties both. Other tests check where stored bytes
 * lie in the file on disk, and who gives back a list buffer.
 */
#include "assets/Jux3Reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "PackageFixture.h"
#include "assets/AssetBundleManager.h"
#include "assets/PkgFunctions.h"

namespace {

namespace fs = std::filesystem;
using assettest::PkgEntry;
using Plumo::PkgTools::Jux3Reader;
using Plumo::PkgTools::PkgFunctions;
using jux::Jux3Storage;

class Jux3ReaderTest : public assettest::PackageFixture {};

// Reads the disk file directly, without the package reader, so an offset is checked independently.
// The string starts as zeros, so a short read leaves zeros at its end and fails a comparison with
// text.
std::string ReadAt(const fs::path& file, std::int64_t offset, std::size_t size) {
    std::ifstream in(file, std::ios::binary);
    in.seekg(offset);
    std::string bytes(size, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    return bytes;
}

TEST_F(Jux3ReaderTest, ThePackageOpenedLastWinsAPathIgnoringCase) {
    UpdatePackage("first.jux3", {{"Data/Shared", "from first"}, {"Data/OnlyFirst", "one"}});
    // The same path as in the first package, but in other letters, another directory and deflated,
    // so the lookup has to pick the package as well as the name.
    ContentPackage("second.jux3", {{"data/SHARED", "from second", 0, Jux3Storage::Deflated}});
    UpdatePackage("third.jux3", {{"Other/Thing", "three"}});

    ASSERT_TRUE(Jux3Reader::openPkg("first.jux3"));
    ASSERT_TRUE(Jux3Reader::openPkgInAssets("second.jux3"));
    ASSERT_TRUE(Jux3Reader::openPkg("third.jux3"));
    EXPECT_EQ(Jux3Reader::allPkgOpened().size(), 3u);

    auto shared = Jux3Reader::openFile("DATA/shared");
    ASSERT_NE(shared, nullptr);
    // The file reports the spelling of the package that won, neither the one asked for nor the one
    // entered first.
    EXPECT_EQ(shared->path(), "data/SHARED");
    EXPECT_EQ(shared->pkg(), Jux3Reader::allPkgOpened()[1]);
    ASSERT_TRUE(shared->getFile());
    EXPECT_EQ(Text(*shared->getFile()), "from second");
    EXPECT_EQ(Text(*Jux3Reader::openFile("data/onlyfirst")->getFile()), "one");
    EXPECT_EQ(Jux3Reader::openFile("Data/Missing"), nullptr);

    // Four entries were written but two share a path, so three names come back. Sorting keeps the
    // comparison free of the listing order.
    std::vector<std::string> all = Jux3Reader::getAllFiles();
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<std::string>{"Data/OnlyFirst", "Data/Shared", "Other/Thing"}))
        << "a replaced path keeps the letters it was first entered with";

    // Clearing must also close the packages in the library, which its count of open files
    // confirms.
    Jux3Reader::clear();
    EXPECT_TRUE(Jux3Reader::getAllFiles().empty());
    EXPECT_TRUE(Jux3Reader::allPkgOpened().empty());
    EXPECT_EQ(Jux3Reader::openFile("Data/Shared"), nullptr);
    EXPECT_EQ(PkgFunctions::countOfFileOpened(), 0);
}

TEST_F(Jux3ReaderTest, PackagesThatCannotBeOpenedGiveFalse) {
    UpdatePackage("good.jux3", {{"a", "x"}});
    WriteFile(mTemp / "data" / "update" / "bad.jux3", "JUX3 but not a package at all");
    // Real packages lie one level above each root, data/update and content. The "../" names
    // therefore lead to files that exist, and the refusal is due to their place, not to their
    // absence.
    WriteFile(mTemp / "data" / "outside.jux3", Build({{"a", "x"}}));
    WriteFile(mTemp / "outside.jux3", Build({{"a", "x"}}));

    testsupport::LogCapture log;
    for (const char* name : {"missing.jux3", "bad.jux3", "../outside.jux3", "/etc/passwd", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Jux3Reader::openPkg(name));
    }
    for (const char* name : {"missing.jux3", "../outside.jux3", "/etc/passwd"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Jux3Reader::openPkgInAssets(name));
    }
    EXPECT_TRUE(Jux3Reader::allPkgOpened().empty());
    EXPECT_TRUE(log.Contains("outside the update directory"));
    EXPECT_TRUE(log.Contains("outside the application package"));

    Plumo::AssetBundleUri::SetDirUpdate("");
    // The file good.jux3 is a valid package that the update directory still holds, so this refusal
    // comes from the changed directory setting alone.
    EXPECT_FALSE(Jux3Reader::openPkg("good.jux3")) << "no update directory: nothing to open";
}

TEST_F(Jux3ReaderTest, EntriesReadWholeInRangesAndIntoArrays) {
    std::string big(5000, '\0');
    // The letters repeat every 26 bytes, so a read at a wrong offset shows. Offset 26 starts again
    // at 'a', and offset 4000 starts at 'w' because 4000 - 153 * 26 = 22.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 26);
    // The explicit length 8 keeps the zero bytes, at which a plain C string would end. With the 8
    // bytes of text the entry is 16 bytes long.
    const std::string texture = std::string("\x02\x00\x01\x00\x04\x01\x00\x00", 8) + "RGBARGBA";
    UpdatePackage("p.jux3", {{"Data/Big", big, 0x10, Jux3Storage::Deflated},
                             {"Data/Tex", texture, 0x52, Jux3Storage::Stored},
                             {"Data/Empty", "", 0, Jux3Storage::Stored}});
    ASSERT_TRUE(Jux3Reader::openPkg("p.jux3"));
    auto file = Jux3Reader::openFile("Data/Big");
    auto tex = Jux3Reader::openFile("data/tex");
    ASSERT_TRUE(file && tex);
    EXPECT_EQ(file->fileType(), 0x10);
    EXPECT_EQ(tex->fileType(), 0x52) << "the whole kind byte: texture, template reference";

    EXPECT_EQ(file->getSize(), 5000);
    EXPECT_EQ(Text(*file->getFile()), big);
    EXPECT_EQ(Text(*tex->getFile()), texture);
    // An entry of size zero must give a present but empty result, because an absent one means that
    // the read failed.
    ASSERT_TRUE(Jux3Reader::openFile("Data/Empty")->getFile());
    EXPECT_TRUE(Jux3Reader::openFile("Data/Empty")->getFile()->empty()) << "empty, not none";

    std::vector<std::uint8_t> range(10);
    // The range lies inside a deflated entry, so offsets count unpacked bytes, not bytes in the
    // package.
    EXPECT_EQ(file->readBuffer(4000, range), 10);
    EXPECT_EQ(Text(range), big.substr(4000, 10));
    std::uint8_t memory[4];
    EXPECT_EQ(file->readBuffer(26, memory, 4), 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(memory), 4), "abcd");

    std::vector<std::uint8_t> array(5000);
    EXPECT_GT(file->getFile(array, 5000), 0);
    EXPECT_EQ(Text(array), big);
    testsupport::LogCapture log;
    // The span covers 100 bytes while the caller claims 5000; the claim is checked against the
    // span before anything is written. This refusal and the negative size below log one error
    // each.
    EXPECT_EQ(file->getFile(std::span<std::uint8_t>(array.data(), 100), 5000), -1)
        << "a size beyond the array is refused, not written past it";
    EXPECT_EQ(file->getFile(array, -1), -1);
    EXPECT_EQ(log.Errors().size(), 2u);

    std::uint8_t* buffer = nullptr;
    // The call returns the size and hands over a library buffer, which the caller has to give back
    // through destroyBuffer.
    EXPECT_EQ(tex->getDataPtr(&buffer), static_cast<std::int32_t>(texture.size()));
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), texture.size()), texture);
    Jux3Reader::destroyBuffer(buffer);

    // Reads through a closed package report the library's failure.
    Jux3Reader::allPkgOpened()[0]->close();
    EXPECT_EQ(tex->pkg()->rawPtr(), 0);
    EXPECT_FALSE(file->getFile());
    EXPECT_LT(file->getSize(), 0);
}

TEST_F(Jux3ReaderTest, FileInfoOnlyForPlainlyStoredEntries) {
    const std::string bundle = "a bundle stored plainly";
    const std::string package = Build({{"Data/Bundle", bundle, 0x11, Jux3Storage::Stored},
                                       {"Data/Packed", std::string(300, 'z'), 0, Jux3Storage::Deflated}});
    // The same package on its own, and behind 100 bytes of another file with a locator.
    WriteFile(mTemp / "data" / "update" / "plain.jux3", package);
    const std::uint32_t base = 100;
    // The package's own offsets know nothing of the 100 bytes in front. The locator at the end
    // records that base, so the reader can find where the package starts.
    WriteFile(mTemp / "data" / "update" / "inner.jux3",
              std::string(base, 'P') + package + jux::Jux3Format::EncodeLocator(base));

    for (const char* name : {"plain.jux3", "inner.jux3"}) {
        SCOPED_TRACE(name);
        // Both packages hold the same paths, so each round starts from an empty index; back() and
        // the lookups then refer to the package just opened.
        Jux3Reader::clear();
        Jux3Reader::initPkgSystem();
        ASSERT_TRUE(Jux3Reader::openPkg(name));
        const fs::path path = mTemp / "data" / "update" / name;
        const auto& pkg = Jux3Reader::allPkgOpened().back();
        EXPECT_EQ(pkg->pkgPath(), path.string());
        EXPECT_EQ(pkg->baseOffset(), name == std::string("plain.jux3") ? 0 : static_cast<std::int32_t>(base));

        // Both outputs start with values that no correct answer has, so the checks below show that
        // the call wrote them.
        std::int32_t offset = -1;
        std::string file = "stale";
        ASSERT_TRUE(Jux3Reader::openFile("Data/Bundle")->getFileInfo(offset, file));
        EXPECT_EQ(file, path.string());
        // For inner.jux3 the offset already contains the 100 bytes, so a reader can seek to it in
        // the outer file without adding baseOffset.
        EXPECT_EQ(ReadAt(path, offset, bundle.size()), bundle) << "the offset is in the file, base included";

        file = "stale";
        // A deflated entry has no stretch of the file that holds its plain bytes, so there is no
        // position to report and the old file name is cleared.
        EXPECT_FALSE(Jux3Reader::openFile("Data/Packed")->getFileInfo(offset, file));
        EXPECT_LE(offset, 0) << "the raw result";
        EXPECT_TRUE(file.empty()) << "no file";
    }
}

TEST_F(Jux3ReaderTest, PackagesInsideTheApplicationPackageName) {
    ContentPackage("inside.jux3", {{"Data/Bundle", "plain", 0x01, Jux3Storage::Stored}});
    ASSERT_TRUE(Jux3Reader::openPkgInAssets("inside.jux3"));
    const auto& pkg = Jux3Reader::allPkgOpened().back();
    EXPECT_EQ(pkg->baseOffset(), 0);
    EXPECT_EQ(pkg->pkgPath(), (mTemp / "content" / "inside.jux3").string())
        << "the application package is a directory here: the package is its own file";
    std::int32_t offset = 0;
    std::string file;
    // The lookup uses lower case although the entry was written as Data/Bundle; the reported file
    // and offset must still lead to its five bytes.
    ASSERT_TRUE(Jux3Reader::openFile("data/bundle")->getFileInfo(offset, file));
    EXPECT_EQ(ReadAt(file, offset, 5), "plain");
}

TEST_F(Jux3ReaderTest, ALocatedPackageInsideTheApplicationPackageNamesItsOwnFile) {
    const std::string bundle = "a bundle stored plainly";
    const std::string package = Build({{"Data/Bundle", bundle, 0x11, Jux3Storage::Stored}});
    const std::uint32_t base = 100;
    const fs::path path = mTemp / "content" / "inner.jux3";
    WriteFile(path, std::string(base, 'P') + package + jux::Jux3Format::EncodeLocator(base));
    ASSERT_TRUE(Jux3Reader::openPkgInAssets("inner.jux3"));
    const auto& pkg = Jux3Reader::allPkgOpened().back();
    EXPECT_EQ(pkg->baseOffset(), static_cast<std::int32_t>(base));
    EXPECT_EQ(pkg->pkgPath(), path.string()) << "a directory application package: the package's own file";
    std::int32_t offset = 0;
    std::string file;
    ASSERT_TRUE(Jux3Reader::openFile("Data/Bundle")->getFileInfo(offset, file));
    EXPECT_EQ(file, path.string());
    EXPECT_EQ(ReadAt(file, offset, bundle.size()), bundle);

    // The asset index names the same file at the same offset.
    const auto indexed = Plumo::AssetBundleManager::OpenPkgInAssets("inner.jux3");
    ASSERT_NE(indexed, nullptr);
    EXPECT_EQ(indexed->fileUri, file);
    EXPECT_EQ(indexed->offset, pkg->baseOffset());
}

TEST_F(Jux3ReaderTest, ListFileNamesBelowADirectory) {
    UpdatePackage("p.jux3", {{"ui/a", "1"}, {"ui/sub/b", "2"}, {"other/c", "3"}});
    ASSERT_TRUE(Jux3Reader::openPkg("p.jux3"));
    const auto& pkg = Jux3Reader::allPkgOpened()[0];
    auto names = pkg->listFile("ui");
    ASSERT_TRUE(names);
    std::vector<std::string> sorted = *names;
    std::sort(sorted.begin(), sorted.end());
    // The listing goes down into subdirectories and gives full paths, not names relative to "ui".
    EXPECT_EQ(sorted, (std::vector<std::string>{"ui/a", "ui/sub/b"}));
    // A directory without entries gives no list at all rather than an empty one.
    EXPECT_FALSE(pkg->listFile("nothing-here"));
}

// The library's answers that a real package does not give on demand.
int gDestroyed = 0;
std::int32_t gListResult = 0;
// Names are separated by a zero byte and the last one has none after it. With a result of 4 the
// bytes split into "a" and "bc".
std::uint8_t gListBytes[] = {'a', 0, 'b', 'c'};

// The buffer is set whatever the result is, even a negative one, so the test can see whether the
// caller releases it.
std::int32_t FakeList(JuxHandle, const char*, std::uint8_t** out) {
    *out = gListBytes;
    return gListResult;
}
// The buffer is a static array, so this only counts the call and checks the pointer; freeing it
// would be an error.
void FakeDestroy(std::uint8_t* buffer) {
    EXPECT_EQ(buffer, gListBytes);
    ++gDestroyed;
}
void FakeVoid() {}

// Entries are looked up by index: 4 gives the list function and 11 the buffer release, the two
// that this test counts on.
void* FakeEntry(int index) {
    if (index == 4) return reinterpret_cast<void*>(&FakeList);
    if (index == 11) return reinterpret_cast<void*>(&FakeDestroy);
    return reinterpret_cast<void*>(&FakeVoid);  // never called here
}

TEST_F(Jux3ReaderTest, ListFileReleasesTheBufferAtZeroButNotBelow) {
    // The fake table goes in before the package object is made, so its handle 5, which no library
    // call issued, meets the fakes in listFile.
    PkgFunctions::Reset(&FakeEntry);
    Jux3Reader::Package pkg(5, 0, "fake");
    struct Case {
        std::int32_t result;
        bool listed;
        int destroyed;
    };
    // Zero means that a buffer came back with nothing in it: no list, but one release. Negative
    // results are failures whose buffer is left alone, and 4 gives both a list and a release.
    for (const Case& c : {Case{0, false, 1}, Case{-1, false, 0}, Case{-7, false, 0}, Case{4, true, 1}}) {
        SCOPED_TRACE(c.result);
        gDestroyed = 0;
        gListResult = c.result;
        auto names = pkg.listFile("");
        EXPECT_EQ(names.has_value(), c.listed);
        EXPECT_EQ(gDestroyed, c.destroyed);
        if (names) {
            EXPECT_EQ(*names, (std::vector<std::string>{"a", "bc"}));
        }
    }
    // The table is shared by the whole program, so the real entries are put back for the tests
    // that run afterwards.
    PkgFunctions::Reset();
}

}  // namespace
