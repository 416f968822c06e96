// The package library's reads as the game uses them: the function table, the file-info
// list, whole, range and into-array reads, raw offsets, listings, handles, and packages
// at a base offset or inside the application package.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "platform/JuxPack.h"
#include "platform/Jux3Writer.h"
#include "JuxTestSupport.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using jux::Jux3FileType;
using jux::Jux3Storage;
using jux::Jux3Writer;
using juxtest::Lib;

namespace {

// Each test builds package bytes, hands them to Open and compares what the library returns with
// those same bytes, so the expected values come from the input and not from a second read. Open
// packages and the application package are state that Lib() shares between tests. TearDown clears
// both, before the fixture's own members are destroyed, so that no test inherits handles from the
// one before.
class JuxCoreRead : public ::testing::Test {
protected:
    void TearDown() override { Lib().releaseAllPkg(); }

    // The file is rewritten on each call, so a test that keeps one package open and needs
    // different bytes must pass another file name. Without a base pointer the offset goes to a
    // local and is dropped. The handle is returned unchecked because some tests expect 0, the
    // failure value.
    JuxHandle Open(const std::string& bytes, const std::string& file = "p.jux3", std::int32_t* base = nullptr) {
        juxtest::WriteFile(mDir / file, bytes);
        std::int32_t ignored = -1;
        return Lib().openPkg((mDir / file).c_str(), base ? base : &ignored);
    }

    testsupport::TempDir mDir{"juxcore"};
    testsupport::LogCapture mLog{false};
};

TEST(JuxCoreTable, HandsOutSeventeenFunctionsAndNothingElse) {
    // The valid indices form two blocks, 0 to 13 and 100 to 102, which gives 14 + 3 = 17
    // functions.
    for (int index : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 100, 101, 102})
        EXPECT_NE(getPkgFunction(index), nullptr) << index;
    // These probe both sides of each block: -1 and 14 around the first, 99 and 103 around the
    // second.
    for (int index : {-1, 14, 15, 99, 103, 1000}) EXPECT_EQ(getPkgFunction(index), nullptr) << index;
}

TEST_F(JuxCoreRead, FileInfoListByteForByte) {
    // The names are not in alphabetical order, so the indices 0, 1 and 2 expected below show that
    // the list keeps the order in which the entries were built.
    const std::string bytes = juxtest::Build({
        {"tex/icon", std::string(8, '\1') + "px", Jux3Writer::Kind(Jux3FileType::Texture2D, 5)},
        {"a", "x", Jux3Writer::Kind(Jux3FileType::AssetBundle, 1)},
        {"dir/raw", "", 0, Jux3Storage::Deflated},
    });
    const JuxHandle h = Open(bytes);
    ASSERT_NE(h, 0);
    std::uint8_t* info = Lib().getAllFileInfo(h);
    ASSERT_NE(info, nullptr);
    // A record is a 4-byte little-endian index, a kind byte, a name length byte and the name
    // without a terminator. The kind byte holds the reference in its high half and the file type
    // in its low half, so Kind(Texture2D, 5) becomes 0x52.
    const std::vector<std::uint8_t> expected = {
        3, 0, 0, 0,                                                // count
        0, 0, 0, 0, 0x52, 8, 't', 'e', 'x', '/', 'i', 'c', 'o', 'n',  // texture, TemplateRef
        1, 0, 0, 0, 0x11, 1, 'a',                                  // bundle, Common
        2, 0, 0, 0, 0x00, 7, 'd', 'i', 'r', '/', 'r', 'a', 'w',    // raw, None
    };
    // The call gives no length, so the expected vector decides how much is compared: 4 bytes of
    // count, then records of 14, 7 and 13 bytes, 38 in all.
    EXPECT_EQ(std::vector<std::uint8_t>(info, info + expected.size()), expected);
    // The list is allocated by the library and has to go back through destroyBuffer.
    Lib().destroyBuffer(info);

    const JuxHandle empty = Open(juxtest::Build({}), "empty.jux3");
    ASSERT_NE(empty, 0);
    info = Lib().getAllFileInfo(empty);
    ASSERT_NE(info, nullptr);
    // A package without entries still returns a buffer holding a zero count, which keeps null free
    // to mean failure.
    EXPECT_EQ(std::memcmp(info, "\0\0\0\0", 4), 0);
    Lib().destroyBuffer(info);
}

// Every read form, on a stored and on a deflated copy of the same entries.
class JuxCoreReadForms : public JuxCoreRead, public ::testing::WithParamInterface<Jux3Storage> {};

TEST_P(JuxCoreReadForms, WholeRangeAndIntoArray) {
    // The content is far larger than most of the ranges below, so a range read at 150000 has to
    // reach deep into the deflated copy as well.
    const std::string big = juxtest::Pattern(200000, 7);
    const JuxHandle h = Open(juxtest::Build({{"big", big, 0, GetParam()}, {"empty", "", 0, GetParam()}}));
    ASSERT_NE(h, 0);
    const auto& lib = Lib();

    std::string content;
    EXPECT_EQ(lib.Content(h, 0, content), 200000);
    EXPECT_EQ(content, big);
    // Zero is a success for an empty entry. Failures are negative, so callers must test for less
    // than zero and not for zero.
    EXPECT_EQ(lib.Content(h, 1, content), 0);
    EXPECT_EQ(lib.getFileSize(h, 0), 200000);
    EXPECT_EQ(lib.getFileSize(h, 1), 0);

    // The result field is the number of bytes expected, or -1 where the range must be refused.
    struct Range {
        std::int32_t offset, size, result;
    };
    // A range that runs over the end is cut short: offset 199990 with size 100 yields the 10 bytes
    // that remain. An offset equal to the entry size is still valid and yields 0, while one byte
    // further is an error, as are a negative offset and a negative size.
    for (const Range r : {Range{0, 100, 100}, Range{150000, 4096, 4096}, Range{199990, 100, 10},
                          Range{200000, 10, 0}, Range{0, 200000, 200000}, Range{0, 300000, 200000},
                          Range{123, 0, 0}, Range{200001, 1, -1}, Range{-1, 10, -1}, Range{0, -5, -1}}) {
        // At least one byte is allocated, so that data() is a real pointer for size 0, and so that
        // size -5 does not turn into a huge unsigned length.
        std::vector<std::uint8_t> memory(static_cast<std::size_t>(std::max(r.size, 1)), 0xee);
        EXPECT_EQ(lib.readBuffer(h, 0, r.offset, memory.data(), r.size), r.result) << r.offset << "+" << r.size;
        // Refused ranges must skip this check, because substr would convert offset -1 to a huge
        // position and throw.
        if (r.result > 0) {
            EXPECT_EQ(std::string(memory.begin(), memory.begin() + r.result), big.substr(r.offset, r.result));
        }
    }

    std::vector<std::uint8_t> array(200010, 0);
    EXPECT_EQ(lib.getFileIntoBuffer(h, 0, array.data(), 200000), 200000);
    EXPECT_EQ(std::string(array.begin(), array.begin() + 200000), big);
    // Spare room is allowed and the return value is the entry's size, not the array's. This
    // differs from readBuffer, which fills a short buffer with part of the entry.
    EXPECT_EQ(lib.getFileIntoBuffer(h, 0, array.data(), 200010), 200000);
    EXPECT_EQ(lib.getFileIntoBuffer(h, 0, array.data(), 199999), -1) << "an array too small is refused whole";
    // A null array is accepted here because the entry is empty and nothing has to be written.
    EXPECT_EQ(lib.getFileIntoBuffer(h, 1, nullptr, 0), 0);

    // With two entries the valid indices are 0 and 1, so 2 is the first one past the end.
    for (std::int32_t bad : {-1, 2, 1000}) {
        // The pointer starts out non-null, so the check for null below proves that a failed call
        // resets it.
        std::uint8_t* out = reinterpret_cast<std::uint8_t*>(&array[0]);
        EXPECT_LT(lib.getFileContent(h, bad, &out), 0);
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(lib.getFileSize(h, bad), -1);
        EXPECT_EQ(lib.readBuffer(h, bad, 0, array.data(), 1), -1);
        EXPECT_EQ(lib.getFileIntoBuffer(h, bad, array.data(), 10), -1);
        EXPECT_EQ(lib.getRawFileInfo(h, bad), -1);
    }
    EXPECT_TRUE(mLog.Contains("no entry 2"));
}

// The generator names the two variants after their storage, so a failing test shows which form
// broke.
INSTANTIATE_TEST_SUITE_P(Storage, JuxCoreReadForms, ::testing::Values(Jux3Storage::Stored, Jux3Storage::Deflated),
                         [](const auto& info) { return info.param == Jux3Storage::Stored ? "Stored" : "Deflated"; });

TEST_F(JuxCoreRead, RawOffsetOnlyForStoredEntries) {
    const std::string bytes = juxtest::Build({
        {"bundle", "BUNDLE-BYTES", Jux3Writer::Kind(Jux3FileType::AssetBundle, 0)},
        {"raw", juxtest::Pattern(5000, 1), 0, Jux3Storage::Deflated},
        {"plain", "plain text", 0},
    });
    const JuxHandle h = Open(bytes);
    ASSERT_NE(h, 0);
    const std::int32_t at = Lib().getRawFileInfo(h, 0);
    // The test stops here on 0 or -1, since a negative offset cast to an unsigned type would make
    // substr throw.
    ASSERT_GT(at, 0);
    EXPECT_EQ(bytes.substr(static_cast<std::size_t>(at), 12), "BUNDLE-BYTES");
    // Zero can serve as this answer because stored data lies at an offset above 0, as the other
    // two entries show. A bad index or handle gives -1 instead.
    EXPECT_EQ(Lib().getRawFileInfo(h, 1), 0) << "a deflated entry has no plain offset";
    const std::int32_t plain = Lib().getRawFileInfo(h, 2);
    ASSERT_GT(plain, 0);
    EXPECT_EQ(bytes.substr(static_cast<std::size_t>(plain), 10), "plain text");
}

TEST_F(JuxCoreRead, ListsNamesBelowADirectoryIgnoringCase) {
    const JuxHandle h = Open(juxtest::Build({{"ui/Frame", "1"}, {"ui/sub/deep", "2"}, {"uix/other", "3"},
                                             {"top", "4"}, {"UI/upper", "5"}}));
    ASSERT_NE(h, 0);
    const auto& lib = Lib();
    using Names = std::vector<std::string>;
    // An empty or null directory lists the whole package in package order, with the names in their
    // own case.
    EXPECT_EQ(lib.List(h, ""), (Names{"ui/Frame", "ui/sub/deep", "uix/other", "top", "UI/upper"}));
    EXPECT_EQ(lib.List(h, nullptr).size(), 5u);
    // The match ends at a slash, so "uix/other" is not below "ui", and it descends into
    // subdirectories, so "ui/sub/deep" is.
    for (const char* dir : {"ui", "ui/", "Ui"}) EXPECT_EQ(lib.List(h, dir), (Names{"ui/Frame", "ui/sub/deep", "UI/upper"})) << dir;
    EXPECT_EQ(lib.List(h, "ui/sub"), (Names{"ui/sub/deep"}));
    // The count starts at -5, so reading 0 afterwards proves that the call wrote it.
    std::int32_t count = -5;
    EXPECT_TRUE(lib.List(h, "nothing", &count).empty());
    EXPECT_EQ(count, 0) << "an empty listing is 0 bytes (its buffer is still freed)";
    std::uint8_t* buffer = nullptr;
    // The result counts bytes, not names: "ui/sub/deep" has 11. The buffer is not terminated, so
    // the string must be built from that length.
    EXPECT_EQ(lib.listFile(h, "ui/sub", &buffer), 11);  // no NUL after the last name
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 11), "ui/sub/deep");
    lib.destroyBuffer(buffer);
}

TEST_F(JuxCoreRead, HandlesAreCountedAndStaleOnesAreErrors) {
    const auto& lib = Lib();
    const std::string bytes = juxtest::Build({{"a", "alpha"}});
    // Counts are compared with this starting value until releaseAllPkg, after which the total must
    // be exactly 0.
    const int before = lib.countOfFileOpened();
    const JuxHandle first = Open(bytes);
    // Opening the same path again gives a second, independent handle, so closing one must leave
    // the other readable.
    const JuxHandle second = Open(bytes);
    ASSERT_NE(first, 0);
    ASSERT_NE(second, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(lib.countOfFileOpened(), before + 2);
    lib.closePkg(first);
    EXPECT_EQ(lib.countOfFileOpened(), before + 1);

    std::string content;
    EXPECT_LT(lib.Content(first, 0, content), 0);
    // The count starts at 0, so a negative value can only come from the call. That separates a bad
    // handle from an empty listing, since both return no names.
    std::int32_t count = 0;
    lib.List(first, "", &count);
    EXPECT_LT(count, 0);
    EXPECT_EQ(lib.getAllFileInfo(first), nullptr);
    EXPECT_EQ(lib.getFileSize(first, 0), -1);
    EXPECT_EQ(lib.getRawFileInfo(first, 0), -1);
    // A number that was never handed out is treated like a closed handle.
    EXPECT_EQ(lib.getFileSize(987654321, 0), -1);
    lib.closePkg(first);  // twice: only a warning
    lib.closePkg(0);
    EXPECT_TRUE(mLog.Contains("unknown package handle " + std::to_string(first)));
    // The repeated close must not have touched the second package or lowered the count again.
    EXPECT_EQ(lib.Content(second, 0, content), 5);
    EXPECT_EQ(lib.countOfFileOpened(), before + 1);

    lib.releaseAllPkg();
    EXPECT_EQ(lib.countOfFileOpened(), 0);
    EXPECT_EQ(lib.getFileSize(second, 0), -1);
    // Handle numbering continues across releaseAllPkg, so an old handle cannot come to mean a
    // newer package.
    const JuxHandle third = Open(bytes);
    EXPECT_GT(third, second) << "handles are never reused";
}

TEST_F(JuxCoreRead, NullArgumentsAreErrors) {
    const auto& lib = Lib();
    // Starting from 7 shows that a failed open sets the base to 0. The base pointer itself may be
    // null, as the next open does.
    std::int32_t base = 7;
    EXPECT_EQ(lib.openPkg(nullptr, &base), 0);
    EXPECT_EQ(base, 0);
    EXPECT_EQ(lib.openPkg("", nullptr), 0);
    EXPECT_EQ(lib.openPkg((mDir / "missing.jux3").c_str(), &base), 0);
    EXPECT_TRUE(mLog.Contains("missing.jux3"));
    const JuxHandle h = Open(juxtest::Build({{"a", "alpha"}}));
    EXPECT_EQ(lib.listFile(h, "", nullptr), -1);
    EXPECT_EQ(lib.getFileContent(h, 0, nullptr), -1);
    EXPECT_EQ(lib.readBuffer(h, 0, 0, nullptr, 4), -1);
    EXPECT_EQ(lib.getFileIntoBuffer(h, 0, nullptr, 5), -1);
    lib.destroyBuffer(nullptr);
}

TEST_F(JuxCoreRead, PackageAtABaseOffsetInsideAnotherFile) {
    const std::string package = juxtest::Build({{"bundle", "BUNDLE", Jux3Writer::Kind(Jux3FileType::AssetBundle, 0)},
                                                {"text", juxtest::Pattern(3000, 3), 0, Jux3Storage::Deflated}});
    // The prefix is 17 + 1000 = 1017 bytes long, which is the base the library has to report.
    const std::string prefix = "HOST FILE HEADER " + juxtest::Pattern(1000, 9);
    // The locator sits at the very end of the host file and holds the package's start, so other
    // bytes may lie between the package and the locator.
    const std::string host = prefix + package + "trailing host bytes" + jux::Jux3Format::EncodeLocator(
                                 static_cast<std::uint32_t>(prefix.size()));
    std::int32_t base = -1;
    const JuxHandle h = Open(host, "host.bin", &base);
    ASSERT_NE(h, 0);
    EXPECT_EQ(base, static_cast<std::int32_t>(prefix.size()));
    std::string content;
    EXPECT_EQ(Lib().Content(h, 1, content), 3000);
    EXPECT_EQ(content, juxtest::Pattern(3000, 3));
    const std::int32_t at = Lib().getRawFileInfo(h, 0);
    // Raw offsets count from the start of the package. Code that reads the host file itself has to
    // add the base.
    EXPECT_EQ(host.substr(static_cast<std::size_t>(base + at), 6), "BUNDLE") << "base + raw offset is in the host file";

    // A locator that points past the package, or at garbage, opens nothing.
    EXPECT_EQ(Open(prefix + package + jux::Jux3Format::EncodeLocator(3), "bad1.bin"), 0);
    EXPECT_EQ(Open(prefix + package + jux::Jux3Format::EncodeLocator(0x7fffff00), "bad2.bin"), 0);
    // The offset is correct this time, which leaves the flipped bit as the one thing wrong.
    std::string locator = jux::Jux3Format::EncodeLocator(static_cast<std::uint32_t>(prefix.size()));
    locator[9] ^= 1;  // its own CRC no longer matches
    EXPECT_EQ(Open(prefix + package + locator, "bad3.bin"), 0);
}

TEST_F(JuxCoreRead, ApplicationPackageAsADirectory) {
    const auto& lib = Lib();
    std::int32_t base = -1;
    // This holds even if an earlier test called initPkgSystem, because TearDown releases the
    // application package too.
    EXPECT_EQ(lib.openPkgInAssets("levels.jux3", &base), 0) << "nothing before initPkgSystem";
    EXPECT_TRUE(mLog.Contains("initPkgSystem"));

    juxtest::WriteFile(mDir / "app" / "levels.jux3", juxtest::Build({{"level/1", "one"}}));
    juxtest::WriteFile(mDir / "app" / "sub" / "more.jux3", juxtest::Build({{"x", "y"}}));
    // This is a valid package, so the refusals below come from the path and not from the content.
    juxtest::WriteFile(mDir / "outside.jux3", juxtest::Build({{"secret", "s"}}));
    lib.initPkgSystem((mDir / "app").c_str());
    const JuxHandle h = lib.openPkgInAssets("levels.jux3", &base);
    ASSERT_NE(h, 0);
    // In a directory the package is a file of its own, so it starts at offset 0.
    EXPECT_EQ(base, 0);
    std::string content;
    EXPECT_EQ(lib.Content(h, 0, content), 3);
    EXPECT_NE(lib.openPkgInAssets("sub/more.jux3", &base), 0);

    // The log is cleared so that the error count below covers just the four refused names.
    mLog.Clear();
    const std::string absolute = (mDir / "outside.jux3").string();
    // Names must stay below the application directory. "sub/../../outside.jux3" starts inside it
    // but climbs back out, and it is refused like the plain parent path, the absolute path and the
    // empty name.
    for (const char* bad : {"../outside.jux3", "sub/../../outside.jux3", absolute.c_str(), ""}) {
        EXPECT_EQ(lib.openPkgInAssets(bad, &base), 0) << bad;
        EXPECT_EQ(base, 0);
    }
    EXPECT_EQ(mLog.Errors().size(), 4u);
    EXPECT_EQ(lib.openPkgInAssets("missing.jux3", &base), 0);

    lib.releaseAllPkg();
    EXPECT_EQ(lib.openPkgInAssets("levels.jux3", &base), 0) << "release drops the application package too";
    lib.initPkgSystem((mDir / "app").c_str());
    EXPECT_NE(lib.openPkgInAssets("levels.jux3", &base), 0);
}

TEST_F(JuxCoreRead, ApplicationPackageAsAContainerFile) {
    const auto& lib = Lib();
    const std::string levels = juxtest::Build({{"level/1", "one"}, {"bundle", "BUNDLE", 1}});
    juxtest::WriteFile(mDir / "parts" / "levels.jux3", levels);
    juxtest::WriteFile(mDir / "parts" / "ui.jux3", juxtest::Build({{"frame", juxtest::Pattern(999, 2), 0,
                                                                    Jux3Storage::Deflated}}));
    // This file becomes the deflated entry "notes", used at the end of the test.
    juxtest::WriteFile(mDir / "parts" / "notes.txt", "deflated by default");
    std::ostringstream out, err;
    // The container is itself a package made by the packer with default options, and the packages
    // inside it become its entries. It is written beside "parts", not into it, so it does not pack
    // itself.
    ASSERT_EQ(jux::JuxPack::Pack(mDir / "parts", mDir / "base.apk", {}, out, err), 0) << err.str();
    const std::string container = juxtest::ReadFile(mDir / "base.apk");

    lib.initPkgSystem((mDir / "base.apk").c_str());
    std::int32_t base = -1;
    const JuxHandle h = lib.openPkgInAssets("levels.jux3", &base);
    ASSERT_NE(h, 0);
    EXPECT_GT(base, 0);
    // The inner package lies in the container byte for byte, starting at the reported base.
    EXPECT_EQ(container.substr(static_cast<std::size_t>(base), levels.size()), levels);
    std::string content;
    EXPECT_EQ(lib.Content(h, 0, content), 3);
    EXPECT_EQ(content, "one");
    // Two offsets add up here: the package's place in the container and the entry's place in the
    // package.
    EXPECT_EQ(container.substr(static_cast<std::size_t>(base + lib.getRawFileInfo(h, 1)), 6), "BUNDLE");

    // The packer drops extensions from entry names, yet both "levels.jux3" and the bare "ui" find
    // their package.
    const JuxHandle ui = lib.openPkgInAssets("ui", &base);
    ASSERT_NE(ui, 0);
    // The inner package has to be stored, but its own entries may still be deflated.
    EXPECT_EQ(lib.Content(ui, 0, content), 999);
    EXPECT_EQ(content, juxtest::Pattern(999, 2));

    mLog.Clear();
    EXPECT_EQ(lib.openPkgInAssets("missing.jux3", &base), 0);
    EXPECT_EQ(lib.openPkgInAssets("notes", &base), 0) << "a deflated entry cannot be opened in place";
    EXPECT_TRUE(mLog.Contains("must be stored"));
}

}  // namespace
