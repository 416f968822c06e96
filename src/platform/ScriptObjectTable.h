// The script runtime's object table: integer handles to program objects, as the object
// userdata that scripts hold carry them.
//
// An entry holds a Var: class objects strongly (the entry keeps them alive), engine objects
// weakly (a destroyed one reads as none). Add gives an object the handle it already has
// when it is in the object-to-handle map (the plain kind: one handle per object);
// AddFresh makes an entry that is not entered in the map (each weak push gets its own
// handle). Released handles are reused; every entry carries a serial number, so a stale
// handle (a collected userdata whose handle was released and given out again) never
// releases or reads someone else's entry.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/ScriptVar.h"

namespace vorn {

class ObjectTable {
public:
    struct Handle {
        std::int32_t index = 0;  // 0: none
        std::uint32_t serial = 0;
        explicit operator bool() const { return index != 0; }
    };

    // The handle of an object already in the map, or a new mapped entry. None gives no
    // handle.
    Handle Add(const Var& object);
    // A new entry that is not entered in the map.
    Handle AddFresh(const Var& object);
    // The handle the map holds for the object, or none.
    Handle Find(const Var& object) const;

    // The entry of a handle, or nullptr when the handle is free or stale.
    const Var* Get(Handle handle) const;
    // Frees the entry of a handle (and its map entry); false when it is free or stale.
    bool Release(Handle handle);

    // Live entries.
    std::size_t Count() const { return mCount; }

private:
    struct Slot {
        Var object;
        const void* key = nullptr;  // the identity it is mapped under
        std::uint32_t serial = 0;
        bool used = false;
        bool mapped = false;
    };
    Handle Insert(const Var& object, bool mapped);

    std::vector<Slot> mSlots{1};  // slot 0 is never used
    std::vector<std::int32_t> mFree;
    std::unordered_map<const void*, std::int32_t> mMap;
    std::uint32_t mNextSerial = 1;
    std::size_t mCount = 0;
};

}  // namespace vorn
