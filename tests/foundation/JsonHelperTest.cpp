/*
 * Checks how lists, dictionaries and records become JSON text and come back, and how bad input is
 * reported. The fixture turns off the engine's default log sink and copies link messages into
 * mLogged, which lets a test tell a logged failure from a thrown one. Reader takes a file path,
 * logs a failure and returns none, while ReaderFromMemory, GetJsonArray and JsonMapper::Read throw
 * to the caller. Input files are written by Put into the fixture's temporary folder just before
 * they are read.
 */
#include "foundation/JsonHelper.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "support/HostileJson.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Sample record for the mapper. Its member initialisers are the values that remain when JSON
// leaves a member out, and the defaulted comparison lets a test check a whole record at once.
struct Cell {
    int x = 0;
    int y = 0;
    std::string name;
    bool operator==(const Cell&) const = default;

    // Ties each JSON key to a member. The exact strings expected in the list test depend on the
    // order x, y, name, so moving an entry here changes them.
    static constexpr auto JsonFields() {
        return std::tuple{JsonMapper::Field("x", &Cell::x), JsonMapper::Field("y", &Cell::y),
                          JsonMapper::Field("name", &Cell::name)};
    }
};

// Owned copy of one link message. The sink receives the text as a string_view, which need not
// outlive the call, so the characters are copied.
struct Logged {
    LOG_TYPE level;
    std::string message;
    // Holds the string arguments only; arguments of other types are dropped by the sink.
    std::vector<std::string> args;
};

class JsonHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The setting is static and outlasts the fixture, so TearDown has to switch it back on.
        engine::Log::SetDefaultSinkEnabled(false);
        // The lambda keeps a pointer to this fixture, so it must be removed before the fixture is
        // destroyed.
        FWDebugUtil::SetLinkSink([this](LOG_TYPE level, std::string_view msg, FWDebugUtil::Args args) {
            Logged entry{level, std::string(msg), {}};
            for (const auto& a : args)
                if (auto* s = std::get_if<std::string>(&a.value())) entry.args.push_back(*s);
            mLogged.push_back(std::move(entry));
        });
    }
    void TearDown() override {
        FWDebugUtil::SetLinkSink({});
        engine::Log::SetDefaultSinkEnabled(true);
    }
    // Writes the bytes unchanged, replacing a file of the same name. The temporary stream is
    // destroyed at the end of its statement, which flushes and closes the file before the path is
    // returned for reading.
    fs::path Put(const std::string& name, const std::string& data) {
        const fs::path file = mDir / name;
        std::ofstream(file, std::ios::binary) << data;
        return file;
    }

    testsupport::TempDir mTemp{"json"};
    // Initialised from mTemp, so it must stay declared after it.
    fs::path mDir = mTemp.path();
    std::vector<Logged> mLogged;
};

TEST_F(JsonHelperTest, ListsWriteAsTargetAndReadBackAsArrays) {
    EXPECT_EQ(JsonHelper::Serialize(std::vector<int>{}, false), R"({"target":[]})");
    auto empty = JsonHelper::GetJsonArray<int>(R"({"target":[]})");
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());

    // 2147483647 is the largest 32-bit int, so the round trip covers the upper edge as well as a
    // negative number.
    const std::vector<int> ids{7, -2, 2147483647};
    const std::string text = JsonHelper::Serialize(ids, false);
    EXPECT_EQ(text, R"({"target":[7,-2,2147483647]})");
    // An optional equals a plain vector only when it holds a value, so this also proves that the
    // target was found.
    EXPECT_EQ(JsonHelper::GetJsonArray<int>(text), ids);

    // Records are written member by member in their declared order.
    const std::vector<Cell> cells{{1, 2, "a"}, {-3, 4, "h\xC3\xA9"}};
    EXPECT_EQ(JsonHelper::Serialize(cells, false),
              "{\"target\":[{\"x\":1,\"y\":2,\"name\":\"a\"},{\"x\":-3,\"y\":4,\"name\":\"h\xC3\xA9\"}]}");
    const std::string pretty = JsonHelper::Serialize(cells, true);
    // The 18 characters are brace and newline (2), four spaces (4), the quoted key (8), colon and
    // space (2), bracket and newline (2).
    EXPECT_EQ(pretty.substr(0, 18), "{\n    \"target\": [\n");
    EXPECT_EQ(JsonHelper::GetJsonArray<Cell>(pretty), cells);

    // The Serialization<T> record has the same form.
    Serialization<int> wrapped(ids);
    EXPECT_EQ(JsonMapper::Write(wrapped), text);

    // Members missing from an element keep their defaults; unknown ones are ignored.
    auto partial = JsonHelper::GetJsonArray<Cell>(R"({"target":[{"y":5,"z":9}],"other":1})");
    ASSERT_TRUE(partial.has_value());
    EXPECT_EQ(*partial, (std::vector<Cell>{{0, 5, ""}}));

    // No target member: none.
    EXPECT_FALSE(JsonHelper::GetJsonArray<int>("{}").has_value());
    // An explicit null counts as no target, whereas a target of the wrong kind, such as the object
    // below, throws.
    EXPECT_FALSE(JsonHelper::GetJsonArray<int>(R"({"target":null})").has_value());
    // Failures reach the caller.
    EXPECT_THROW(JsonHelper::GetJsonArray<int>("{\"target\":[1,"), nlohmann::json::parse_error);
    // The text is valid JSON, so the failure comes from mapping and not from parsing.
    EXPECT_THROW(JsonHelper::GetJsonArray<int>(R"({"target":{}})"), JsonMapError);
    // The throwing calls above must not log as well.
    EXPECT_TRUE(mLogged.empty());
}

TEST_F(JsonHelperTest, IntegersAreReadStrictly) {
    struct Case {
        const char* number;
        bool fits;
    };
    // Each number is pasted into the text as it stands. 2147483648 is one past the int range, and
    // 1e3 and 2.0 are refused although their values are whole, because JSON parses them as
    // floating point. 18446744073709551616 is 2 to the 64th, one more than an unsigned 64-bit
    // integer can hold.
    const Case cases[] = {
        {"0", true},           {"-2147483648", true}, {"2147483647", true},      {"2147483648", false},
        {"-2147483649", false}, {"3000000000", false}, {"1e3", false},           {"1.5", false},
        {"2.0", false},        {"\"7\"", false},      {"true", false},          {"null", false},
        {"18446744073709551616", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        // The tested number comes second, after a valid 1, so the reported path has to carry the
        // right index, target[1].
        const std::string text = std::string(R"({"target":[1,)") + c.number + "]}";
        if (c.fits) {
            auto read = JsonHelper::GetJsonArray<int>(text);
            EXPECT_EQ(read->at(1), std::stoll(c.number));
        } else {
            // Caught by hand because the path inside the exception is checked too; EXPECT_THROW
            // would only check its type.
            try {
                JsonHelper::GetJsonArray<int>(text);
                ADD_FAILURE() << "accepted";
            } catch (const JsonMapError& e) {
                EXPECT_EQ(e.path(), "target[1]");
            }
        }
    }
    // The range follows the element type: 256 is one above the largest std::uint8_t, and unsigned
    // takes no negative number.
    EXPECT_THROW(JsonHelper::GetJsonArray<std::uint8_t>(R"({"target":[256]})"), JsonMapError);
    EXPECT_THROW(JsonHelper::GetJsonArray<unsigned>(R"({"target":[-1]})"), JsonMapError);
}

TEST_F(JsonHelperTest, ARecordIsReadAllOrNothing) {
    Cell cell{1, 2, "keep"};
    // x is fine, y is not: neither changes.
    EXPECT_THROW(JsonMapper::Read(R"({"x":10,"y":"2"})", cell), JsonMapError);
    EXPECT_EQ(cell, (Cell{1, 2, "keep"}));
    // Here the failing member is the last one declared and y is absent, yet x must still not
    // become 10.
    EXPECT_THROW(JsonMapper::Read(R"({"x":10,"name":5})", cell), JsonMapError);
    EXPECT_EQ(cell, (Cell{1, 2, "keep"}));
    // When reading into an existing object, absent members keep their current values, here 2 and
    // "keep", and not the defaults of Cell.
    JsonMapper::Read(R"({"x":10})", cell);
    EXPECT_EQ(cell, (Cell{10, 2, "keep"}));
}

using IntPairs = Serialization<int, int>;

TEST_F(JsonHelperTest, DictionariesWriteAsKeysAndValues) {
    // A value of 0 is included to show that it is written like other values.
    const std::map<int, int> dict{{3, 10}, {5, 0}};
    const std::string text = JsonHelper::Serialize(dict, false);
    EXPECT_EQ(text, R"({"keys":[3,5],"values":[10,0]})");
    EXPECT_EQ(JsonHelper::ReaderFromMemory<IntPairs>(text).ToDictionary(), dict);

    // Written through the record itself, the before-write hook fills the lists.
    Serialization<int, int> record(dict);
    EXPECT_EQ(JsonMapper::Write(record), text);
    EXPECT_EQ(JsonMapper::Write(record, true), JsonHelper::Serialize(dict, true));

    struct Case {
        const char* text;
        std::map<int, int> pairs;
    };
    // Pairs are made up to the end of the shorter list: three keys with two values give two pairs.
    // A missing list behaves like an empty one.
    const Case cases[] = {
        {R"({"keys":[1,2,3],"values":[7,8]})", {{1, 7}, {2, 8}}},
        {R"({"keys":[1],"values":[7,8]})", {{1, 7}}},
        {R"({"keys":[],"values":[7]})", {}},
        {R"({"values":[7]})", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(JsonHelper::ReaderFromMemory<IntPairs>(c.text).ToDictionary(), c.pairs);
    }

    // The same key twice fails after reading, to the caller.
    EXPECT_THROW(JsonHelper::ReaderFromMemory<IntPairs>(R"({"keys":[4,4],"values":[1,2]})"),
                 std::invalid_argument);
}

TEST_F(JsonHelperTest, FormatJsonIndentsOutsideStrings) {
    // Each nesting level indents by four spaces, and a colon is followed by one space.
    EXPECT_EQ(JsonHelper::FormatJson(R"({"a":1,"b":[2,3]})"),
              "{\n"
              "    \"a\": 1,\n"
              "    \"b\": [\n"
              "        2,\n"
              "        3\n"
              "    ]\n"
              "}");

    struct Case {
        const char* in;
        const char* out;
    };
    // In the white space case the key ends up behind five spaces: four of indentation and the one
    // from the input. The unbalanced inputs show that text which is not valid JSON is still
    // formatted.
    const Case cases[] = {
        // Brackets, commas and colons inside strings stay as they are.
        {R"({"k{,:}":"[v]"})", "{\n    \"k{,:}\": \"[v]\"\n}"},
        // One backslash escapes the quote: the string goes on past it.
        {R"(["a\",b"])", "[\n    \"a\\\",b\"\n]"},
        // Two backslashes are one escaped backslash: the quote ends the string.
        {R"(["a\\",1])", "[\n    \"a\\\\\",\n    1\n]"},
        // Existing white space is kept beside the new.
        {"{ \"a\" :1}", "{\n     \"a\" : 1\n}"},
        // Stray closing brackets stay at the left margin and later nesting starts from 0.
        {"}]", "\n}\n]"},
        {R"(]{"a":[1]})", "\n]{\n    \"a\": [\n        1\n    ]\n}"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(JsonHelper::FormatJson(c.in), c.out);
    }
}

TEST_F(JsonHelperTest, ReaderLogsAndGivesNoneOnFailure) {
    // The file starts with the UTF-8 byte order mark EF BB BF, which must not upset the parser. It
    // has no y, so the record keeps 0 there.
    const fs::path good = Put("good.json", "\xEF\xBB\xBF{\"x\":4,\"name\":\"n\"}");
    auto tree = JsonHelper::Reader(good);
    ASSERT_TRUE(tree.has_value());
    EXPECT_EQ((*tree)["x"], 4);
    EXPECT_EQ(JsonHelper::Reader<Cell>(good), (Cell{4, 0, "n"}));
    EXPECT_TRUE(mLogged.empty());

    // Three causes of failure are covered: text that breaks off, valid JSON whose x has the wrong
    // type, and a file that does not exist.
    const fs::path bad = Put("bad.json", "{\"x\":");
    const fs::path unfit = Put("unfit.json", "{\"x\":\"four\"}");
    const fs::path missing = mDir / "missing.json";
    EXPECT_FALSE(JsonHelper::Reader(missing).has_value());
    EXPECT_FALSE(JsonHelper::Reader(bad).has_value());
    EXPECT_FALSE(JsonHelper::Reader<Cell>(missing).has_value());
    EXPECT_FALSE(JsonHelper::Reader<Cell>(unfit).has_value());
    // One entry per failing call, in call order: index 0 is the first read of the missing file and
    // index 3 the unfit record. ASSERT stops the test before those indexes are used.
    ASSERT_EQ(mLogged.size(), 4u);
    for (const auto& entry : mLogged) {
        EXPECT_EQ(entry.level, LOG_TYPE::Error);
        // The sink gets the message with its placeholder still in it; the details travel in the
        // argument.
        EXPECT_EQ(entry.message, "JsonHelper.Reader, err: {0}");
        ASSERT_EQ(entry.args.size(), 1u);
    }
    EXPECT_NE(mLogged[0].args[0].find("missing.json"), std::string::npos);
    EXPECT_NE(mLogged[3].args[0].find("x"), std::string::npos);

    // ReaderFromMemory catches nothing.
    EXPECT_THROW(JsonHelper::ReaderFromMemory<Cell>("nope"), nlohmann::json::parse_error);
}

TEST_F(JsonHelperTest, ForEachWalksInOrderAndLetsFailuresThrough) {
    std::vector<int> seen;
    JsonHelperExtensions::ForEach(std::vector<int>{3, 1, 2}, [&](int v) { seen.push_back(v); });
    EXPECT_EQ(seen, (std::vector<int>{3, 1, 2}));
    EXPECT_THROW(JsonHelperExtensions::ForEach(std::vector<int>{1}, [](int) { throw std::runtime_error("x"); }),
                 std::runtime_error);
}

TEST_F(JsonHelperTest, FloatsAreWrittenShortest) {
    // 0.1f must come out as 0.1 and not as the longer digits it has once widened to double. A
    // whole number keeps its .0.
    EXPECT_EQ(JsonHelper::Serialize(std::vector<float>{0.1f, 1.5f, -2.0f}, false), R"({"target":[0.1,1.5,-2.0]})");
    // The integer 3 is accepted for a float, although 2.0 is refused for an int.
    EXPECT_EQ(JsonHelper::GetJsonArray<float>(R"({"target":[0.1,3]})"), (std::vector<float>{0.1f, 3.0f}));
}

TEST_F(JsonHelperTest, DocumentsPastTheNestingLimitAreRefusedByEveryRead) {
    // Puts the nested value after x or before it, so both member orders are read.
    const auto cases = testsupport::HostileJsonCases(1, [](const std::string& deep, bool last) {
        return last ? R"({"x": 4, "deep": )" + deep + "}" : R"({"deep": )" + deep + R"(, "x": 4})";
    });
    for (const auto& c : cases) {
        // Both reads below may log, so earlier entries are cleared to make the count of 2 belong
        // to this case.
        mLogged.clear();
        const fs::path file = Put("deep.json", c.text);
        const std::optional<JsonHelper::Json> tree = JsonHelper::Reader(file);
        // Cell has no member named deep, yet the nesting limit still applies to that ignored part.
        const std::optional<Cell> cell = JsonHelper::Reader<Cell>(file);
        if (c.refused) {
            EXPECT_FALSE(tree.has_value()) << c.what;
            EXPECT_FALSE(cell.has_value()) << c.what;
            ASSERT_EQ(mLogged.size(), 2u) << c.what;
            for (const auto& entry : mLogged) {
                EXPECT_EQ(entry.message, "JsonHelper.Reader, err: {0}");
                ASSERT_EQ(entry.args.size(), 1u);
                EXPECT_NE(entry.args[0].find("deeper than 512 levels"), std::string::npos) << entry.args[0];
            }
            EXPECT_THROW(JsonHelper::ReaderFromMemory<Cell>(c.text), nlohmann::json::parse_error) << c.what;
        } else {
            ASSERT_TRUE(tree.has_value()) << c.what;
            EXPECT_EQ((*tree)["x"], 4) << c.what;
            EXPECT_EQ(cell, (Cell{4, 0, ""})) << c.what;
            EXPECT_TRUE(mLogged.empty()) << c.what;
        }
    }
}

}  // namespace
