// The typed asset pool: an AssetPool whose loads ask for a T, registered with the pool
// manager as soon as it is made (the manager must exist first).
#pragma once

#include <typeinfo>

#include "assets/AssetPool.h"

template <class T>
class AssetPoolX : public AssetPool {
public:
    AssetPoolX() { InitPool(typeid(T)); }
};
