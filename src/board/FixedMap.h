// A constant map for the static tables of the board: its entries are fixed when it is built
// (at compile time), kept in ascending key order and looked up by binary search. It reads
// like a standard map (find, end, contains, mapped_type), so GCOptimize::X_TryGetValue gives
// the default value for a missing key.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

template <class K, class V, std::size_t N>
class FixedMap {
public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<K, V>;
    using const_iterator = typename std::array<value_type, N>::const_iterator;
    using iterator = const_iterator;

    // The entries must come in strictly ascending key order, exactly N of them; anything
    // else does not compile.
    template <std::size_t M>
        requires(M == N)
    consteval FixedMap(const value_type (&entries)[M]) {
        for (std::size_t i = 0; i < N; ++i) {
            if (i > 0 && !(entries[i - 1].first < entries[i].first)) throw "FixedMap: keys must ascend";
            mEntries[i] = entries[i];
        }
    }

    constexpr const_iterator begin() const { return mEntries.begin(); }
    constexpr const_iterator end() const { return mEntries.end(); }
    static constexpr std::size_t size() { return N; }

    constexpr const_iterator find(const K& key) const {
        auto it = std::lower_bound(mEntries.begin(), mEntries.end(), key,
                                   [](const value_type& entry, const K& k) { return entry.first < k; });
        return it != mEntries.end() && it->first == key ? it : mEntries.end();
    }
    constexpr bool contains(const K& key) const { return find(key) != end(); }
    constexpr std::size_t count(const K& key) const { return contains(key) ? 1 : 0; }

    // The value stored under the key, or V{} when there is none.
    constexpr V GetOrDefault(const K& key) const {
        auto it = find(key);
        return it != end() ? it->second : V{};
    }

private:
    std::array<value_type, N> mEntries{};
};
