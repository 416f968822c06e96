/*
 * Grows, copies and frees one untyped element array in native memory; both growing paths take the
 * new array from one checked step that throws instead of returning null, before they touch the
 * list.
 */
#include "foundation/RawDataList.h"

#include <climits>
#include <cstring>
#include <new>

#include "foundation/NativeMemory.h"

namespace Plumo {

void* RawDataList::AllocArray(std::int64_t count, int valueSize) {
    if (count < 0 || count > INT32_MAX || valueSize <= 0) throw std::bad_alloc();
    // Both factors are at most INT32_MAX, so the 64-bit product cannot overflow before the limit
    // check.
    const std::int64_t bytes = count * valueSize;
    if (bytes > NativeMemory::kMaxSize) throw std::bad_alloc();
    void* array = NativeMemory::Alloc(bytes, NativeMemoryType::RawList);
    if (!array) throw std::bad_alloc();
    return array;
}

void RawDataList::Clear() {
    if (!data) return;
    void* array = data;
    data = nullptr;
    size = 0;
    capacity = 0;
    NativeMemory::Free(array);
}

void RawDataList::Reset(int count, int valueSize) {
    if (count <= 0) {
        size = 0;
        return;
    }
    if (capacity < count) {
        // Allocated before Clear, so a throw leaves the old array and size in place. The old
        // elements are not carried over.
        void* array = AllocArray(count, valueSize);
        Clear();
        data = array;
        capacity = count;
    }
    size = count;
}

void RawDataList::Reset(const RawDataList& source, int valueSize) {
    if (&source == this) return;
    Reset(source.size, valueSize);
    if (source.size > 0)
        std::memcpy(data, source.data, static_cast<std::size_t>(source.size) * static_cast<std::size_t>(valueSize));
}

void* RawDataList::Add(int valueSize) {
    if (size >= capacity) {
        const std::int64_t twice = 2 * static_cast<std::int64_t>(size);
        // A full list of 0 elements grows to 32, one of 32 to 64. AllocArray throws above
        // INT32_MAX, so the later cast to 32 bits keeps the value.
        const std::int64_t next = twice <= 30 ? 32 : twice;
        void* array = AllocArray(next, valueSize);
        if (size > 0)
            std::memcpy(array, data, static_cast<std::size_t>(size) * static_cast<std::size_t>(valueSize));
        if (data) NativeMemory::Free(data);
        data = array;
        capacity = static_cast<std::int32_t>(next);
    }
    // The address holds only until a later growth or Clear frees the array.
    void* slot = static_cast<unsigned char*>(data) + static_cast<std::size_t>(size) * static_cast<std::size_t>(valueSize);
    ++size;
    return slot;
}

}  // namespace Plumo
