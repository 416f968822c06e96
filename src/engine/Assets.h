// The asset registry: owns every asset object, destroys assets on request, and unloads
// the assets nothing references (see Asset.h for what "referenced" means).
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Asset.h"

namespace engine {

class Assets {
public:
    // A new asset owned by the registry, e.g. Assets::Create<Texture2D>(4, 4,
    // TextureFormat::RGBA32, false, false). It stays until destroyed or unloaded.
    template <class T, class... Args>
    static T* Create(Args&&... args) {
        static_assert(std::is_base_of_v<Asset, T>, "Assets::Create makes assets");
        T* raw = new T(std::forward<Args>(args)...);
        Adopt(std::unique_ptr<Asset>(raw));
        return raw;
    }
    // Takes ownership of an asset made elsewhere (a registered data-asset factory).
    static Asset* Adopt(std::unique_ptr<Asset> asset);

    // Destroys the asset at once, also when StrongRefs hold it: every handle to it reads
    // as none afterwards. An asset the registry does not own, or none, is ignored.
    static void Destroy(Asset* asset);
    // True while the registry owns a live asset at that address; safe to ask about an
    // asset that is gone.
    static bool Contains(const Asset* asset);

    // Destroys every asset whose use count is 0, repeatedly, until none is left (an
    // asset let go by a destroyed one, like a material's texture, goes in the same call).
    // Returns how many were destroyed. The asynchronous form is
    // Resources::UnloadUnusedAssets.
    static int UnloadUnused();

    // Live assets, in creation order; of a type with FindAll<T>.
    static std::size_t Count();
    static std::vector<Asset*> All();
    template <class T>
    static std::vector<T*> FindAll() {
        std::vector<T*> out;
        for (Asset* a : All())
            if (T* t = dynamic_cast<T*>(a)) out.push_back(t);
        return out;
    }

    // Destroys every asset (end of a run, tests).
    static void DestroyAll();
};

}  // namespace engine
