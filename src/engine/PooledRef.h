// A handle to a pooled object: an engine::Ref that also reads none once the object went
// back to its pool, or was handed out again, after the handle was taken.
//
// Pools bump the scene object's use count (SceneObject::BumpUseCount) at every spawn and
// every recycle; the handle remembers the count it saw. A handle taken before a recycle
// therefore reads none after it, and a later spawn of the same object does not revive it.
// For an object no pool touches it behaves as a plain Ref.
//
//   engine::PooledRef<BubbleWidget> hit(widget);
//   ...
//   if (BubbleWidget* w = hit.Get()) ...   // none once the widget was recycled
#pragma once

#include <cstdint>
#include <type_traits>

#include "engine/Object.h"
#include "engine/SceneObject.h"

namespace engine {

template <class T>
class PooledRef {
public:
    PooledRef() = default;
    PooledRef(std::nullptr_t) {}
    PooledRef(T* object) : mRef(object), mUseCount(object ? OwnerOf(object)->useCount() : 0) {}

    // The object, or nullptr when it is gone or its use count moved on.
    T* Get() const {
        T* object = mRef.Get();
        return object && OwnerOf(object)->useCount() == mUseCount ? object : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    bool operator==(const PooledRef& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

private:
    static const SceneObject* OwnerOf(const T* object) {
        if constexpr (std::is_base_of_v<SceneObject, T>)
            return object;
        else
            return &object->sceneObject();
    }

    Ref<T> mRef;
    std::uint32_t mUseCount = 0;
};

}  // namespace engine
