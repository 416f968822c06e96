// The one JSON reader: its nesting limit (at the limit it reads, one past it is refused with
// the place of the bracket), the library's own errors for malformed text, and the engine's
// readers on the hostile documents: assets of every JSON kind and the preferences.
#include "engine/JsonReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "AssetTestSupport.h"
#include "engine/AssetDecoder.h"
#include "engine/PlayerPrefs.h"
#include "engine/Texture2D.h"
#include "support/HostileJson.h"

using engine::JsonReader;
using testsupport::DeepArray;

namespace {

constexpr std::size_t kLimit = JsonReader::kMaxDepth;

std::string ErrorOf(std::string_view text) {
    try {
        JsonReader::Parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        return e.what();
    }
    return "";
}

TEST(JsonReaderTest, DocumentsReadUpToTheLimitAndOnePastItIsRefusedWhereItStarts) {
    EXPECT_EQ(JsonReader::Parse(DeepArray(kLimit - 1)).dump(), DeepArray(kLimit - 1));
    EXPECT_EQ(JsonReader::Parse(DeepArray(kLimit)).dump(), DeepArray(kLimit));
    EXPECT_TRUE(JsonReader::Accept(DeepArray(kLimit)));
    EXPECT_EQ(JsonReader::Parse("7"), 7);

    // One object level and one line above the array: its 512th bracket is the 513th level.
    const std::string pastIt = "{\"a\":\n " + DeepArray(kLimit) + "}";
    EXPECT_EQ(ErrorOf(pastIt),
              "[json.exception.parse_error.101] parse error at line 2, column 513: the document nests arrays and "
              "objects deeper than 512 levels");
    EXPECT_FALSE(JsonReader::Accept(pastIt));
    EXPECT_TRUE(JsonReader::TryParse(pastIt).is_discarded());
    EXPECT_TRUE(JsonReader::TryParse<nlohmann::ordered_json>(pastIt).is_discarded());
    EXPECT_THROW(JsonReader::Parse<nlohmann::ordered_json>(pastIt), nlohmann::json::parse_error);
    // Brackets inside strings are text, not nesting.
    const std::string quoted = "[\"" + std::string(kLimit * 2, '[') + "\\\"{\"]";
    EXPECT_EQ(JsonReader::Parse(quoted)[0].get<std::string>().size(), kLimit * 2 + 2);
    // Objects count as arrays do.
    std::string objects = "1";
    for (std::size_t i = 0; i <= kLimit; ++i) objects = "{\"k\":" + objects + "}";
    EXPECT_NE(ErrorOf(objects).find("column 2561: the document nests"), std::string::npos) << ErrorOf(objects);
}

TEST(JsonReaderTest, MalformedTextKeepsTheLibrarysErrorAndOrder) {
    const auto libraryError = [](std::string_view text) {
        try {
            return nlohmann::json::parse(text).dump();
        } catch (const nlohmann::json::parse_error& e) {
            return std::string(e.what());
        }
    };
    EXPECT_EQ(ErrorOf("{\"a\": [1,,]}"), libraryError("{\"a\": [1,,]}"));
    EXPECT_TRUE(JsonReader::TryParse("{").is_discarded());
    EXPECT_FALSE(JsonReader::Accept("[1] 2"));
    // A syntax error before the deep part is the error reported.
    EXPECT_NE(ErrorOf("[1,," + DeepArray(100000) + "]").find("syntax error"), std::string::npos);
    // Members keep their order in an ordered document, and the last of a repeated key wins.
    const auto ordered = JsonReader::Parse<nlohmann::ordered_json>(R"({"b":1,"a":2,"b":3})");
    EXPECT_EQ(ordered.dump(), R"({"b":3,"a":2})");
}

class EngineReadersTest : public assettest::AssetTest {
protected:
    // The decoded asset, or none with the reason in mWhy.
    engine::Asset* Decode(std::string_view file, std::string bytes) {
        mWhy.clear();
        return engine::AssetDecoder::Decode(file, std::move(bytes), mResolve, mWhy);
    }
    engine::AssetDecoder::Resolver mResolve;
    std::string mWhy;
};

TEST_F(EngineReadersTest, EveryJsonAssetKindRefusesTheHostileDocumentsAndReadsBelowTheLimit) {
    engine::Asset* sheet = Decode("sheet.tex", assettest::RawTexture(4, 4, 1, 1, 16));
    ASSERT_NE(sheet, nullptr);
    mResolve = [sheet](std::string_view) { return sheet; };
    struct Kind {
        const char* file;
        std::string before;  // the document's members before the deep one, up to its key
        std::string after;
    };
    const Kind kinds[] = {
        {"t.tpl", R"({"name": "t", "deep": )", R"(, "components": []})"},
        {"a.atlas", R"({"texture": "sheet", "sprites": {}, "deep": )", R"(, "x": 1})"},
        {"m.mesh", R"({"vertices": [0, 0, 0], "deep": )", R"(, "uv": [0, 0]})"},
        {"c.anim", R"({"length": 1, "deep": )", R"(, "loop": true})"},
        {"d.asset", R"({"type": "plain", "deep": )", R"(, "x": 1})"},
    };
    for (const Kind& kind : kinds) {
        const auto cases = testsupport::HostileJsonCases(1, [&](const std::string& deep, bool last) {
            return last ? kind.before + deep + "}" : kind.before + deep + kind.after;
        });
        for (const auto& c : cases) {
            engine::Asset* asset = Decode(kind.file, c.text);
            if (c.refused) {
                EXPECT_EQ(asset, nullptr) << kind.file << ": " << c.what;
                EXPECT_NE(mWhy.find("deeper than 512 levels"), std::string::npos) << kind.file << ": " << mWhy;
            } else {
                EXPECT_NE(asset, nullptr) << kind.file << ": " << c.what << ": " << mWhy;
            }
        }
    }
}

TEST_F(EngineReadersTest, PreferencesDeeperThanTheLimitAreSetAsideWhole) {
    const std::filesystem::path file = mDir / "prefs.json";
    const auto cases = testsupport::HostileJsonCases(1, [](const std::string& deep, bool last) {
        return last ? R"({"level": 7, "deep": )" + deep + "}" : R"({"deep": )" + deep + R"(, "level": 7})";
    });
    for (const auto& c : cases) {
        std::filesystem::remove(file.string() + ".corrupt");
        std::ofstream(file, std::ios::binary) << c.text;
        mLogged.clear();
        engine::PlayerPrefs::Open(file);
        if (c.refused) {
            EXPECT_EQ(engine::PlayerPrefs::GetInt("level"), 0) << c.what;
            EXPECT_EQ(Logged(engine::LogType::Error, "are corrupt (not JSON)"), 1) << c.what;
            // Set aside as it was, not rewritten.
            std::ifstream kept(file.string() + ".corrupt", std::ios::binary);
            std::ostringstream bytes;
            bytes << kept.rdbuf();
            EXPECT_EQ(bytes.str(), c.text) << c.what;
        } else {
            EXPECT_EQ(engine::PlayerPrefs::GetInt("level"), 7) << c.what;
            EXPECT_EQ(Errors(), 0) << c.what;
        }
        engine::PlayerPrefs::Close();
    }
}

}  // namespace
