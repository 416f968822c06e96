/*
 * Gives each engine object a slot in one process-wide table for as long as it lives; weak handles
 * find their object through it. The base constructor takes a slot and the destructor gives it back
 * under a new generation, so handles to the old object stop matching. Requests to destroy an
 * object are passed to the current scene and do nothing when there is none.
 */
#include "engine/Object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <vector>

#include "engine/Scene.h"

namespace engine {

// The table behind ObjectTable; its slots are published to the inline Lookup.
struct ObjectTableState {
    std::vector<ObjectTable::Slot> slots{1};  // slot 0 stays empty: a default handle is none
    std::vector<std::uint32_t> free;
    std::size_t live = 0;
    int nextInstanceId = 1;

    ObjectTableState() { Publish(); }
    // At exit every handle reads as none.
    ~ObjectTableState() {
        ObjectTable::sSlots = nullptr;
        ObjectTable::sCount = 0;
    }
    // Needed after each growth of the vector: Lookup reads this raw pointer and count, and growing
    // may move the slots.
    void Publish() const {
        ObjectTable::sSlots = slots.data();
        ObjectTable::sCount = static_cast<std::uint32_t>(slots.size());
    }
};

namespace {

// Built on first use, so an object constructed during static initialisation already finds the
// table.
[[gnu::always_inline]] inline ObjectTableState& table() {
    static ObjectTableState t;
    return t;
}

}  // namespace

Object::Object() { ObjectTable::Add(this); }

Object::~Object() { ObjectTable::Remove(this); }

std::string Object::TypeName() const { return DemangledName(typeid(*this)); }

std::string DemangledName(const std::type_info& type) {
    const char* mangled = type.name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                      std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

void Object::Destroy(Object* object) {
    if (!object || object->mDestroyPending) return;
    if (Scene* scene = Scene::Current()) scene->QueueDestroy(object);
}

void Object::DestroyImmediate(Object* object) {
    if (!object) return;
    if (Scene* scene = Scene::Current()) scene->DestroyNow(object);
}

std::size_t ObjectTable::LiveCount() { return table().live; }

void ObjectTable::Add(Object* object) {
    ObjectTableState& t = table();
    std::uint32_t slot;
    // Reusing a freed slot leaves the array where it is, so only the growing branch publishes.
    if (!t.free.empty()) {
        slot = t.free.back();
        t.free.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(t.slots.size());
        t.slots.emplace_back();
        t.Publish();
    }
    Slot& s = t.slots[slot];
    s.object = object;
    object->mSlot = slot;
    object->mGeneration = s.generation;
    object->mInstanceId = t.nextInstanceId++;
    ++t.live;
}

void ObjectTable::Remove(Object* object) {
    ObjectTableState& t = table();
    // For example, a handle holding slot 3, generation 0 fails once the slot's generation is 1,
    // even after a new object moves in.
    Slot& s = t.slots[object->mSlot];
    s.object = nullptr;
    ++s.generation;  // every handle to this slot now reads as none
    t.free.push_back(object->mSlot);
    --t.live;
}

}  // namespace engine
