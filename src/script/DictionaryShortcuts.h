// Dictionary lookups that give the value, or the value type's default (none, 0, false),
// instead of failing on a missing key. Works with any map that has find(), such as
// std::map and std::unordered_map; a map of general values (vorn::Var) gives none.
#pragma once

class DictionaryShortcuts {
public:
    template <class Map, class Key>
    static typename Map::mapped_type TryGetValue(const Map& dictionary, const Key& key) {
        auto it = dictionary.find(key);
        return it == dictionary.end() ? typename Map::mapped_type{} : it->second;
    }
};
