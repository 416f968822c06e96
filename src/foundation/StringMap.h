// A hash map keyed by text that is looked up by std::string_view as well, without making a
// std::string for each look-up. Keys are exact (case-sensitive).
//
//   StringMap<int> counts;
//   counts.find(std::string_view("name"));
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

struct StringViewHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

template <class V>
using StringMap = std::unordered_map<std::string, V, StringViewHash, std::equal_to<>>;
