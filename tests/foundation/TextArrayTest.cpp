// Text arrays from key TAB text tables: reading, laying one text over another, the order
// of keys and the lookups over it.
#include "foundation/TextArray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "masterdata/MBLocalization.h"

namespace {

using Plumo::TextArray;
using Plumo::TextInfoArray;

std::vector<std::u16string> Keys(const TextInfoArray& array) {
    std::vector<std::u16string> keys;
    for (const auto& info : array) keys.push_back(info.name);
    return keys;
}

TEST(TextArray, ReadsRowsIntoKeyOrder) {
    const TextInfoArray array = TextArray::LoadTextArray(
        "b\tB\naa\tAA\n\tno key\nc\tfirst\nc\tsecond\tignored\nline\tone\\ntwo\nbare\n\"q\"\"k\"\t\"x\ty\"\r\nab\tAB",
        std::nullopt);
    EXPECT_EQ(Keys(array), (std::vector<std::u16string>{u"b", u"c", u"aa", u"ab", u"q\"k", u"bare", u"line"}));
    EXPECT_EQ(TextArray::Find(&array, "t.c"), "second");
    EXPECT_EQ(TextArray::Find(&array, "t.line"), "one\ntwo");
    EXPECT_EQ(TextArray::Find(&array, "t.q\"k"), "x\ty");
    EXPECT_EQ(TextArray::Find(&array, "t.bare"), std::nullopt);  // a key without a text cell
    EXPECT_EQ(TextArray::Find(&array, "t.ab"), "AB");
}

TEST(TextArray, LaysTheSecondTextOver) {
    const TextInfoArray array = MBLocalization::LoadTextArray("a\tA en\nb\tB en\n", "b\tB ja\nc\tC ja\n");
    EXPECT_EQ(MBLocalization::Find(&array, "ui.a"), "A en");
    EXPECT_EQ(MBLocalization::Find(&array, "ui.b"), "B ja");
    EXPECT_EQ(MBLocalization::Find(&array, "ui.c"), "C ja");
    EXPECT_TRUE(TextArray::LoadTextArray(std::nullopt, std::nullopt).empty());
    EXPECT_EQ(TextArray::LoadTextArray("", "x\tX").size(), 1u);
    // A text that is not UTF-8 adds nothing.
    EXPECT_EQ(TextArray::LoadTextArray("a\tA", std::string("b\t\xff\xfe")).size(), 1u);
}

TEST(TextArray, LookupsFallBackToTheId) {
    const TextInfoArray array = TextArray::LoadTextArray("start\tGo\na.b\tDotted\nui\tWhole\n", std::nullopt);
    struct Case {
        const char* id;
        const char* text;
    };
    for (const Case& c : {Case{"ui.start", "Go"}, Case{"ui.nothere", "ui.nothere"}, Case{"ui.a.b", "Dotted"},
                          Case{"ui", "Whole"}, Case{".start", "Go"}, Case{"ui.", "ui."}, Case{"", ""}})
        EXPECT_EQ(TextArray::Find(&array, c.id), c.text) << c.id;
    EXPECT_EQ(TextArray::Find(nullptr, "ui.start"), "ui.start");
    EXPECT_EQ(TextArray::Find(&array, "xxstart", 2), "Go");
}

TEST(TextArray, OrderIsShorterFirstThenByUtf16Units) {
    EXPECT_LT(TextArray::LCompare(u"b", u"aa"), 0);
    EXPECT_GT(TextArray::LCompare(u"ab", u"aa"), 0);
    EXPECT_EQ(TextArray::LCompare(u"ab", u"ab"), 0);
    // Two keys of two units each: by UTF-16 units the surrogate pair (D83D DE00) comes
    // before U+FF5E U+FF5E, though its code point is the larger.
    const TextInfoArray array =
        TextArray::LoadTextArray("\xef\xbd\x9e\xef\xbd\x9e\tfw\n\xf0\x9f\x98\x80\tsmile\n", std::nullopt);
    ASSERT_EQ(array.size(), 2u);
    EXPECT_EQ(array[0].name, std::u16string(u"\U0001F600"));
    EXPECT_EQ(TextArray::Find(&array, "k.\xf0\x9f\x98\x80"), "smile");
    EXPECT_EQ(TextArray::Find(&array, "k.\xef\xbd\x9e\xef\xbd\x9e"), "fw");
}

}  // namespace
