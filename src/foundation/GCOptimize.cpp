/*
 * Looks up components by exact runtime type and converts or compares short texts. Each lookup by
 * object uses one linear walk that takes the test as a parameter, and a lookup by component first
 * steps to its scene object. Integer text comes from a table built on first use or from one shared
 * scratch buffer, so overlapping calls from two threads would corrupt it.
 */
#include "foundation/GCOptimize.h"

#include <charconv>
#include <system_error>
#include <typeinfo>
#include <unordered_map>

#include "foundation/log/FWStringBuilder.h"
#include "engine/Object.h"

namespace {

struct NumberTexts {
    NumberTexts() {
        for (int i = 0; i <= 100; ++i) cache[i] = std::to_string(i);
    }
    std::array<std::string, 101> cache;
    char buffer[16] = {};  // integer text is built right-aligned here
};

NumberTexts& Numbers() {
    static NumberTexts numbers;
    return numbers;
}

// Readable names of component types, demangled once per type.
const std::string& TypeNameOf(const std::type_info& type) {
    // Rehashing an unordered_map leaves its elements in place, so references returned earlier stay
    // valid as more names are added.
    static std::unordered_map<std::type_index, std::string> names;
    auto it = names.find(type);
    if (it == names.end()) it = names.emplace(type, engine::DemangledName(type)).first;
    return it->second;
}

template <class Match>
engine::Component* FirstComponent(const engine::SceneObject* object, Match&& match) {
    if (!object) return nullptr;
    const int count = object->componentCount();
    for (int i = 0; i < count; ++i) {
        engine::Component* c = object->GetComponentAt(i);
        // typeid on a dereferenced null pointer throws, so the null test must come first.
        if (c && match(typeid(*c))) return c;
    }
    return nullptr;
}

}  // namespace

engine::Component* GCOptimize::X_GetComponent(const engine::SceneObject* object, std::type_index type) {
    return FirstComponent(object, [&](const std::type_info& t) { return std::type_index(t) == type; });
}

engine::Component* GCOptimize::X_GetComponent(const engine::Component* component, std::type_index type) {
    return component ? X_GetComponent(&component->sceneObject(), type) : nullptr;
}

engine::Component* GCOptimize::X_GetComponent(const engine::SceneObject* object, std::string_view typeName) {
    return FirstComponent(object, [&](const std::type_info& t) { return TypeNameOf(t) == typeName; });
}

engine::Component* GCOptimize::X_GetComponent(const engine::Component* component, std::string_view typeName) {
    return component ? X_GetComponent(&component->sceneObject(), typeName) : nullptr;
}

std::string GCOptimize::X_IntToString(std::int32_t value) {
    NumberTexts& numbers = Numbers();
    // The cast turns a negative value into a huge unsigned one, so a single test covers both ends:
    // -1 becomes 4294967295 and skips the table.
    if (static_cast<std::uint32_t>(value) <= 100u) return numbers.cache[static_cast<std::uint32_t>(value)];
    // The magnitude as unsigned, so the most negative value needs no special case.
    std::uint32_t m = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    char* const end = numbers.buffer + sizeof(numbers.buffer);
    char* first = end;
    // Digits come out last first: -205 writes 5, 0 and 2, then the sign goes in front, leaving
    // first four characters before end.
    do {
        *--first = static_cast<char>('0' + m % 10u);
        m /= 10u;
    } while (m != 0u);
    if (value < 0) *--first = '-';
    return std::string(first, end);
}

const std::array<std::string, 101>& GCOptimize::NumberCache() { return Numbers().cache; }

bool GCOptimize::Compare(std::string_view chars, std::int32_t start, std::string_view target, std::int32_t length) {
    if (length <= 0) return true;
    if (start < 0) return false;
    const std::size_t n = static_cast<std::size_t>(length);
    // start is checked against the size before the subtraction, which would otherwise wrap around.
    // Five characters from start 3 leave 2, so a length of 3 fails.
    if (static_cast<std::size_t>(start) > chars.size() || chars.size() - static_cast<std::size_t>(start) < n ||
        target.size() < n)
        return false;
    return chars.compare(static_cast<std::size_t>(start), n, target, 0, n) == 0;
}

bool GCOptimize::StringCompare(std::string_view source, std::string_view target, std::int32_t count,
                               std::string_view extra, std::int32_t extraCount) {
    // Summed in 64 bits so that two large counts cannot overflow.
    const std::int64_t total = static_cast<std::int64_t>(count) + extraCount;
    if (source.empty()) return total == 0;
    if (total != static_cast<std::int64_t>(source.size())) return false;
    if (count <= 0) return false;
    // For the source "ui_12" with counts 3 and 2, target must begin with "ui_" and extra with
    // "12", which is read from index 3.
    return Compare(source, 0, target, count) && Compare(source, count, extra, extraCount);
}

std::int32_t GCOptimize::ParseInt32(std::string_view text) {
    std::int32_t value = 0;
    const char* const first = text.data();
    const char* const last = first + text.size();
    const auto [ptr, ec] = std::from_chars(first, last, value, 10);
    if (ec == std::errc::result_out_of_range)
        throw FormatException("Value was either too large or too small for an Int32: '" + std::string(text) + "'");
    // from_chars stops at the first character it cannot use, so "12a" gives 12 with ptr short of
    // last and is refused here. Leading spaces and a plus sign are refused too.
    if (ec != std::errc() || ptr != last || text.empty())
        throw FormatException("Input string was not in a correct format: '" + std::string(text) + "'");
    return value;
}
