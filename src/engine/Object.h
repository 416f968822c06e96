// Base of every engine object (scene objects and components), and weak handles to them.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace engine {

// A type's readable name, e.g. "engine::SceneObject".
std::string DemangledName(const std::type_info& type);

// The base of scene objects and components. Each live object has a slot in the object
// table; a weak handle (Ref) remembers the slot and its generation, so it reads as none
// once the object is gone, even when the slot has been reused.
class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // Unique for the life of the process, never reused.
    int GetInstanceID() const { return mInstanceId; }

    // The type's readable name (demangled), e.g. "engine::SceneObject".
    std::string TypeName() const;

    // Deferred: takes effect at the end of the current frame.
    static void Destroy(Object* object);
    // At once, including all lifecycle calls.
    static void DestroyImmediate(Object* object);

    // True once Destroy was called (the object lives until the end of the frame), and
    // while the object is being destroyed.
    bool IsDestroyPending() const { return mDestroyPending; }

protected:
    Object();

private:
    friend class ObjectTable;
    friend class Scene;
    template <class T> friend class Ref;
    std::uint32_t mSlot = 0;
    std::uint32_t mGeneration = 0;
    int mInstanceId = 0;
    bool mDestroyPending = false;
    // Its destruction has begun: destroying it again (from its own or another OnDestroy)
    // does nothing.
    bool mDestroying = false;
};

// The table of live objects behind weak handles. Main thread only.
class ObjectTable {
public:
    // Inline: a handle read is a few loads, however many handles a pass reads.
    static Object* Lookup(std::uint32_t slot, std::uint32_t generation) {
        if (slot >= sCount) return nullptr;
        const Slot& s = sSlots[slot];  // slot 0 is never used: its object stays none
        return s.generation == generation ? s.object : nullptr;
    }
    static std::size_t LiveCount();

private:
    friend class Object;
    friend struct ObjectTableState;
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 0;
    };
    static void Add(Object* object);
    static void Remove(Object* object);

    // The table's slots as they stand (kept by Object.cpp whenever they move).
    static inline const Slot* sSlots = nullptr;
    static inline std::uint32_t sCount = 0;
};

// A weak handle: reads as none once the object is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {
        if (object) {
            mSlot = object->mSlot;
            mGeneration = object->mGeneration;
        }
    }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    // The object, or nullptr when it is gone. A handle never set needs no table lookup.
    T* Get() const { return mSlot ? static_cast<T*>(ObjectTable::Lookup(mSlot, mGeneration)) : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    // True for a handle that was never set or was set to none: no object lookup needed.
    bool IsUnset() const { return mSlot == 0; }

    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

    // A handle of a derived type, or none when the object is not of that type.
    template <class U>
    Ref<U> As() const { return Ref<U>(dynamic_cast<U*>(Get())); }

private:
    std::uint32_t mSlot = 0;  // slot 0 is never used: a default handle is none
    std::uint32_t mGeneration = 0;
};

}  // namespace engine
