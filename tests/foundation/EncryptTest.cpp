/*
 * Checks a reversible byte scramble for text. A scrambled form is one selector byte followed by
 * one changed byte for each byte of the UTF-8 text. EncryptString picks the selector and returns
 * it apart from the payload, so the caller joins the two before DecryptString can read them.
 * Decrypting overwrites the form it is given and replaces malformed UTF-8 in the result. The
 * fixture collects log messages, because even bad input is expected to log nothing.
 */
#include "foundation/Encrypt.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "foundation/log/FWDebugUtil.h"

using Plumo::Encrypt;

namespace {

class EncryptTest : public ::testing::Test {
protected:
    void SetUp() override {
        FWDebugUtil::SetLinkSink([this](LOG_TYPE, std::string_view msg, FWDebugUtil::Args) {
            mLogged.emplace_back(msg);
        });
    }
    // The sink captures this fixture and must not outlive it.
    void TearDown() override { FWDebugUtil::SetLinkSink({}); }

    // The whole scrambled form of text under a chosen selector.
    static std::string ScrambleWith(std::uint8_t selector, const std::string& text) {
        std::string form(1, static_cast<char>(selector));
        for (char c : text) form.push_back(static_cast<char>(Encrypt::TransformByte(selector, static_cast<std::uint8_t>(c))));
        return form;
    }
    // The form is taken by value because decryption writes into it. The result starts as "stale",
    // so an output left untouched would show, even for empty input.
    static std::string Decrypt(std::string form) {
        std::string text = "stale";
        Encrypt::DecryptString(form, text);
        return text;
    }

    std::vector<std::string> mLogged;
};

// Writes one code point as UTF-8. U+00E9 takes the second branch: 0xE9 >> 6 is 3, giving C3, and
// 0xE9 & 0x3F is 0x29, giving A9. Surrogates are not filtered here, so the caller must exclude
// them.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

TEST_F(EncryptTest, RandomTextsRoundTripWithTheSelectorFirst) {
    // The seed fixes the texts, not the selectors. Even trials use ASCII including the zero byte,
    // odd ones the whole code point range, and length counts code points, not bytes.
    std::mt19937 rng(1234);
    std::array<int, 4> lowBits{};
    for (int trial = 0; trial < 600; ++trial) {
        std::string text;
        const int length = static_cast<int>(rng() % 40);
        const bool multiByte = trial % 2 == 1;
        for (int i = 0; i < length; ++i) {
            if (!multiByte) {
                AppendUtf8(text, static_cast<char32_t>(rng() % 128));
            } else {
                char32_t cp = static_cast<char32_t>(rng() % 0x110000);
                if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;  // no surrogates in UTF-8
                AppendUtf8(text, cp);
            }
        }
        SCOPED_TRACE(trial);
        std::string payload = "stale";
        const std::uint8_t selector = Encrypt::EncryptString(text, payload);
        if (text.empty()) {
            // Empty text gives selector 0, a value outside the 1 to 251 used for other text, and
            // still clears the old payload.
            EXPECT_EQ(selector, 0);
            EXPECT_TRUE(payload.empty());
            continue;
        }
        ASSERT_GE(selector, 1);
        ASSERT_LE(selector, 251);
        ++lowBits[selector & 3];
        ASSERT_EQ(payload.size(), text.size());
        for (std::size_t i = 0; i < text.size(); ++i)
            ASSERT_EQ(static_cast<std::uint8_t>(payload[i]),
                      Encrypt::TransformByte(selector, static_cast<std::uint8_t>(text[i])));

        std::string form = static_cast<char>(selector) + payload;
        std::string back;
        Encrypt::DecryptString(form, back);
        EXPECT_EQ(back, text);
        // The caller's array now holds the plain UTF-8 after the selector.
        EXPECT_EQ(form.substr(1), text);
    }
    // Each of the four low-bit values must have come up, or the round trips would have left a
    // transform untried.
    for (int k = 0; k < 4; ++k) EXPECT_GT(lowBits[k], 0) << "low bits " << k;
    EXPECT_TRUE(mLogged.empty());
}

TEST_F(EncryptTest, OnlyTheSelectorsLowBitsCount) {
    // The last text needs its explicit length, as a plain literal would end at the zero byte. FF
    // is not valid UTF-8, so that text cannot come back unchanged and only its scrambled bytes are
    // compared.
    const std::string texts[] = {"abc", "h\xC3\xA9llo w\xC3\xB6rld \xE2\x9C\x93 \xF0\x9F\x98\x80", std::string("\0\xFF", 2)};
    for (const auto& text : texts) {
        for (int selector : {0, 1, 2, 3, 5, 249, 250, 251, 252, 255}) {
            SCOPED_TRACE(selector);
            const std::string form = ScrambleWith(static_cast<std::uint8_t>(selector), text);
            if (text != std::string("\0\xFF", 2)) {
                EXPECT_EQ(Decrypt(form), text);
            }
            // Selector 5 has low bits 1, so its payload must equal that of selector 1.
            EXPECT_EQ(form.substr(1), ScrambleWith(static_cast<std::uint8_t>(selector & 3), text).substr(1));
        }
    }
    // Every transform changes something and undoes itself for every byte.
    for (int k = 0; k < 4; ++k) {
        int moved = 0;
        for (int b = 0; b < 256; ++b) {
            const auto v = static_cast<std::uint8_t>(b);
            EXPECT_EQ(Encrypt::InverseByte(static_cast<std::uint8_t>(k), Encrypt::TransformByte(static_cast<std::uint8_t>(k), v)), v);
            moved += Encrypt::TransformByte(static_cast<std::uint8_t>(k), v) != v;
        }
        EXPECT_GT(moved, 200);
    }
}

TEST_F(EncryptTest, ShortAndUndecodableInput) {
    EXPECT_EQ(Decrypt(""), "");
    EXPECT_EQ(Decrypt("\x07"), "");

    // Malformed UTF-8 after unscrambling: each maximal bad run becomes one U+FFFD.
    const std::string R = "\xEF\xBF\xBD";
    struct Case {
        std::string plain;
        std::string text;
    };
    // A run is a start that could still have become a valid character. E2 82 is such a start and
    // gives one mark; ED A0 is not, so ED A0 80 gives three. Some literals are split because a hex
    // escape would otherwise swallow the letter after it.
    const Case cases[] = {
        {"a\xFF" "b", "a" + R + "b"},
        {"\xC3", R},                                 // cut after the lead byte
        {"\xE2\x82", R},                             // cut inside a three-byte form
        {"\xF0\x9F\x98" "a", R + "a"},                // cut inside a four-byte form
        {"\xC0\xAF", R + R},                         // overlong
        {"\xED\xA0\x80", R + R + R},                 // a surrogate
        {"\xF4\x90\x80\x80", R + R + R + R},         // above U+10FFFF
        {"\x80\xBF", R + R},                         // stray continuation bytes
        {"\xE2\x82\xAC", "\xE2\x82\xAC"},            // a whole euro sign is fine
    };
    for (const auto& c : cases) {
        // The low bits of 1, 2, 3 and 4 are 1, 2, 3 and 0, which covers all four transforms.
        for (std::uint8_t selector : {1, 2, 3, 4}) {
            SCOPED_TRACE(c.text);
            EXPECT_EQ(Decrypt(ScrambleWith(selector, c.plain)), c.text);
        }
    }
    EXPECT_TRUE(mLogged.empty());
}

TEST_F(EncryptTest, SelfCheckPasses) {
    EXPECT_TRUE(Encrypt::TestDecrypt());
    EXPECT_TRUE(mLogged.empty());
}

}  // namespace
