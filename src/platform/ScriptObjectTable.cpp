/*
 * Hands out index-and-serial handles for program objects and resolves them back to the stored Var.
 * Add reuses a live mapped entry and otherwise calls Insert, while AddFresh goes straight to
 * Insert. Release validates through Get before it touches a slot, and like Insert it keeps slots,
 * free list, map and count in step.
 */
#include "platform/ScriptObjectTable.h"

namespace vorn {

ObjectTable::Handle ObjectTable::Insert(const Var& object, bool mapped) {
    std::int32_t index;
    if (!mFree.empty()) {
        index = mFree.back();
        mFree.pop_back();
    } else {
        index = static_cast<std::int32_t>(mSlots.size());
        mSlots.emplace_back();
    }
    Slot& slot = mSlots[static_cast<std::size_t>(index)];
    slot.object = object;
    slot.serial = mNextSerial++;
    // Serial 0 is skipped on wraparound because empty handles and cleared slots carry it.
    if (mNextSerial == 0) mNextSerial = 1;
    slot.used = true;
    slot.mapped = mapped;
    slot.key = mapped ? object.Identity() : nullptr;
    ++mCount;
    if (mapped) {
        // An entry still mapped under this address belongs to an object that is gone (an
        // engine object destroyed, its memory reused): it stays, unmapped.
        auto [it, inserted] = mMap.try_emplace(slot.key, index);
        if (!inserted) {
            mSlots[static_cast<std::size_t>(it->second)].mapped = false;
            it->second = index;
        }
    }
    return {index, slot.serial};
}

ObjectTable::Handle ObjectTable::Add(const Var& object) {
    if (object.IsNone()) return {};
    if (Handle found = Find(object)) return found;
    return Insert(object, object.Identity() != nullptr);
}

ObjectTable::Handle ObjectTable::AddFresh(const Var& object) {
    if (object.IsNone()) return {};
    return Insert(object, false);
}

ObjectTable::Handle ObjectTable::Find(const Var& object) const {
    const void* identity = object.Identity();
    if (!identity) return {};
    auto it = mMap.find(identity);
    if (it == mMap.end()) return {};
    const Slot& slot = mSlots[static_cast<std::size_t>(it->second)];
    // A destroyed engine object no longer reports this address, so Add takes the object now living
    // there as new and Insert remaps the address.
    if (slot.object.Identity() != identity) return {};  // the mapped object is gone
    return {it->second, slot.serial};
}

const Var* ObjectTable::Get(Handle handle) const {
    if (handle.index <= 0 || static_cast<std::size_t>(handle.index) >= mSlots.size()) return nullptr;
    const Slot& slot = mSlots[static_cast<std::size_t>(handle.index)];
    if (!slot.used || slot.serial != handle.serial) return nullptr;
    // Points into mSlots, so an Insert that grows the vector invalidates it.
    return &slot.object;
}

bool ObjectTable::Release(Handle handle) {
    if (!Get(handle)) return false;
    Slot& slot = mSlots[static_cast<std::size_t>(handle.index)];
    // If Insert moved an address from slot 3 to slot 7, slot 3 is unmapped, and releasing it
    // leaves the map pointing at 7.
    if (slot.mapped) {
        auto it = mMap.find(slot.key);
        if (it != mMap.end() && it->second == handle.index) mMap.erase(it);
    }
    slot = Slot{};
    mFree.push_back(handle.index);
    --mCount;
    return true;
}

}  // namespace vorn
