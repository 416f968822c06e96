// One registered implementation of an interface, answered for as long as the object that
// owns it lives: how a lower folder reaches what a higher one implements.
//
// Main thread only.
#pragma once

#include "engine/Object.h"

namespace engine {

template <class T>
class OwnedRegistration {
public:
    // `value` for as long as `owner` lives; none (or no owner) clears it.
    void Set(T* value, const Object* owner) {
        mValue = owner ? value : nullptr;
        mOwner = Ref<Object>(const_cast<Object*>(owner));
    }
    // The registered value while its owner lives, or none.
    T* Get() const { return mValue && mOwner ? mValue : nullptr; }

private:
    T* mValue = nullptr;
    Ref<Object> mOwner;
};

}  // namespace engine
