// The native growable lists: RawListBase owns one RawDataList and frees its array when
// cleared or destroyed; RawListOf<T> adds the typed operations over elements of a plain,
// trivially copyable type, copied as raw bytes. Lists are never copied by sharing the
// array: copying one into another is Reset(other), a byte copy. Main thread only.
#pragma once

#include <cstring>
#include <span>
#include <type_traits>

#include "foundation/RawDataList.h"

namespace Plumo {

class RawListBase {
public:
    RawListBase() = default;
    ~RawListBase() { info.Clear(); }
    RawListBase(const RawListBase&) = delete;
    RawListBase& operator=(const RawListBase&) = delete;
    RawListBase(RawListBase&& other) noexcept : info(other.info) { other.info = {}; }
    RawListBase& operator=(RawListBase&& other) noexcept {
        if (this != &other) {
            info.Clear();
            info = other.info;
            other.info = {};
        }
        return *this;
    }

    int size() const { return info.size; }
    void Clear() { info.Clear(); }

    RawDataList info;
};

template <class T>
class RawListOf : public RawListBase {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    static constexpr int valueSize = sizeof(T);

    // Resizes to count elements (see RawDataList::Reset).
    void Reset(int count) { info.Reset(count, valueSize); }
    // An exact copy of another list's elements.
    void Reset(const RawListOf& other) { info.Reset(other.info, valueSize); }
    // Resizes to the items' count and copies them one by one, in order (the widget
    // toolkit's own growable lists hand their items over this way).
    void Reset(std::span<const T> items) {
        Reset(static_cast<int>(items.size()));
        for (int i = 0; i < info.size; ++i) Write(i, items[static_cast<std::size_t>(i)]);
    }

    void Add(const T& value) { std::memcpy(info.Add(valueSize), &value, sizeof(T)); }

    // The element; the zero value outside 0 to size - 1.
    T Item(int index) const {
        T value{};
        if (InRange(index)) std::memcpy(&value, Slot(index), sizeof(T));
        return value;
    }
    // Stores the element; ignored outside 0 to size - 1.
    void Item(int index, const T& value) {
        if (InRange(index)) Write(index, value);
    }

protected:
    bool InRange(int index) const { return index >= 0 && index < info.size; }
    const void* Slot(int index) const {
        return static_cast<const unsigned char*>(info.data) + static_cast<std::size_t>(index) * sizeof(T);
    }
    void Write(int index, const T& value) {
        std::memcpy(static_cast<unsigned char*>(info.data) + static_cast<std::size_t>(index) * sizeof(T), &value,
                    sizeof(T));
    }
};

}  // namespace Plumo
