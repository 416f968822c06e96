// The data files and the account list of kv_gameware.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Files.h"
#include "foundation/kv_csm.h"
#include "foundation/kv_gameware.h"
#include "foundation/kv_zlib.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

Bytes AsBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The plain bytes of a zlib stream, through zlib itself.
std::optional<std::string> Inflate(const std::string& stream) {
    // The buffer is 64 KiB. A stream with more plain text than that makes uncompress fail, so the
    // result is nullopt, just as for broken data. The texts checked through this helper are far
    // shorter.
    std::string out(1 << 16, '\0');
    // zlib reads size as the capacity of the buffer and overwrites it with the length it produced.
    // The resize below depends on that, since otherwise the result would keep its padding of zeros
    // and equal no expected text.
    uLongf size = out.size();
    if (::uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(stream.data()),
                     stream.size()) != Z_OK)
        return std::nullopt;
    out.resize(size);
    return out;
}

// Deciphers bytes as a data file under the key (the nibble cipher alone).
std::string Decipher(const std::string& bytes, const std::string& key) {
    Bytes data = AsBytes(bytes);
    Bytes k = AsBytes(key);
    // decode2 works in place on data, so the vector built from the argument is also the result.
    // The caller's string stays as it was and can be compared again.
    kv_csm::decode2(data, k);
    return std::string(data.begin(), data.end());
}

// Gives every test its own storage root and puts back the static state that kv_gameware,
// engine::Files and engine::Application share across tests: the root path, the key, the account
// list and the rename hook. A test may therefore change any of these and return early on a failed
// assertion.
class kv_gamewareFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        mOldRoot = engine::Application::persistentDataPath();
        // The root must be switched before EnsureUserPath runs, because that call makes "user"
        // under whatever root is current. In the other order the directory would appear in the old
        // root, and writes to "user/..." would throw for want of a directory.
        engine::Application::SetPersistentDataPath(mTemp.path());
        kv_gameware::m_acct.reset();
        kv_gameware::EnsureUserPath();
    }
    void TearDown() override {
        // An empty hook lets renames go through again. Without this, a test that stops while its
        // failing hook is set would make the writes of later tests fail too.
        engine::Files::SetBeforeRenameHook({});
        kv_gameware::szKey = std::string(kv_gameware::DefaultDataFileKey);
        kv_gameware::m_acct.reset();
        engine::Application::SetPersistentDataPath(mOldRoot);
    }

    // A missing file gives "<missing>" and an empty file gives "", so a comparison with "" also
    // proves that the file exists.
    std::string Raw(const std::string& name) const { return engine::Files::ReadAll(mTemp / name).value_or("<missing>"); }
    void WriteRaw(const std::string& name, const std::string& data) const {
        // A failed ASSERT in a helper returns from the helper alone. The test that called it goes
        // on, already marked as failed.
        ASSERT_TRUE(engine::Files::WriteAllAtomic(mTemp / name, data));
    }
    // The account file as plain text (it is enciphered, not compressed).
    std::string AcctText() const { return kv_gameware::ReadFile("user/acct.txt", false, true); }
    void WriteAccounts(const std::string& text) const {
        ASSERT_TRUE(kv_gameware::WriteFile("user/acct.txt", text, false, true));
    }

    // As a member, the directory exists before SetUp asks for its path and lives until after
    // TearDown has put the old root back.
    testsupport::TempDir mTemp{"kvfiles"};
    fs::path mOldRoot;
};

// The two flags of WriteFile and ReadFile are compress, then cipher. Reading back with the same
// flags would also pass if both sides shared a mistake, so the stored bytes are checked on their
// own through zlib and the bare cipher.
TEST_F(kv_gamewareFilesTest, TheFourLayoutsRoundTripAndHaveTheirByteForm) {
    // Letters of two and three UTF-8 bytes make the byte count differ from the character count, so
    // the size checks below hold for bytes alone.
    const std::string text = "Grüße aus der Farm, 泡泡 x3\nline two\tand a tab";
    const std::string key(kv_gameware::szKey);

    ASSERT_TRUE(kv_gameware::WriteFile("user/plain.txt", text, false, false));
    ASSERT_TRUE(kv_gameware::WriteFile("user/zip.txt", text, true, false));
    ASSERT_TRUE(kv_gameware::WriteFile("user/enc.txt", text, false, true));
    ASSERT_TRUE(kv_gameware::WriteFile("user/both.txt", text, true, true));

    EXPECT_EQ(kv_gameware::ReadFile("user/plain.txt", false, false), text);
    EXPECT_EQ(kv_gameware::ReadFile("user/zip.txt", true, false), text);
    EXPECT_EQ(kv_gameware::ReadFile("user/enc.txt", false, true), text);
    EXPECT_EQ(kv_gameware::ReadFile("user/both.txt", true, true), text);

    // Plain: the UTF-8 bytes, nothing more.
    EXPECT_EQ(Raw("user/plain.txt"), text);
    // Compressed, not enciphered: one plain zlib stream at the default level.
    const std::string zip = Raw("user/zip.txt");
    // Stops the test before zip[0] and zip[1] are read from a string that may be too short.
    ASSERT_GE(zip.size(), 2u);
    // 0x78 0x9C is the zlib header for deflate with a 32 KiB window at the default level. Read as
    // one number it is 30876 = 31 * 996, a multiple of 31 as the format demands.
    EXPECT_EQ(static_cast<unsigned char>(zip[0]), 0x78);
    EXPECT_EQ(static_cast<unsigned char>(zip[1]), 0x9C);
    EXPECT_EQ(Inflate(zip), text);
    // Enciphered: the same length as what it enciphers, and the cipher alone undoes it.
    const std::string enc = Raw("user/enc.txt");
    EXPECT_EQ(enc.size(), text.size());
    EXPECT_NE(enc, text);
    EXPECT_EQ(Decipher(enc, key), text);
    const std::string both = Raw("user/both.txt");
    EXPECT_EQ(both.size(), zip.size());
    // Deciphering gives back the compressed file byte for byte, so the order on writing is
    // compress first, then encipher. A reader has to undo the cipher before it inflates.
    EXPECT_EQ(Decipher(both, key), zip);
}

TEST_F(kv_gamewareFilesTest, EmptyTextsZerosAndMissingFiles) {
    ASSERT_TRUE(kv_gameware::WriteFile("user/empty.txt", "", false, true));
    EXPECT_EQ(Raw("user/empty.txt"), "");
    EXPECT_EQ(kv_gameware::ReadFile("user/empty.txt", false, true), "");
    ASSERT_TRUE(kv_gameware::WriteFile("user/emptyzip.txt", "", true, true));
    // An empty text still makes a whole zlib stream: 2 header bytes, 2 for an empty final block
    // and 4 for the checksum. The cipher keeps the length, so 8 bytes reach the disk.
    EXPECT_EQ(Raw("user/emptyzip.txt").size(), 8u);
    EXPECT_EQ(kv_gameware::ReadFile("user/emptyzip.txt", true, true), "");

    // The explicit length 3 is needed, since a string built from the bare literal would end at the
    // zero and hold just "a".
    const std::string withZero("a\0b", 3);
    for (bool compress : {false, true}) {
        for (bool cipher : {false, true}) {
            ASSERT_TRUE(kv_gameware::WriteFile("user/zero.txt", withZero, compress, cipher));
            // The text comes back cut at its first zero byte under all four flag pairs. Data that
            // may hold zeros therefore can't go through ReadFile; WriteAllBytes is the way to
            // store it.
            EXPECT_EQ(kv_gameware::ReadFile("user/zero.txt", compress, cipher), "a");
        }
    }

    EXPECT_EQ(kv_gameware::ReadFile("user/none.txt", true, true), "");
    EXPECT_FALSE(fs::exists(mTemp / "user/none.txt"));
}

TEST_F(kv_gamewareFilesTest, OtherFlagsOrAnotherKeyReadAsUnreadableNeverAsAnError) {
    const std::string text = "the farm's secret recipe, repeated: recipe recipe recipe";
    ASSERT_TRUE(kv_gameware::WriteFile("user/d.txt", text, true, true));
    // Without the cipher step the enciphered bytes reach the inflater, which rejects them, and a
    // rejected stream reads as "". The next line skips the inflating instead and gets the
    // compressed bytes as text.
    EXPECT_EQ(kv_gameware::ReadFile("user/d.txt", true, false), "");
    EXPECT_NE(kv_gameware::ReadFile("user/d.txt", false, true), text);
    kv_gameware::szKey = "q7otherkey1";
    EXPECT_EQ(kv_gameware::ReadFile("user/d.txt", true, true), "");
    ASSERT_TRUE(kv_gameware::WriteFile("user/e.txt", text, false, true));
    kv_gameware::szKey = std::string(kv_gameware::DefaultDataFileKey);
    // This file was enciphered under the other key without compression, so there is no stream
    // format or checksum to expose the mismatch. The read returns wrong but non-empty text; a
    // caller can't tell a wrong key from this layout alone.
    const std::string wrong = kv_gameware::ReadFile("user/e.txt", false, true);
    EXPECT_NE(wrong, text);
    EXPECT_FALSE(wrong.empty());
}

TEST_F(kv_gamewareFilesTest, ASetMappingNeverLeaksIntoDataFiles) {
    kv_csm::Table reversed{};
    // Maps 0 to 255, 1 to 254 and so on. Since 255 - (255 - x) = x the table is its own inverse,
    // so it can serve as both arguments of setMapping.
    for (int x = 0; x < 256; ++x) reversed[x] = static_cast<std::uint8_t>(255 - x);
    ASSERT_TRUE(kv_gameware::WriteFile("user/a.txt", "same bytes", false, true));
    const std::string before = Raw("user/a.txt");
    kv_csm().setMapping(reversed, reversed);
    ASSERT_TRUE(kv_gameware::WriteFile("user/a.txt", "same bytes", false, true));
    EXPECT_EQ(Raw("user/a.txt"), before);
    // The mapping outlives the temporary it was set through, and TearDown does not clear it, so
    // the test has to.
    kv_csm::resetMapping();
}

TEST_F(kv_gamewareFilesTest, AnEmptyKeyRefusesTheCipherWithoutTouchingTheFile) {
    testsupport::LogCapture log;
    ASSERT_TRUE(kv_gameware::WriteFile("user/k.txt", "kept", false, true));
    const std::string before = Raw("user/k.txt");
    kv_gameware::szKey.clear();
    // An empty key is reported by false and a log line, not by an exception as with a bad path.
    // The refusal comes before the file is replaced, so the bytes stored under the former key
    // remain.
    EXPECT_FALSE(kv_gameware::WriteFile("user/k.txt", "lost", false, true));
    EXPECT_EQ(Raw("user/k.txt"), before);
    EXPECT_EQ(kv_gameware::ReadFile("user/k.txt", false, true), "");
    EXPECT_TRUE(log.Contains("data-file key is not set"));
}

TEST_F(kv_gamewareFilesTest, TheKeyIsNeverLogged) {
    testsupport::LogCapture log;
    ASSERT_TRUE(kv_gameware::WriteFile("user/a.txt", "x", true, true));
    // These calls take the paths on which something goes wrong, where a message is most likely:
    // flags that don't match the file, a name outside the root, and a directory that isn't there.
    static_cast<void>(kv_gameware::ReadFile("user/a.txt", false, true));
    static_cast<void>(kv_gameware::ReadFile("../a.txt", true, true));
    EXPECT_THROW(kv_gameware::WriteFile("nodir/a.txt", "x", true, true), std::runtime_error);
    for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find(kv_gameware::szKey), std::string::npos) << line.text;
}

TEST_F(kv_gamewareFilesTest, NamesStayUnderTheRootAndDirectoriesMustExist) {
    testsupport::LogCapture log;
    // A step up, an absolute path, a path that enters "user" and then climbs two levels, and the
    // empty name. The third resolves to the same place as the first, so a check of the leading
    // characters would not be enough.
    for (const char* name : {"../escape.txt", "/tmp/escape.txt", "user/../../escape.txt", ""}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(kv_gameware::WriteFile(name, "x", false, false), std::runtime_error);
        EXPECT_THROW(kv_gameware::WriteAllBytes(name, AsBytes("x")), std::runtime_error);
        EXPECT_EQ(kv_gameware::ReadFile(name, false, false), "");
        // Unlike the writers, DeleteFile must take such a name without throwing; an exception here
        // would fail the test.
        kv_gameware::DeleteFile(name);
    }
    EXPECT_FALSE(fs::exists(mTemp.path().parent_path() / "escape.txt"));
    EXPECT_THROW(kv_gameware::WriteFile("lang/a.txt", "x", false, false), std::runtime_error);
    EXPECT_FALSE(fs::exists(mTemp / "lang"));
}

TEST_F(kv_gamewareFilesTest, WritesReplaceTheFileWholeOrNotAtAll) {
    testsupport::LogCapture log;
    ASSERT_TRUE(kv_gameware::WriteFile("user/s.txt", "old save", true, true));
    const std::string before = Raw("user/s.txt");
    // The hook runs after the new data has been written aside and before it takes the real name.
    // Returning false makes the write fail at that point, the last moment at which the old file is
    // still whole.
    engine::Files::SetBeforeRenameHook([] { return false; });
    EXPECT_THROW(kv_gameware::WriteFile("user/s.txt", "new save", true, true), std::runtime_error);
    EXPECT_THROW(kv_gameware::WriteAllBytes("user/s.txt", AsBytes("raw")), std::runtime_error);
    engine::Files::SetBeforeRenameHook({});
    EXPECT_EQ(Raw("user/s.txt"), before);
    EXPECT_EQ(kv_gameware::ReadFile("user/s.txt", true, true), "old save");
    EXPECT_EQ(engine::Files::List(mTemp / "user").size(), 1u);  // no temp file left behind
}

TEST_F(kv_gamewareFilesTest, RawBytesDeleteAndJsonDecompress) {
    kv_gameware::WriteAllBytes("user/raw.bin", Bytes{0, 1, 2, 255});
    EXPECT_EQ(Raw("user/raw.bin"), std::string("\0\1\2\xff", 4));
    kv_gameware::DeleteFile("user/raw.bin");
    EXPECT_FALSE(fs::exists(mTemp / "user/raw.bin"));
    // A second delete finds nothing and must still return normally.
    kv_gameware::DeleteFile("user/raw.bin");

    const Bytes stream = kv_zlib::Zip::Compress(AsBytes(std::string(1000, '\0')));
    // Starts with a stray byte so that the comparison shows the output being replaced, not
    // appended to. The 1000 zero bytes must all survive, unlike in the text functions, which stop
    // at the first one.
    Bytes plain = {9};
    ASSERT_TRUE(kv_gameware::json_decompress(stream, plain));
    EXPECT_EQ(plain, Bytes(1000, 0));
    // Only the last byte of the checksum trailer is gone, so all the data could still be inflated.
    // The result must be false even so.
    const Bytes truncated(stream.begin(), stream.end() - 1);
    EXPECT_FALSE(kv_gameware::json_decompress(truncated, plain));
    EXPECT_FALSE(kv_gameware::json_decompress(Bytes{}, plain));
}

// A stream whose plain text would pass 64 MiB reads as unreadable, without inflating it
// into memory.
TEST_F(kv_gamewareFilesTest, ACompressedFileThatInflatesPastTheCapIsUnreadable) {
    // Zeroing the struct leaves zalloc, zfree and opaque null, which tells deflateInit to use
    // zlib's own allocator.
    z_stream strm{};
    ASSERT_EQ(deflateInit(&strm, Z_BEST_COMPRESSION), Z_OK);
    // One MiB of 'a', whatever the name says. The letter matters: a text of zero bytes would read
    // as "" anyway, cut at its first byte, and the test would pass without any cap.
    const std::string zeros(1 << 20, 'a');
    std::string stream;
    std::string out(1 << 16, '\0');
    // 65 blocks of 1 MiB, one more than the cap of 64 MiB allows.
    const int chunks = 64 + 1;
    for (int i = 0; i < chunks; ++i) {
        strm.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        strm.avail_in = static_cast<uInt>(zeros.size());
        const int flush = i + 1 == chunks ? Z_FINISH : Z_NO_FLUSH;
        // A full output buffer (avail_out == 0) means deflate may hold more, so it is called again
        // on the same input. Space left over means the block is used up or, with Z_FINISH on the
        // last block, that the stream has ended.
        do {
            strm.next_out = reinterpret_cast<Bytef*>(out.data());
            strm.avail_out = static_cast<uInt>(out.size());
            deflate(&strm, flush);
            stream.append(out.data(), out.size() - strm.avail_out);
        } while (strm.avail_out == 0);
    }
    deflateEnd(&strm);
    WriteRaw("user/bomb.txt", stream);
    EXPECT_EQ(kv_gameware::ReadFile("user/bomb.txt", true, false), "");
}

// ---- The account list ---------------------------------------------------------------------

TEST_F(kv_gamewareFilesTest, AccountListKeepsTheThreeMostRecent) {
    const std::string xyz = "x##|sa_ri|##px\r\ny##|sa_ri|##py\r\nz##|sa_ri|##pz";
    WriteAccounts(xyz);
    kv_gameware::ReadAcct();
    ASSERT_TRUE(kv_gameware::m_acct);
    EXPECT_EQ(*kv_gameware::m_acct,
              (std::vector<std::vector<std::string>>{{"x", "px"}, {"y", "py"}, {"z", "pz"}}));
    // A fourth account goes to the front and pushes out the last one, z. The list is ordered from
    // most to least recent.
    ASSERT_TRUE(kv_gameware::WriteAcct("user/acct.txt", "w", "pw"));
    EXPECT_EQ(AcctText(), "w##|sa_ri|##pw\r\nx##|sa_ri|##px\r\ny##|sa_ri|##py");

    WriteAccounts(xyz);
    kv_gameware::ReadAcct();
    // A known name moves to the front with its new password and leaves no second entry, so x and z
    // both stay within the three.
    ASSERT_TRUE(kv_gameware::WriteAcct("user/acct.txt", "y", "new"));
    EXPECT_EQ(AcctText(), "y##|sa_ri|##new\r\nx##|sa_ri|##px\r\nz##|sa_ri|##pz");
}

TEST_F(kv_gamewareFilesTest, AccountLinesAreReadLooselyAndWrittenWhole) {
    // Bare "\n" breaks, an empty name, a line without a separator and a stray "\r".
    WriteAccounts("a##|sa_ri|##1\n##|sa_ri|##skipped\r\nlonely\r\nb\r##|sa_ri|##2##|sa_ri|##extra\n");
    kv_gameware::ReadAcct();
    // The line with the empty name is dropped. A "\r" belongs to the line break only right before
    // "\n", so the one after b stays in the name, and a third field is kept too.
    EXPECT_EQ(*kv_gameware::m_acct, (std::vector<std::vector<std::string>>{
                                        {"a", "1"}, {"lonely"}, {"b\r", "2", "extra"}}));
    ASSERT_TRUE(kv_gameware::WriteAcct("user/acct.txt", "c", "3"));
    // Writing evens out the lines: lonely gains a separator and an empty password. The entry for b
    // was third, so the new account c pushes it out.
    EXPECT_EQ(AcctText(), "c##|sa_ri|##3\r\na##|sa_ri|##1\r\nlonely##|sa_ri|##");
}

TEST_F(kv_gamewareFilesTest, WriteAcctBeforeReadAcctKeepsTheStoredAccounts) {
    WriteAccounts("x##|sa_ri|##px");
    ASSERT_FALSE(kv_gameware::m_acct);
    // With no list in memory, WriteAcct must first take in the stored accounts. If it started from
    // an empty list, x would be lost with this write.
    ASSERT_TRUE(kv_gameware::WriteAcct("user/acct.txt", "y", "py"));
    EXPECT_EQ(AcctText(), "y##|sa_ri|##py\r\nx##|sa_ri|##px");
}

TEST_F(kv_gamewareFilesTest, GuestFileAndTheGuestInReadAcct) {
    // The guest file holds a single name; the password given is dropped and its field stays empty.
    // An empty name writes an empty file.
    ASSERT_TRUE(kv_gameware::WriteAcct("user/guest.txt", "guest1", "ignored"));
    EXPECT_EQ(kv_gameware::ReadFile("user/guest.txt", false, true), "guest1##|sa_ri|##");
    ASSERT_TRUE(kv_gameware::WriteAcct("user/guest.txt", "", "whatever"));
    EXPECT_EQ(Raw("user/guest.txt"), "");

    ASSERT_TRUE(kv_gameware::WriteAcct("user/guest.txt", "guest1", ""));
    kv_gameware::ReadAcct();  // no account file: the guest file is read, the list stays empty
    // A list that is set but empty means the accounts were read and there are none. An unset one
    // means they have not been read.
    ASSERT_TRUE(kv_gameware::m_acct);
    EXPECT_TRUE(kv_gameware::m_acct->empty());
}

TEST_F(kv_gamewareFilesTest, SeparatorsInNamesOrPasswordsAndOtherPathsWriteNothing) {
    testsupport::LogCapture log;
    WriteAccounts("x##|sa_ri|##px");
    kv_gameware::ReadAcct();
    const std::string before = Raw("user/acct.txt");
    // Such text would be split differently when read back, so it is refused with false. A bare
    // "\n" counts as well, because reading breaks lines on it.
    EXPECT_FALSE(kv_gameware::WriteAcct("user/acct.txt", "evil##|sa_ri|##", "p"));
    EXPECT_FALSE(kv_gameware::WriteAcct("user/acct.txt", "n", "pa##|sa_ri|##ss"));
    EXPECT_FALSE(kv_gameware::WriteAcct("user/acct.txt", "n", "two\r\nlines"));
    EXPECT_FALSE(kv_gameware::WriteAcct("user/acct.txt", "n\nm", "p"));
    EXPECT_FALSE(kv_gameware::WriteAcct("user/guest.txt", "g##|sa_ri|##", ""));
    EXPECT_FALSE(kv_gameware::WriteAcct("user/other.txt", "n", "p"));
    EXPECT_EQ(Raw("user/acct.txt"), before);
    EXPECT_FALSE(fs::exists(mTemp / "user/guest.txt"));
    EXPECT_FALSE(fs::exists(mTemp / "user/other.txt"));
    EXPECT_EQ(kv_gameware::m_acct->size(), 1u);
    // "pa##" occurs in the password of a refused call above, so finding it would mean that a
    // rejected password was logged.
    for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find("pa##"), std::string::npos);
}

}  // namespace
