// The pooled list for short-lived work sets (neighbour cells, colour sets, bubbles found by
// a board query, path points, layout boxes): neither the list objects nor the arrays that
// hold their items are allocated in steady play.
//
// A caller takes a list with GetList, fills and reads it, and gives it back once with
// PutList. Item arrays come from per-type pools sorted by size class (4, 8, 16, 32, 64, 128
// and 256 slots) and go back there, cleared, when the list grows, is cleared or is given
// back; arrays above 256 slots are made to measure and freed when given back. Growth runs
// 8, 16, 32, 64, 128, 256, then 512, 1024 and so on. Slots at Count and above always hold
// the default value T{}, and a pooled array holds only default values.
//
// Every element type has its own pools, made on its first use and kept for the whole run.
// T must be default-constructible, copyable and comparable with ==.
//
// A list given back twice is not pooled twice (which would let two callers share it): the
// second PutList is ignored with an error log. A list must not be touched after PutList.
//
// Main thread only: neither the pools nor the lists take a lock.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "foundation/log/FWDebugUtil.h"

template <class T>
class SharedList {
public:
    // Positive when `left` belongs after `right`.
    using CompareFunc = std::function<std::int32_t(const T& left, const T& right)>;
    // True when the two count as equal.
    using EqualityCompareFunc = std::function<bool(const T& a, const T& b)>;

    // One size class: every array of the class has exactly `bufferSize` slots.
    struct BufferInfo {
        std::int32_t bufferSize = 0;
        std::vector<T*> buffers;  // spare arrays, used as a stack (last in, first out)
    };

    static constexpr std::int32_t BufferMiniSize = 8;
    static constexpr int kClassCount = 7;

    // The item array, or none (empty span). Its length is the size class it came from, or
    // above 256 slots exactly the length asked for; never the item count. Items 0 to
    // Count() - 1 may be read directly; the slots after them hold the default value.
    std::span<T> buffer;
    // The item count.
    std::int32_t size = 0;

    SharedList(const SharedList&) = delete;
    SharedList& operator=(const SharedList&) = delete;

    // ---- Pools -------------------------------------------------------------------------

    // A spare list, or a new one: always empty, without an array.
    static SharedList* GetList() {
        auto& lists = Pools().lists;
        if (lists.empty()) return new SharedList();
        SharedList* list = lists.back();
        lists.pop_back();
        list->mPooled = false;
        return list;
    }

    // Gives the list back: its array returns to the pools cleared, the list to the spare
    // lists. A list that is already pooled, or none, is refused with an error log.
    static void PutList(SharedList* list) {
        if (!list) {
            FWDebugUtil::LogError("SharedList.PutList: no list given");
            return;
        }
        if (list->mPooled) {
            FWDebugUtil::LogError("SharedList.PutList: the list was already given back, ignored");
            return;
        }
        list->ReleaseBuffer();
        list->mPooled = true;
        Pools().lists.push_back(list);
    }

    // An array of at least n slots: a spare one of the first size class that holds n, or a
    // new one of that class; above 256 slots a new array of exactly n slots. Every slot
    // holds the default value.
    static std::span<T> GetBuffer(std::int32_t n) {
        for (BufferInfo& info : Pools().bufferInfos) {
            if (info.bufferSize < n) continue;
            if (info.buffers.empty()) return {new T[info.bufferSize](), static_cast<std::size_t>(info.bufferSize)};
            T* array = info.buffers.back();
            info.buffers.pop_back();
            return {array, static_cast<std::size_t>(info.bufferSize)};
        }
        return {new T[n](), static_cast<std::size_t>(n)};
    }

    // Gives an array back: slots 0 to count - 1 are set to the default value and the array
    // goes to the class of exactly its length; an array of any other length is freed.
    static void PutBuffer(std::span<T> array, std::int32_t count) {
        if (array.data() == nullptr) return;
        for (BufferInfo& info : Pools().bufferInfos) {
            if (static_cast<std::size_t>(info.bufferSize) != array.size()) continue;
            const std::int32_t used = count < info.bufferSize ? count : info.bufferSize;
            if (used > 0) std::fill(array.begin(), array.begin() + used, T{});
            info.buffers.push_back(array.data());
            return;
        }
        delete[] array.data();
    }

    // The size classes in ascending order, with their spare arrays.
    static const std::array<BufferInfo, kClassCount>& BufferInfos() { return Pools().bufferInfos; }
    // The number of spare lists.
    static std::size_t SpareListCount() { return Pools().lists.size(); }

    // ---- Items -------------------------------------------------------------------------

    std::int32_t Count() const { return size; }

    // The item at index; the default value when the index is out of range.
    T Item(std::int32_t index) const {
        // One unsigned comparison covers both ends: a negative index reads as huge.
        if (static_cast<std::uint32_t>(index) >= static_cast<std::uint32_t>(size)) return T{};
        return buffer[index];
    }
    T operator[](std::int32_t index) const { return Item(index); }
    // A copy of the items, in order.
    std::vector<T> ToVector() const {
        const std::span<const T> items = std::span<const T>(buffer).first(static_cast<std::size_t>(size));
        return std::vector<T>(items.begin(), items.end());
    }

    void Add(T item) {
        // Without an array the span is empty and size is 0, so one test covers both cases.
        if (size == static_cast<std::int32_t>(buffer.size())) AllocateMore();
        buffer[size] = std::move(item);
        ++size;
    }

    // Ignored when index is below 0 or above Count(); index Count() appends.
    void Insert(std::int32_t index, T item) {
        if (index < 0 || index > size) return;
        if (size == static_cast<std::int32_t>(buffer.size())) AllocateMore();
        for (std::int32_t i = size; i > index; --i) buffer[i] = std::move(buffer[i - 1]);
        buffer[index] = std::move(item);
        ++size;
    }

    // Ignored unless 0 <= index < Count().
    void RemoveAt(std::int32_t index) {
        if (index < 0 || index >= size || buffer.data() == nullptr) return;
        UncheckedRemoveAt(index);
    }

    // The caller guarantees 0 <= index < Count().
    void UncheckedRemoveAt(std::int32_t index) {
        --size;
        buffer[index] = T{};
        for (std::int32_t i = index; i < size; ++i) buffer[i] = std::move(buffer[i + 1]);
        buffer[size] = T{};
    }

    // Removes the first item equal to `item` (list item on the left of ==).
    bool Remove(const T& item) {
        if (buffer.data() == nullptr) return false;
        for (std::int32_t i = 0; i < size; ++i) {
            if (buffer[i] == item) {
                UncheckedRemoveAt(i);
                return true;
            }
        }
        return false;
    }

    bool Contains(const T& item) const {
        if (buffer.data() == nullptr) return false;
        for (std::int32_t i = 0; i < size; ++i)
            if (buffer[i] == item) return true;
        return false;
    }

    // True at the first item for which comparer(item, probe) is true.
    template <class Equality>
    bool ContainsComparer(const T& item, Equality&& comparer) const {
        if (buffer.data() == nullptr || size <= 0) return false;
        for (std::int32_t i = 0; i < size; ++i)
            if (comparer(buffer[i], item)) return true;
        return false;
    }

    // Sorts in place with an exchange sort whose passes start just before the first
    // exchange of the previous pass. Items are exchanged only when comparer(left, right)
    // is positive, so items that compare equal keep their order.
    template <class Compare>
    void Sort(Compare&& comparer) {
        std::int32_t start = 0;
        const std::int32_t last = size - 1;
        bool changed = true;
        while (changed) {
            changed = false;
            for (std::int32_t i = start; i < last; ++i) {
                if (comparer(buffer[i], buffer[i + 1]) > 0) {
                    std::swap(buffer[i], buffer[i + 1]);
                    changed = true;
                } else if (!changed) {
                    start = i == 0 ? 0 : i - 1;
                }
            }
        }
    }

    // Empties the list: its array returns to the pools cleared. The list stays with the
    // caller.
    void Clear() { ReleaseBuffer(); }

private:
    struct TypePools {
        TypePools() {
            constexpr std::int32_t kSizes[kClassCount] = {4, 8, 16, 32, 64, 128, 256};
            constexpr std::size_t kRoom[kClassCount] = {100, 100, 100, 50, 50, 20, 10};
            for (int i = 0; i < kClassCount; ++i) {
                bufferInfos[i].bufferSize = kSizes[i];
                bufferInfos[i].buffers.reserve(kRoom[i]);
            }
            lists.reserve(100);
        }
        std::array<BufferInfo, kClassCount> bufferInfos;
        std::vector<SharedList*> lists;
    };

    // Made on the first use of T and never freed: pooled lists and arrays live for the whole
    // run, and a list given back during static destruction still finds its pools.
    static TypePools& Pools() {
        static TypePools* pools = new TypePools();
        return *pools;
    }

    SharedList() = default;
    ~SharedList() = default;

    void AllocateMore() {
        if (buffer.data() != nullptr) {
            const std::int64_t doubled = 2 * static_cast<std::int64_t>(buffer.size());
            if (doubled > INT32_MAX) throw std::length_error("SharedList: more items than a list can hold");
            std::span<T> next = GetBuffer(doubled > BufferMiniSize ? static_cast<std::int32_t>(doubled) : BufferMiniSize);
            std::move(buffer.begin(), buffer.begin() + size, next.begin());
            PutBuffer(buffer, size);
            buffer = next;
        } else {
            buffer = GetBuffer(BufferMiniSize);
        }
    }

    void ReleaseBuffer() {
        if (buffer.data() == nullptr) return;
        std::span<T> array = buffer;
        const std::int32_t count = size;
        size = 0;
        buffer = {};
        PutBuffer(array, count);
    }

    bool mPooled = false;
};
