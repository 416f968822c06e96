// juxpack: a directory in, a package out, and back through the library; its rules, its
// listing and its refusals.
#include "platform/JuxPack.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "JuxTestSupport.h"
#include "platform/Jux3BundleArchive.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using jux::JuxPack;
using juxtest::Lib;

namespace {

// Each test fills an input directory with Put, runs the packer through its command line with Pack
// or Run, and then judges the exit code, the two output streams or the package itself. Entries
// reads the package back through the library, so the packer's view and the reader's view have to
// agree. TearDown releases any package a test left open.
class JuxPackTest : public ::testing::Test {
protected:
    void TearDown() override { Lib().releaseAllPkg(); }

    void Put(const std::string& relative, const std::string& content) { juxtest::WriteFile(mIn / relative, content); }
    // Both streams are emptied first, so mOut and mErr describe the latest run alone. A test that
    // needs earlier output has to copy it.
    int Run(std::vector<std::string> args) {
        mOut.str("");
        mErr.str("");
        return JuxPack::Run(args, mOut, mErr);
    }
    // Options go in front and the input and output paths last, so an option's value, such as the
    // name after --delete, follows it directly.
    int Pack(std::vector<std::string> options = {}) {
        options.push_back(mIn.string());
        options.push_back(mPackage.string());
        return Run(options);
    }

    struct Seen {
        std::uint8_t kind;
        bool stored;
        std::string content;
    };
    // Every entry of the package by name, read through the library.
    std::map<std::string, Seen> Entries() {
        std::map<std::string, Seen> seen;
        const JuxHandle h = Lib().openPkg(mPackage.c_str(), nullptr);
        EXPECT_NE(h, 0);
        std::uint8_t* info = Lib().getAllFileInfo(h);
        if (!info) return seen;
        // The buffer starts with a 4-byte count, and the records follow without padding.
        const std::int32_t count = static_cast<std::int32_t>(jux::Jux3Format::GetU32(info));
        const std::uint8_t* p = info + 4;
        for (std::int32_t i = 0; i < count; ++i) {
            const auto index = static_cast<std::int32_t>(jux::Jux3Format::GetU32(p));
            // The name has no terminator. Its length is in byte 5, which is also why a name cannot
            // be longer than 255 bytes.
            const std::string name(reinterpret_cast<const char*>(p + 6), p[5]);
            // The library has no call here that names the storage, so it is derived: a raw offset
            // above 0 means stored, 0 means deflated.
            Seen s{p[4], Lib().getRawFileInfo(h, index) > 0, {}};
            EXPECT_GE(Lib().Content(h, index, s.content), 0) << name;
            seen[name] = s;
            // A record is 6 bytes plus the name, so "readme" takes 12. A wrong step would misread
            // all the records after it.
            p += 6 + p[5];
        }
        Lib().destroyBuffer(info);
        Lib().closePkg(h);
        return seen;
    }

    testsupport::TempDir mDir{"juxpack"};
    // Both paths are built from mDir and must be declared after it, because members are
    // initialised in order of declaration. The package lies outside the input directory, so a
    // second run does not pack the first one's output.
    fs::path mIn = mDir / "in";
    fs::path mPackage = mDir / "out" / "test.jux3";
    std::ostringstream mOut, mErr;
};

// The length 8 is given because the header contains zero bytes, and without it the string would
// end at the first of them. Header and pixels make 16 bytes.
const std::string kTexture = std::string("\x02\x00\x01\x00\x04\x01\x00\x00", 8) + "RGBARGBA";

TEST_F(JuxPackTest, RoundTripWithKindsRulesAndStorage) {
    Put("readme.txt", "hello");
    Put("ui/frame.json", "{\"frame\": 1}");
    Put("ui/atlas.bundle", "BUNDLE");
    Put("tex/icon.tex", kTexture);
    Put("data/noext", juxtest::Pattern(10000, 4));
    Put("lua/main.lua.bytes", "print(1)");
    Put(".hidden", "dot file");
    Put("junk/skip.me", "not packed");
    // A line is a pattern followed by words. Patterns see the file name with its extension, and
    // "*" crosses slashes, since "*.bundle" matches "ui/atlas.bundle". The reference word sets the
    // high half of the kind byte and the extension the low half, so "tex/icon.tex" becomes 0x52.
    Put("juxpack.rules", "# kinds of the test\n"
                         "ui/*.json   templateref\n"
                         "tex/*       templateref\n"
                         "*.bundle    materialref\n"
                         "lua/*       common store\n"
                         "junk/*      skip\n");
    ASSERT_EQ(Pack(), 0) << mErr.str();
    // Nine files were written. The skipped one and the rule file itself are left out, which leaves
    // 7.
    EXPECT_NE(mOut.str().find("7 entries"), std::string::npos) << mOut.str();

    const auto seen = Entries();
    ASSERT_EQ(seen.size(), 7u);
    struct Want {
        const char* name;
        std::uint8_t kind;
        bool stored;
        std::string content;
    };
    // Without an option bundles are stored and the other files deflated. "lua/main.lua" is stored
    // because its rule says so, and it loses just its last extension.
    for (const Want& w : {Want{"readme", 0x00, false, "hello"}, Want{"ui/frame", 0x50, false, "{\"frame\": 1}"},
                          Want{"ui/atlas", 0x41, true, "BUNDLE"}, Want{"tex/icon", 0x52, false, kTexture},
                          Want{"data/noext", 0x00, false, juxtest::Pattern(10000, 4)},
                          Want{"lua/main.lua", 0x10, true, "print(1)"}, Want{".hidden", 0x00, false, "dot file"}}) {
        const auto found = seen.find(w.name);
        ASSERT_NE(found, seen.end()) << w.name;
        EXPECT_EQ(found->second.kind, w.kind) << w.name;
        EXPECT_EQ(found->second.stored, w.stored) << w.name;
        EXPECT_EQ(found->second.content, w.content) << w.name;
    }

    // --store keeps rules that say otherwise; --deflate deflates bundles too.
    ASSERT_EQ(Pack({"--store"}), 0) << mErr.str();
    for (const auto& [name, s] : Entries()) EXPECT_TRUE(s.stored) << name;
    ASSERT_EQ(Pack({"--deflate"}), 0) << mErr.str();
    // The command line changes the default, but a rule that names the storage wins, so this one
    // entry stays stored.
    for (const auto& [name, s] : Entries()) EXPECT_EQ(s.stored, name == "lua/main.lua") << name;

    // The same input gives the same bytes.
    const std::string once = juxtest::ReadFile(mPackage);
    // The second run overwrites the same path, which is why the first result was read into memory
    // beforehand.
    ASSERT_EQ(Pack({"--deflate"}), 0);
    EXPECT_EQ(juxtest::ReadFile(mPackage), once);
}

TEST_F(JuxPackTest, ListsAPackage) {
    Put("a/b.txt", "12345");
    Put("pic.tex", kTexture);
    // The rule file inside the input directory is optional, as the next run shows, but one named
    // on the command line is not.
    ASSERT_EQ(Pack({"--rules", (mDir / "none.rules").string()}), JuxPack::kExitFailed) << "a named rule file must exist";
    ASSERT_EQ(Pack(), 0);
    ASSERT_EQ(Run({"--list", mPackage.string()}), 0);
    // The listing is copied because the next Run empties the stream.
    const std::string listing = mOut.str();
    EXPECT_NE(listing.find("2 entries"), std::string::npos) << listing;
    // The spaces are part of the expected text, so this fixes the column layout too. The size is
    // that of the unpacked content: 5 for this file, 16 for the texture.
    EXPECT_NE(listing.find("0x00  raw/none           deflated          5  a/b"), std::string::npos) << listing;
    EXPECT_NE(listing.find("0x02  texture/none       deflated         16  pic"), std::string::npos) << listing;

    // The file begins like a package but ends too early, so it must be rejected with an error that
    // names it.
    juxtest::WriteFile(mDir / "bad.jux3", "JUX3 but nothing else");
    EXPECT_EQ(Run({"--list", (mDir / "bad.jux3").string()}), JuxPack::kExitFailed);
    EXPECT_NE(mErr.str().find("bad.jux3"), std::string::npos);
    EXPECT_EQ(Run({"--help"}), 0);
    EXPECT_NE(mOut.str().find("Usage: juxpack"), std::string::npos);
}

TEST_F(JuxPackTest, Refusals) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        std::vector<std::string> options;
        const char* message;
    };
    // The limit applies to the entry name, 200 + 1 + 60 = 261 bytes. The directory and file names
    // stay short enough on their own for the file system to accept them.
    const std::string deep = std::string(200, 'd') + "/" + std::string(60, 'f');  // 261 bytes without ".txt"
    // Names are checked as they will stand in the package. "x/..txt" loses its extension and
    // becomes "x/.", a dot segment, and "a.txt" and "a.png" both become "a".
    const std::vector<Case> cases = {
        {"same name ignoring case", {{"Ui/a.txt", "1"}, {"ui/A.png", "2"}}, {}, "ignoring case"},
        {"same name without extension", {{"a.txt", "1"}, {"a.png", "2"}}, {}, "ignoring case"},
        {"name over 255 bytes", {{deep + ".txt", "1"}}, {}, "longer than 255"},
        {"dot segment", {{"x/..txt", "1"}}, {}, "segment"},
        {"reserved names", {{".jux3/delete.txt", "a"}}, {}, "reserved"},
        {"empty name to delete", {{"a.txt", "1"}}, {"--delete", ""}, "empty name"},
        {"bad name to delete", {{"a.txt", "1"}}, {"--delete", "a\\b"}, "backslash"},
        {"short texture", {{"t.tex", "1234"}}, {}, "8-byte header"},
        {"texture of width 0", {{"t.tex", std::string(8, '\0') + "px"}}, {}, "8-byte header"},
        {"unknown rule word", {{"a.txt", "1"}, {"juxpack.rules", "*.txt shiny\n"}}, {}, "unknown word"},
        {"rule without words", {{"a.txt", "1"}, {"juxpack.rules", "*.txt\n"}}, {}, "a pattern without"},
        {"unknown option", {{"a.txt", "1"}}, {"--shiny"}, "unknown option"},
    };
    for (const Case& c : cases) {
        // Input and package are removed before each case, so that leftover files cannot cause the
        // refusal and an old package cannot hide that nothing was written.
        fs::remove_all(mIn);
        fs::remove_all(mPackage);
        for (const auto& [file, content] : c.files) Put(file, content);
        // Bad input or bad usage gives kExitRefused. A path that does not exist or cannot be read
        // as a package gives kExitFailed, as the last check here shows.
        EXPECT_EQ(Pack(c.options), JuxPack::kExitRefused) << c.what;
        EXPECT_NE(mErr.str().find(c.message), std::string::npos) << c.what << ": " << mErr.str();
        EXPECT_FALSE(fs::exists(mPackage)) << c.what;
    }
    EXPECT_EQ(Run({mIn.string()}), JuxPack::kExitRefused) << "no output named";
    EXPECT_EQ(Run({"--rules"}), JuxPack::kExitRefused);
    EXPECT_EQ(Run({(mDir / "no-such-dir").string(), mPackage.string()}), JuxPack::kExitFailed);
}

TEST_F(JuxPackTest, BundleModeKeepsExtensionsAndNamesTheMainAsset) {
    Put("ui/Screen.tpl", "{}");
    Put("updateScript.bytes", "return 0");
    ASSERT_EQ(Pack({"--bundle", "--main", "ui/Screen.tpl"}), 0) << mErr.str();
    std::string why;
    const auto bundle = jux::Jux3BundleArchive::Open(mPackage, 0, why);
    ASSERT_TRUE(bundle) << why;
    std::map<std::string, std::string> entries;
    // Indexing the map creates an empty string under the entry's name, and Read fills it in place.
    for (std::size_t i = 0; i < bundle->Count(); ++i) ASSERT_TRUE(bundle->Read(i, entries[bundle->Name(i)], why));
    // The main asset is recorded as an extra entry, ".jux3/main", whose content is the asset's
    // name. Input files may therefore not use names such as ".jux3/delete".
    EXPECT_EQ(entries, (std::map<std::string, std::string>{{".jux3/main", "ui/Screen.tpl"},
                                                           {"ui/Screen.tpl", "{}"},
                                                           {"updateScript.bytes", "return 0"}}));
    // Refused: a main asset that is not there, the same name ignoring case, --main alone.
    EXPECT_EQ(Pack({"--bundle", "--main", "missing.tpl"}), JuxPack::kExitRefused);
    EXPECT_NE(mErr.str().find("missing.tpl"), std::string::npos) << mErr.str();
    // With extensions kept, the clash needs the full name to match apart from case. In this mode
    // "a.txt" and "a.png" would remain two names.
    Put("UI/screen.tpl", "{}");
    EXPECT_EQ(Pack({"--bundle"}), JuxPack::kExitRefused);
    EXPECT_NE(mErr.str().find("ignoring case"), std::string::npos) << mErr.str();
    EXPECT_EQ(Pack({"--main", "ui/Screen.tpl"}), JuxPack::kExitRefused);
}

// The cut is made at the last dot of the last path segment, so "c.d.e" becomes "c.d" and a dot in
// a directory name is ignored. A dot that begins the segment does not count, or ".hidden" would
// end up with no name.
TEST(JuxPackNames, EntryNames) {
    EXPECT_EQ(JuxPack::EntryName("readme.txt"), "readme");
    EXPECT_EQ(JuxPack::EntryName("a.b/c.d.e"), "a.b/c.d");
    EXPECT_EQ(JuxPack::EntryName("dir/noext"), "dir/noext");
    EXPECT_EQ(JuxPack::EntryName("dir/.hidden"), "dir/.hidden");
    EXPECT_EQ(JuxPack::EntryName("dir.x/file"), "dir.x/file");
}

}  // namespace
