// Truncated, corrupt and hostile packages: every one fails to open, or its entry fails to
// read, with a logged reason, and nothing crashes or reads past its bounds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

#include "JuxTestSupport.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using jux::Jux3FileType;
using jux::Jux3Storage;
using jux::Jux3Writer;
using juxtest::Layout;
using juxtest::Lib;

namespace {

// Three entries with names of six bytes, so a name can be swapped for a bad one in place.
std::string Sample() {
    // The order matters, because the mutations address entries by index: 0 is stored with 14
    // bytes, 1 is deflated, 2 is a texture with eight bytes in front of its pixels.
    return juxtest::Build({
        {"xxxxxx", "stored content", 0},
        {"dir/yy", juxtest::Pattern(4000, 5), 0x10, Jux3Storage::Deflated},
        {"tex/zz", std::string(8, '\2') + "pixels", Jux3Writer::Kind(Jux3FileType::Texture2D, 5)},
    });
}

class JuxCoreCorrupt : public ::testing::Test {
protected:
    // OpenBytes leaves its handles open, so they are all released here.
    void TearDown() override { Lib().releaseAllPkg(); }

    // Writes each case to a file of its own, so a package that did open is never overwritten by
    // the next case. Returns 0 when the library refuses the bytes; the reason is then in the log.
    JuxHandle OpenBytes(const std::string& bytes) {
        const fs::path file = mDir / ("case" + std::to_string(mCounter++) + ".jux3");
        juxtest::WriteFile(file, bytes);
        return Lib().openPkg(file.c_str(), nullptr);
    }

    testsupport::TempDir mDir{"juxcorrupt"};
    testsupport::LogCapture mLog{false};
    int mCounter = 0;
};

// The baseline for the other tests: if the sample were bad to begin with, their refusals would
// prove nothing.
TEST_F(JuxCoreCorrupt, TheSampleItselfOpens) {
    EXPECT_NE(OpenBytes(Sample()), 0);
    EXPECT_TRUE(mLog.Errors().empty());
}

TEST_F(JuxCoreCorrupt, TruncatedAnywhereFailsToOpen) {
    const std::string bytes = Sample();
    // Runs from an empty file up to one byte short of the whole package.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        // Cleared on each pass, so that the message found belongs to this length and not to an
        // earlier one.
        mLog.Clear();
        EXPECT_EQ(OpenBytes(bytes.substr(0, length)), 0) << "truncated to " << length;
        EXPECT_TRUE(mLog.Contains("openPkg failed")) << length;
    }
}

TEST_F(JuxCoreCorrupt, EveryFlippedBitOfHeaderOrTableFailsToOpen) {
    const std::string bytes = Sample();
    // Stops at the end of the entry table because the checksums reach no further. A flipped data
    // byte is noticed only when its entry is read.
    const std::size_t tableEnd = Layout::TableOffset(bytes) + Layout::TableSize(bytes);
    for (std::size_t at = 0; at < tableEnd; ++at) {
        // The lowest and the highest bit of each byte are tried, each on an intact copy, so a
        // second flip can't hide the first.
        for (int bit : {0, 7}) {
            std::string flipped = bytes;
            flipped[at] = static_cast<char>(flipped[at] ^ (1 << bit));
            EXPECT_EQ(OpenBytes(flipped), 0) << "byte " << at << " bit " << bit;
        }
    }
}

// One way to damage the sample. The edit works on the bytes in place, and reason is a part of the
// message that must be logged, which proves that the intended check refused the package and not an
// earlier one.
struct Mutation {
    const char* what;
    std::function<void(std::string&)> apply;  // checksums are put right afterwards unless said
    const char* reason;
    // True for damage that must get past the checksums to reach a later check. False where a
    // checksum is itself under test, or where the table's size is made absurd and a CRC over it
    // could not be computed.
    bool fixChecksums = true;
};

// Gives the position of a field within record i. The fields used here are 0 data offset, 4 stored
// size, 8 unpacked size, 16 name offset, 20 name length, 21 kind, 22 storage and 23 the reserved
// byte.
std::size_t Rec(const std::string& p, std::size_t i, std::size_t field) { return Layout::Record(p, i) + field; }

// Overwrites the name of entry 0. The length must stay 6 because the other names follow directly.
// The ASSERT leaves only this helper, so a wrong length is reported and the case goes on with the
// old name.
void Name(std::string& p, std::string_view bad) {
    ASSERT_EQ(bad.size(), 6u);
    p.replace(Layout::NameArea(p), 6, bad);
}

TEST_F(JuxCoreCorrupt, MutationsAreRefusedWithTheirReason) {
    // Several values sit right at a limit. Data starting 3 bytes before the end runs 11 bytes past
    // it, as entry 0 has 14. Offset 0xfffffffe plus 14 wraps to 12 in 32 bits, so the sum needs a
    // wider type. The three names take 18 bytes, so offset 13 plus length 6 ends one byte outside.
    // The claimed 0x7fff0000 bytes stay below 2 GiB, so only a comparison with the small stored
    // size can refuse them.
    const std::vector<Mutation> cases = {
        {"bad magic", [](std::string& p) { p[0] = 'X'; }, "bad magic"},
        {"header CRC", [](std::string& p) { p[28] ^= 1; }, "header checksum", false},
        {"table CRC", [](std::string& p) { p[20] ^= 1; Layout::FixHeaderCrc(p); }, "entry table checksum", false},
        {"table byte", [](std::string& p) { p[Rec(p, 1, 12)] ^= 4; }, "entry table checksum", false},
        {"version", [](std::string& p) { p[4] = 2; }, "unsupported version"},
        {"header size", [](std::string& p) { p[6] = 40; }, "bad header size"},
        {"package longer than file", [](std::string& p) { Layout::SetU32(p, 24, Layout::U32(p, 24) + 1); }, "does not fit"},
        {"package shorter than header", [](std::string& p) { Layout::SetU32(p, 24, 16); }, "does not fit"},
        {"package over 2 GiB", [](std::string& p) { Layout::SetU32(p, 24, 0x80000000u); }, "too large"},
        {"table inside header", [](std::string& p) { Layout::SetU32(p, 12, 8); }, "entry table lies outside"},
        {"table past end", [](std::string& p) { Layout::SetU32(p, 16, 0xfffffff0u); Layout::FixHeaderCrc(p); },
         "entry table lies outside", false},
        {"too many entries", [](std::string& p) { Layout::SetU32(p, 8, 1000); }, "too small for 1000"},
        {"count over table", [](std::string& p) { Layout::SetU32(p, 8, 0xffffffffu); }, "too small for"},
        {"data past end", [](std::string& p) { Layout::SetU32(p, Rec(p, 0, 0), Layout::U32(p, 24) - 3); }, "data lies outside"},
        {"data offset wraps", [](std::string& p) { Layout::SetU32(p, Rec(p, 0, 0), 0xfffffffeu); }, "data lies outside"},
        {"data in header", [](std::string& p) { Layout::SetU32(p, Rec(p, 0, 0), 4); }, "data lies outside"},
        {"data on table", [](std::string& p) { Layout::SetU32(p, Rec(p, 0, 0), 40); }, "overlaps the entry table"},
        {"stored size huge", [](std::string& p) { Layout::SetU32(p, Rec(p, 1, 4), 0x7fffffffu); }, "data lies outside"},
        {"stored size differs", [](std::string& p) { Layout::SetU32(p, Rec(p, 0, 8), 13); }, "stored size differs"},
        {"inflate bomb", [](std::string& p) { Layout::SetU32(p, Rec(p, 1, 8), 0x7fff0000u); }, "cannot hold"},
        {"size over 2 GiB", [](std::string& p) { Layout::SetU32(p, Rec(p, 1, 8), 0x90000000u); }, "size too large"},
        {"storage 2", [](std::string& p) { p[Rec(p, 0, 22)] = 2; }, "unknown storage"},
        {"reserved byte", [](std::string& p) { p[Rec(p, 0, 23)] = 1; }, "reserved byte"},
        {"file type 3", [](std::string& p) { p[Rec(p, 0, 21)] = 0x03; }, "bad kind"},
        {"load type 6", [](std::string& p) { p[Rec(p, 0, 21)] = 0x60; }, "bad kind"},
        {"short texture", [](std::string& p) { Layout::SetU32(p, Rec(p, 2, 4), 4); Layout::SetU32(p, Rec(p, 2, 8), 4); },
         "texture shorter"},
        {"name outside", [](std::string& p) { Layout::SetU32(p, Rec(p, 2, 16), 13); }, "name lies outside"},
        {"name offset wraps", [](std::string& p) { Layout::SetU32(p, Rec(p, 2, 16), 0xffffffffu); }, "name lies outside"},
        {"empty name", [](std::string& p) { p[Rec(p, 0, 20)] = 0; }, "empty name"},
        {"leading slash", [](std::string& p) { Name(p, "/abcde"); }, "begins with"},
        {"backslash", [](std::string& p) { Name(p, "a\\bcde"); }, "backslash"},
        {"dot-dot segment", [](std::string& p) { Name(p, "a/../b"); }, "segment"},
        {"leading dot-dot", [](std::string& p) { Name(p, "../abc"); }, "segment"},
        {"dot segment", [](std::string& p) { Name(p, "./abcd"); }, "segment"},
        {"empty segment", [](std::string& p) { Name(p, "a//bcd"); }, "empty segment"},
        {"trailing slash", [](std::string& p) { Name(p, "abcde/"); }, "empty segment"},
        {"NUL", [](std::string& p) { Name(p, std::string_view("ab\0cde", 6)); }, "NUL"},
        {"bad UTF-8", [](std::string& p) { Name(p, "ab\xff" "cde"); }, "UTF-8"},
        {"overlong UTF-8", [](std::string& p) { Name(p, "a\xc0\xaf" "bcd"); }, "UTF-8"},
        {"surrogate", [](std::string& p) { Name(p, "\xed\xa0\x80" "abc"); }, "UTF-8"},
        {"cut UTF-8", [](std::string& p) { Name(p, "abcde\xe4"); }, "UTF-8"},
    };
    for (const Mutation& m : cases) {
        // A fresh sample for each case, so that damage does not add up.
        std::string bytes = Sample();
        m.apply(bytes);
        // The table's CRC is kept in the header, so the header's own CRC has to be renewed along
        // with it.
        if (m.fixChecksums) Layout::FixTableCrc(bytes);
        mLog.Clear();
        EXPECT_EQ(OpenBytes(bytes), 0) << m.what;
        EXPECT_TRUE(mLog.Contains(m.reason)) << m.what << ": " << (mLog.Errors().empty() ? "" : mLog.Errors()[0]);
    }
}

TEST_F(JuxCoreCorrupt, ValidUtf8NamesOpen) {
    std::string bytes = Sample();
    // Four characters but six bytes: each é takes two. Name lengths count bytes, so this fits the
    // slot exactly.
    Name(bytes, "\xc3\xa9t\xc3\xa9!");  // "été!"
    Layout::FixTableCrc(bytes);
    EXPECT_NE(OpenBytes(bytes), 0);
}

// The table is sound but an entry's bytes are not: the read fails with a negative size.
TEST_F(JuxCoreCorrupt, CorruptEntriesGiveANegativeSize) {
    const std::string content = juxtest::Pattern(4000, 5);
    const std::string deflated = jux::Jux3Format::Deflate(content);
    // Taken over the unpacked content, so the prepared entries below can pair a correct CRC with a
    // wrong size or a broken stream.
    const std::uint32_t crc = jux::Jux3Format::Crc32(content.data(), content.size());
    Jux3Writer writer;
    writer.Add("stored", 0, Jux3Storage::Stored, "stored content");
    writer.Add("deflated", 0, Jux3Storage::Deflated, content);
    // AddPrepared takes the packed bytes, the size and the CRC as given, which lets the table be
    // consistent and still make a false claim. The content is 4000 bytes long, so 4001 and 3999
    // are each off by one.
    writer.AddPrepared("claims-more", 0, Jux3Storage::Deflated, deflated, 4001, crc);
    writer.AddPrepared("claims-less", 0, Jux3Storage::Deflated, deflated, 3999, crc);
    writer.AddPrepared("trailing", 0, Jux3Storage::Deflated, deflated + "junk", 4000, crc);
    writer.AddPrepared("bad-crc", 0, Jux3Storage::Deflated, deflated, 4000, crc ^ 1);
    writer.AddPrepared("cut", 0, Jux3Storage::Deflated, deflated.substr(0, deflated.size() / 2), 4000, crc);
    writer.AddPrepared("not-deflate", 0, Jux3Storage::Deflated, std::string(100, '\xff'), 4000, crc);
    std::string bytes = writer.Build();
    // Flip data bytes of the first two entries (the table's CRC does not cover data).
    bytes[Layout::U32(bytes, Rec(bytes, 0, 0)) + 3] ^= 1;
    // Field 0 holds where the entry's data starts, so this changes the eleventh byte of the
    // compressed stream.
    bytes[Layout::U32(bytes, Rec(bytes, 1, 0)) + 10] ^= 0x55;
    const JuxHandle h = OpenBytes(bytes);
    // Opening succeeds because only the header and table are checked at that point.
    ASSERT_NE(h, 0);

    const auto& lib = Lib();
    // Larger than the largest claimed size, 4001, so a failure can't come from a buffer that is
    // too small.
    std::vector<std::uint8_t> array(8000);
    for (std::int32_t entry = 0; entry < 8; ++entry) {
        mLog.Clear();
        std::string out;
        // Each damaged entry is read in three ways: as a whole, into a caller's buffer and as a
        // range. None of them may return part of the data as if it were good.
        EXPECT_LT(lib.Content(h, entry, out), 0) << entry;
        EXPECT_EQ(lib.getFileIntoBuffer(h, entry, array.data(), static_cast<std::int32_t>(array.size())), -1) << entry;
        EXPECT_EQ(lib.readBuffer(h, entry, 0, array.data(), static_cast<std::int32_t>(array.size())), -1) << entry;
        EXPECT_TRUE(mLog.Contains("getFileContent failed")) << entry;
    }
    // A part of a stream that is cut or not deflate at all fails too.
    EXPECT_EQ(lib.readBuffer(h, 6, 3900, array.data(), 100), -1);
    // In a deflate stream 0xff opens with block type 3, which the standard reserves, so not even
    // the first ten bytes can be produced.
    EXPECT_EQ(lib.readBuffer(h, 7, 0, array.data(), 10), -1);
}

TEST_F(JuxCoreCorrupt, AFileTruncatedAfterOpenFailsItsReads) {
    const std::string bytes = juxtest::Build({{"first", "abc"}, {"last", juxtest::Pattern(5000, 1), 0,
                                                                   Jux3Storage::Deflated}});
    const fs::path file = mDir / "shrinks.jux3";
    juxtest::WriteFile(file, bytes);
    const JuxHandle h = Lib().openPkg(file.c_str(), nullptr);
    ASSERT_NE(h, 0);
    // Shortens the file in place, so the open handle sees the loss. The 100 bytes go from the end,
    // where the data of "last" lies; the table and "first" stay whole.
    ASSERT_EQ(::truncate(file.c_str(), static_cast<off_t>(bytes.size() - 100)), 0);
    std::string out;
    // Content returns the number of bytes, here the three of "abc": damage further back does not
    // affect this entry.
    EXPECT_EQ(Lib().Content(h, 0, out), 3);
    EXPECT_LT(Lib().Content(h, 1, out), 0);
    EXPECT_TRUE(mLog.Contains("unexpected end of file"));
}

}  // namespace
