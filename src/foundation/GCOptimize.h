// Allocation-avoiding routines that everyday game code calls: the component lookup used by
// nearly all scene code, integer-to-text with the texts "0" to "100" shared from a cache, a
// test of a text against a prefix plus a suffix without joining them, and map reads that
// give the default value instead of an out-parameter.
//
// Texts are UTF-8 std::string; character counts are bytes. Every integer text has at most
// eleven characters, so a text returned by value is built in place without allocating.
//
// Main thread only: the scratch space is shared without a lock.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/Component.h"
#include "engine/SceneObject.h"

class GCOptimize {
public:
    GCOptimize() = delete;

    // ---- Component lookup ----------------------------------------------------------------
    // The first component of the type on the object in the engine's component order, or
    // none (also for no object). The typed forms match T and types derived from it; the
    // runtime forms match the component's own (most derived) type, by type index or by its
    // readable type name ("GameApp", "engine::Foo").

    template <class T>
    static T* X_GetComponent(const engine::SceneObject* object) {
        return object ? object->GetComponent<T>() : nullptr;
    }
    template <class T>
    static T* X_GetComponent(const engine::Component* component) {
        return component ? component->GetComponent<T>() : nullptr;
    }
    // The first item of the list that is a T, or none.
    template <class T>
    static T* X_GetComponent(std::span<engine::Component* const> components) {
        for (engine::Component* c : components)
            if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }

    static engine::Component* X_GetComponent(const engine::SceneObject* object, std::type_index type);
    static engine::Component* X_GetComponent(const engine::Component* component, std::type_index type);
    static engine::Component* X_GetComponent(const engine::SceneObject* object, std::string_view typeName);
    static engine::Component* X_GetComponent(const engine::Component* component, std::string_view typeName);

    // ---- Integer text --------------------------------------------------------------------

    // The decimal text, "-" before a negative value. 0 to 100 are copied from the shared
    // cache texts; other values are built right-aligned in a reused buffer.
    static std::string X_IntToString(std::int32_t value);
    static std::string X_SByteToString(std::int8_t value) { return X_IntToString(value); }
    static std::string X_ByteToString(std::uint8_t value) { return X_IntToString(value); }
    static std::string X_ShortToString(std::int16_t value) { return X_IntToString(value); }
    static std::string X_UShortToString(std::uint16_t value) { return X_IntToString(value); }

    // The shared texts "0" to "100"; entry i is the text of i.
    static const std::array<std::string, 101>& NumberCache();

    // ---- Text comparison -----------------------------------------------------------------

    // True when the `length` characters of `chars` from `start` equal the first `length`
    // characters of `target`; true for a length of 0 or less. False when either text does
    // not hold that many characters.
    static bool Compare(std::string_view chars, std::int32_t start, std::string_view target, std::int32_t length);

    // True when `source` equals the first `count` characters of `target` followed by the
    // first `extraCount` characters of `extra`, tested in place. An empty source matches
    // only when count + extraCount is 0; a count of 0 or less never matches a non-empty
    // source; false when target or extra holds fewer characters than asked for.
    static bool StringCompare(std::string_view source, std::string_view target, std::int32_t count,
                              std::string_view extra, std::int32_t extraCount);

    // ---- Map reads -----------------------------------------------------------------------

    // The value stored under the key, or the default value of the map's value type.
    template <class Map, class Key>
    static typename Map::mapped_type X_TryGetValue(const Map& map, const Key& key) {
        auto it = map.find(key);
        if (it == map.end()) return typename Map::mapped_type{};
        return it->second;
    }

    // 0 when the key is absent; otherwise the stored text as a decimal 32-bit integer. The
    // whole text must be the number (an optional "-", then digits) and in range, else
    // FormatException (foundation/log/FWStringBuilder.h) goes to the caller.
    template <class Map, class Key>
    static std::int32_t X_TryGetInt(const Map& map, const Key& key) {
        auto it = map.find(key);
        if (it == map.end()) return 0;
        return ParseInt32(it->second);
    }

private:
    static std::int32_t ParseInt32(std::string_view text);
};
