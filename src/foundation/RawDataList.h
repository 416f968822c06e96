// The untyped core of the native growable lists: an array of fixed-size plain elements in
// one native block of kind RawList. Every operation takes the element size in bytes; the
// array holds capacity x valueSize bytes. A plain value: its owner (a RawListBase) frees
// the array with Clear. Main thread only.
#pragma once

#include <cstdint>

namespace Plumo {

struct RawDataList {
    void* data = nullptr;
    std::int32_t size = 0;      // elements in use
    std::int32_t capacity = 0;  // elements the array holds

    // Frees the array and returns to the empty state; nothing without an array.
    void Clear();
    // A count of 0 or less sets size to 0 and keeps the array. Otherwise grows to exactly
    // count elements when the capacity is below it (the array is never shrunk), then sets
    // size to count. Elements are not cleared: after a new allocation their bytes are
    // unspecified, otherwise they keep their contents.
    void Reset(int count, int valueSize);
    // Reset to the source's size, then a byte copy of its elements.
    void Reset(const RawDataList& source, int valueSize);
    // The address of a new last element for the caller to write; grows to max(32, 2 x size)
    // elements first when the array is full.
    void* Add(int valueSize);

    // std::bad_alloc when an array of that many elements cannot be had (native memory
    // refuses the size or the process heap is exhausted); the list is then unchanged.
    static void* AllocArray(std::int64_t count, int valueSize);
};

}  // namespace Plumo
