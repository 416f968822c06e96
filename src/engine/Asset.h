// The base of every asset object (texts, textures, materials, shaders, meshes, clips,
// fonts, data assets, templates), and the strong handle that keeps an asset loaded.
//
// Ownership. Every asset is owned by the asset registry (engine::Assets): it is made with
// Assets::Create (or by a loader: Resources, AssetBundle) and lives until one of
//   - Assets::Destroy / Resources::UnloadAsset (at once, whoever holds it),
//   - AssetBundle::Unload(true) of the bundle it was loaded from,
//   - an unload of unreferenced assets (Resources::UnloadUnusedAssets) that finds it
//     unreferenced.
// "Referenced" means: at least one StrongRef<T> to it is alive (its use count is above
// 0). A weak handle (engine::Ref<T>, Object.h) does not count; it reads as none once the
// asset is gone. Loaders keep only weak handles of what they loaded, so a freshly loaded
// asset that nobody holds strongly goes at the next unload of unreferenced assets.
//
// Main thread only, like every engine object.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "engine/Object.h"

namespace engine {

class Asset : public Object {
public:
    ~Asset() override;

    // The asset's name: for a loaded asset, the last segment of its path without its
    // extension ("ui/frame.tpl" -> "frame"); settable.
    const std::string& name() const { return mName; }
    void SetName(std::string name) { mName = std::move(name); }

    // Number of live StrongRefs to this asset.
    int useCount() const { return mUseCount; }

protected:
    Asset() = default;
    explicit Asset(std::string name) : mName(std::move(name)) {}

private:
    template <class T> friend class StrongRef;
    std::string mName;
    int mUseCount = 0;
};

// A strong handle: keeps its asset through every unload of unreferenced assets. It still
// reads as none once the asset is destroyed outright (Assets::Destroy, a bundle unloaded
// with its objects), like a weak handle.
template <class T>
class StrongRef {
public:
    StrongRef() = default;
    StrongRef(std::nullptr_t) {}
    explicit StrongRef(T* asset) { Acquire(asset); }
    explicit StrongRef(const Ref<T>& weak) { Acquire(weak.Get()); }
    StrongRef(const StrongRef& other) { Acquire(other.Get()); }
    StrongRef(StrongRef&& other) noexcept : mRef(other.mRef) { other.mRef = Ref<T>(); }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    StrongRef(const StrongRef<U>& other) { Acquire(other.Get()); }
    StrongRef& operator=(const StrongRef& other) {
        if (this != &other) {
            T* next = other.Get();
            Reset();
            Acquire(next);
        }
        return *this;
    }
    StrongRef& operator=(StrongRef&& other) noexcept {
        if (this != &other) {
            Reset();
            mRef = other.mRef;
            other.mRef = Ref<T>();
        }
        return *this;
    }
    ~StrongRef() { Reset(); }

    // Lets the asset go (it stays loaded until an unload finds it unreferenced).
    void Reset() {
        if (T* asset = mRef.Get()) --static_cast<Asset*>(asset)->mUseCount;
        mRef = Ref<T>();
    }

    T* Get() const { return mRef.Get(); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    // The weak handle of the same asset.
    Ref<T> weak() const { return mRef; }

private:
    void Acquire(T* asset) {
        mRef = Ref<T>(asset);
        if (asset) ++static_cast<Asset*>(asset)->mUseCount;
    }
    Ref<T> mRef;
};

}  // namespace engine
