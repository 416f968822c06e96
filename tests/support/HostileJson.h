// Hostile JSON documents: an array nested far deeper than any reader allows, placed in a
// member the reader does not need, as the document's last member and followed by another
// member. Every reader of the program meets the same cases (docs/json-limits.md):
//  - a document one level below the limit, which reads as before;
//  - one level past the limit, and a 100,000-deep array, which are refused.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/JsonReader.h"

namespace testsupport {

inline std::string DeepArray(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

struct HostileJsonCase {
    std::string what;  // e.g. "100000 deep, last member"
    std::string text;
    bool refused = false;
};

// The cases of one reader. `wrap(deep, last)` gives the reader's document with the text
// `deep` as a member it does not need: the last member of its object when `last`, else one
// followed by another member. `enclosing` is how many arrays and objects of the document
// hold that member's value, so the document's depth is enclosing + the array's depth.
inline std::vector<HostileJsonCase> HostileJsonCases(
    std::size_t enclosing, const std::function<std::string(const std::string& deep, bool last)>& wrap) {
    constexpr std::size_t limit = engine::JsonReader::kMaxDepth;
    struct Depth {
        std::size_t array;
        std::string name;
        bool refused;
    };
    const std::vector<Depth> depths{{limit - 1 - enclosing, "limit - 1", false},
                                    {limit + 1 - enclosing, "limit + 1", true},
                                    {100000, "100000 deep", true}};
    std::vector<HostileJsonCase> cases;
    for (const Depth& depth : depths)
        for (bool last : {true, false})
            cases.push_back({depth.name + (last ? ", last member" : ", followed by a member"),
                             wrap(DeepArray(depth.array), last), depth.refused});
    return cases;
}

}  // namespace testsupport
