/*
 * Checks small helpers for number text, in-place string comparison, map lookup and component
 * search. The number helpers share a set of ready texts for 0 to 100 and a reused buffer for other
 * values, so the order of calls matters in those checks. Lookups answer an absent key or component
 * with a default value or null, while a text that is present but is no number throws. The
 * component searches need a live engine runtime, which their fixture holds.
 */
#include "foundation/GCOptimize.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <map>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "foundation/log/FWStringBuilder.h"
#include "engine/Component.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"

namespace gcoptimize_test {

// Wheel and Motor share the base Fitting and Lamp stands apart, so a search by base type can be
// told from one by exact type. They live in a named namespace because the search by name below
// uses the full "gcoptimize_test::Wheel".
class Fitting : public engine::Component {};
class Wheel : public Fitting {
public:
    int number = 0;
};
class Motor : public Fitting {};
class Lamp : public engine::Component {};

}  // namespace gcoptimize_test

namespace {

using gcoptimize_test::Lamp;
using gcoptimize_test::Motor;
using gcoptimize_test::Fitting;
using gcoptimize_test::Wheel;

TEST(GCOptimizeTest, IntToStringGivesTheDecimalText) {
    for (int v = 0; v <= 100; ++v) {
        EXPECT_EQ(GCOptimize::X_IntToString(v), std::to_string(v));
        EXPECT_EQ(GCOptimize::NumberCache()[v], std::to_string(v));
    }
    // Values outside the cached range, starting with its neighbours -1 and 101. INT32_MIN is the
    // hard one: its magnitude 2147483648 does not fit in an int32, so negating it in that type
    // would overflow.
    const struct {
        std::int32_t value;
        const char* text;
    } cases[] = {{-1, "-1"},
                 {101, "101"},
                 {-100, "-100"},
                 {-101, "-101"},
                 {1000, "1000"},
                 {123456789, "123456789"},
                 {INT32_MAX, "2147483647"},
                 {INT32_MIN, "-2147483648"},
                 {INT32_MIN + 1, "-2147483647"}};
    for (const auto& c : cases) EXPECT_EQ(GCOptimize::X_IntToString(c.value), c.text) << c.value;

    // The reused buffer carries nothing over: a short text after the longest one.
    EXPECT_EQ(GCOptimize::X_IntToString(INT32_MIN), "-2147483648");
    // The longest text has 11 characters and this one 2, so leftovers from the call before would
    // show.
    EXPECT_EQ(GCOptimize::X_IntToString(-5), "-5");
    EXPECT_EQ(GCOptimize::X_IntToString(512), "512");

    // The cached texts are one shared set, made once.
    const std::string* seven = &GCOptimize::NumberCache()[7];
    EXPECT_EQ(GCOptimize::X_IntToString(7), *seven);
    EXPECT_EQ(&GCOptimize::NumberCache()[7], seven);
}

TEST(GCOptimizeTest, NarrowIntegersWidenByTheirSign) {
    // 255 would turn into -1 if the byte were widened as a signed value; 65535 below has the same
    // risk.
    EXPECT_EQ(GCOptimize::X_ByteToString(255), "255");
    EXPECT_EQ(GCOptimize::X_ByteToString(7), "7");
    EXPECT_EQ(GCOptimize::X_SByteToString(-128), "-128");
    EXPECT_EQ(GCOptimize::X_SByteToString(127), "127");
    EXPECT_EQ(GCOptimize::X_ShortToString(-32768), "-32768");
    EXPECT_EQ(GCOptimize::X_UShortToString(65535), "65535");
}

// The source must equal the first count characters of target followed by the first extraCount of
// extra. "abcd" matches "abc" with 3 and "d" with 1, since 3 + 1 is its length. The length test
// alone is not enough: for "ab" the counts 3 and -1 also add up to 2, and that must fail.
TEST(GCOptimizeTest, StringCompareTestsPrefixPlusSuffixInPlace) {
    const struct {
        const char* source;
        const char* target;
        std::int32_t count;
        const char* extra;
        std::int32_t extraCount;
        bool expected;
    } cases[] = {
        {"abc", "abc", 3, "", 0, true},
        {"abcd", "abc", 3, "d", 1, true},
        {"abcd", "abc", 3, "e", 1, false},
        {"abcd", "abcxyz", 3, "dzz", 1, true},  // only the first count / extraCount characters
        {"abc", "abc", 2, "", 0, false},        // length differs from count + extraCount
        {"abcd", "abc", 3, "", 0, false},
        {"", "abc", 0, "", 0, true},
        {"", "abc", 3, "", 0, false},
        {"abc", "", 0, "abc", 3, false},  // a count of 0 never matches a non-empty source
        {"abc", "xbc", 3, "", 0, false},
        // A target or extra shorter than asked for, or a negative extra count, is no match.
        {"abc", "ab", 3, "", 0, false},
        {"abcd", "abc", 3, "", 1, false},
        {"ab", "abc", 3, "", -1, false},
        {"abc", "abc", 4, "", -1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GCOptimize::StringCompare(c.source, c.target, c.count, c.extra, c.extraCount), c.expected)
            << c.source << " / " << c.target << " " << c.count << " / " << c.extra << " " << c.extraCount;

    // Compares from an offset in the first text: at 2 it reads "abc", the first 3 characters of
    // "abcz". From 3 only "bc" is left, which is too short for 3. A count of 0 matches even when
    // the offset lies past the end.
    EXPECT_TRUE(GCOptimize::Compare("xxabc", 2, "abcz", 3));
    EXPECT_TRUE(GCOptimize::Compare("", 5, "", 0));
    EXPECT_FALSE(GCOptimize::Compare("xxabc", 3, "abc", 3));
    EXPECT_FALSE(GCOptimize::Compare("xxabc", -1, "abc", 1));
}

// The default is that of the value type: 0 for int, null for a pointer, an empty string for text.
TEST(GCOptimizeTest, TryGetValueGivesTheDefaultForAnAbsentKey) {
    const std::unordered_map<std::string, int> counts{{"a", 3}};
    EXPECT_EQ(GCOptimize::X_TryGetValue(counts, "a"), 3);
    EXPECT_EQ(GCOptimize::X_TryGetValue(counts, "b"), 0);
    int value = 9;
    const std::map<int, int*> refs{{1, &value}};
    EXPECT_EQ(GCOptimize::X_TryGetValue(refs, 1), &value);
    EXPECT_EQ(GCOptimize::X_TryGetValue(refs, 2), nullptr);
    const std::map<int, std::string> names{{1, "one"}};
    EXPECT_EQ(GCOptimize::X_TryGetValue(names, 2), "");
}

TEST(GCOptimizeTest, TryGetIntParsesTheWholeTextStrictly) {
    const std::map<std::string, std::string> texts{
        {"plain", "42"},     {"negative", "-7"},  {"max", "2147483647"}, {"min", "-2147483648"},
        {"zero", "0"},       {"empty", ""},       {"lead", " 1"},        {"trail", "1 "},
        {"plus", "+1"},      {"junk", "12a"},     {"hex", "0x10"},       {"above", "2147483648"},
        {"below", "-2147483649"}, {"sign", "-"}, {"decimal", "1.5"}};
    // An absent key gives 0, but the key "empty" holds an empty text and throws, so the two cases
    // must stay apart.
    EXPECT_EQ(GCOptimize::X_TryGetInt(texts, "absent"), 0);
    EXPECT_EQ(GCOptimize::X_TryGetInt(texts, "plain"), 42);
    EXPECT_EQ(GCOptimize::X_TryGetInt(texts, "negative"), -7);
    EXPECT_EQ(GCOptimize::X_TryGetInt(texts, "max"), INT32_MAX);
    EXPECT_EQ(GCOptimize::X_TryGetInt(texts, "min"), INT32_MIN);
    EXPECT_EQ(GCOptimize::X_TryGetInt(texts, "zero"), 0);
    // Spaces, a plus sign, trailing letters and hex are all refused. "above" and "below" are one
    // step outside the int32 range and must throw rather than wrap.
    for (const char* key : {"empty", "lead", "trail", "plus", "junk", "hex", "above", "below", "sign", "decimal"})
        EXPECT_THROW(GCOptimize::X_TryGetInt(texts, key), FormatException) << key;
}

class GCOptimizeComponentTest : public ::testing::Test {
protected:
    // A new runtime for each test, alive through the whole body, because the objects are created
    // without being handed one.
    engine::Runtime runtime;
};

TEST_F(GCOptimizeComponentTest, GetComponentGivesTheFirstOfTheTypeInEngineOrder) {
    engine::SceneObject* object = engine::SceneObject::Create("car");
    // The order of adding is what the test relies on: the motor comes first, so it is the first
    // Fitting, and front comes before the wheel with number 2.
    Motor* motor = object->AddComponent<Motor>();
    Wheel* front = object->AddComponent<Wheel>();
    object->AddComponent<Wheel>()->number = 2;
    engine::SceneObject* bare = engine::SceneObject::Create("bare");

    EXPECT_EQ(GCOptimize::X_GetComponent<Wheel>(object), front);
    EXPECT_EQ(GCOptimize::X_GetComponent<Wheel>(motor), front);  // through a component of the object
    EXPECT_EQ(GCOptimize::X_GetComponent<Fitting>(object), motor);  // derived types count for T
    EXPECT_EQ(GCOptimize::X_GetComponent<Lamp>(object), nullptr);
    EXPECT_EQ(GCOptimize::X_GetComponent<Wheel>(bare), nullptr);
    // The cast picks the overload; a bare nullptr would fit both the object and the component
    // form.
    EXPECT_EQ(GCOptimize::X_GetComponent<Wheel>(static_cast<engine::SceneObject*>(nullptr)), nullptr);
    EXPECT_EQ(GCOptimize::X_GetComponent<Wheel>(static_cast<engine::Component*>(nullptr)), nullptr);

    // The runtime forms match the component's own type.
    EXPECT_EQ(GCOptimize::X_GetComponent(object, std::type_index(typeid(Wheel))), front);
    EXPECT_EQ(GCOptimize::X_GetComponent(motor, std::type_index(typeid(Wheel))), front);
    // The motor and the wheels derive from Fitting, but none is exactly that type, so this form
    // finds nothing where the template form found the motor.
    EXPECT_EQ(GCOptimize::X_GetComponent(object, std::type_index(typeid(Fitting))), nullptr);
    EXPECT_EQ(GCOptimize::X_GetComponent(bare, std::type_index(typeid(Wheel))), nullptr);
    EXPECT_EQ(GCOptimize::X_GetComponent(object, "gcoptimize_test::Wheel"), front);
    EXPECT_EQ(GCOptimize::X_GetComponent(motor, "gcoptimize_test::Motor"), motor);
    // The name has to include the namespace.
    EXPECT_EQ(GCOptimize::X_GetComponent(object, "Wheel"), nullptr);
    EXPECT_EQ(GCOptimize::X_GetComponent(static_cast<engine::SceneObject*>(nullptr), "gcoptimize_test::Wheel"),
              nullptr);

    // From a list: the first item that is a T.
    const std::vector<engine::Component*> list{motor, nullptr, front};
    EXPECT_EQ(GCOptimize::X_GetComponent<Wheel>(list), front);
    EXPECT_EQ(GCOptimize::X_GetComponent<Fitting>(list), motor);
    EXPECT_EQ(GCOptimize::X_GetComponent<Lamp>(list), nullptr);
}

}  // namespace
