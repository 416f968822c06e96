// What a load gives and what an index record holds: none, an engine object (an asset or a
// scene object), or a raw asset, which is no engine object. The engine object is held by a
// weak handle, so a value kept for a while reads as none once its object is gone; a raw
// asset is held by shared ownership.
#pragma once

#include <memory>
#include <utility>

#include "assets/RawAsset.h"
#include "engine/Object.h"

namespace Plumo {

class AssetObject {
public:
    AssetObject() = default;
    AssetObject(std::nullptr_t) {}
    AssetObject(engine::Object* object) : mObject(object) {}
    AssetObject(std::shared_ptr<RawAsset> raw) : mRaw(std::move(raw)) {}

    // The engine object, or null (none, gone, or a raw asset).
    engine::Object* object() const { return mObject.Get(); }
    template <class T>
    T* As() const {
        return dynamic_cast<T*>(object());
    }
    const std::shared_ptr<RawAsset>& raw() const { return mRaw; }

    explicit operator bool() const { return mRaw != nullptr || object() != nullptr; }
    bool operator==(const AssetObject& other) const { return mRaw == other.mRaw && object() == other.object(); }

private:
    engine::Ref<engine::Object> mObject;
    std::shared_ptr<RawAsset> mRaw;
};

}  // namespace Plumo
