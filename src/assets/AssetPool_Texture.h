// The texture pool: the asset pool of textures (entries live 100000 ms) with two unloading
// services on top, run by the pool manager's texture routine at the end of every frame.
//
// Deferred unloading (Tick): three queues, of texture uris (Add(uri), served last in,
// first out), of UI atlases (Add(atlas)) and of textures (Add(texture)), both first in,
// first out. A step runs once mDelay frames (300 by default) have passed since
// mDirtyFrame; every Add sets mDirtyFrame to the current frame. A step, in order:
//   1. too soon: stop; else mDirtyFrame becomes the current frame;
//   2. assets unsafe (SceneLoad::IsAssetUnsafe): stop;
//   3. the asset manager started loads since the last step (its mLoadCount moved): note
//      the count and stop;
//   4. the lazy sweep (TickLazyAtlas); when it let an atlas go: stop;
//   5. the first queued atlas: taken off, unloaded (UiAtlas::Unload; "AssetPool_Texture
//      UIAtlas Unload: {0}" when it did); mDelay becomes the next queued atlas's
//      mUnloadFrame, or 300 when none is left; stop;
//   6. else the first queued texture: taken off; destroyed at once unless an active draw
//      call draws it; stop;
//   7. else the last queued uri: when nothing is loaded for it, it waits while its
//      asynchronous load is in flight, else it is taken off. A loaded texture is taken off
//      and, unless an active draw call draws it, its Done entry is reset; only a raw
//      texture of a package (source Package, file type Texture2D) is then destroyed
//      ("AssetPool_Texture Object.Destroy: {0}"); others are left to the engine's unload of
//      unreferenced assets.
// Each item taken off in steps 5-7 pulls the next step 40 frames forward, so while the
// queues hold work one item goes every mDelay - 40 frames. No step unloads more than one
// item. The atlas and texture queues hold weak handles: one destroyed elsewhere while
// queued is dropped when its turn comes, untouched, and the step goes on with the next.
//
// Lazy sweep (TickLazyAtlas): lazy UI atlases register themselves (RegisterLazyAtlas) when
// they load their material, while atlas auto-unloading (GameGlobal::IsEnableAtlasAutoUnload)
// is on. With it off the sweep empties the list. Otherwise it runs when the UI kit's
// UiDrawCalls::drawIndex moved since the last sweep: with up to 5 atlases each is asked to
// Unload itself; with 6 or more, the atlases are grouped by texture (mCacheUIAtlasDic),
// the active draw calls mark the textures still drawn, and the atlases of every other
// texture are let go (OnUnloadLazyAtlas: UiAtlas::UnloadData). An atlas gone by then
// logs "Faild unload lazy atlas!"; errors of the grouping are logged "Tick, LazyAtlas
// exception {0}". A gone atlas leaves the list at the sweep that meets it.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "assets/AssetPoolX.h"
#include "engine/Texture.h"
#include "engine/Texture2D.h"
#include "engine/UiAtlas.h"

class AssetPool_Texture : public AssetPoolX<engine::Texture2D> {
public:
    static constexpr std::int32_t kTextureAssetLife = 100000;
    static constexpr std::int32_t kDefaultDelay = 300;
    // How much sooner the next step comes after an item was taken off.
    static constexpr std::int32_t kPullForward = 40;
    // From this many lazy atlases on the sweep groups them by texture.
    static constexpr std::size_t kManyLazyAtlases = 6;

    // A weak reference to a lazy atlas, shared so that it is removed by identity.
    using WeakAtlas = std::shared_ptr<engine::Ref<engine::UiAtlas>>;

    // One texture seen in a many-atlas sweep.
    class UnloadUIAtlas {
    public:
        // Further atlases of the texture; room for 2 once a second one is added.
        std::vector<WeakAtlas> mAtlases;
        WeakAtlas mAtlas;
        // True until an active draw call is found drawing the texture.
        bool mUnload = true;

        void AddAtlas(WeakAtlas atlas);
        void DontUnload() { mUnload = false; }
        WeakAtlas GetAtlasThenClear();
        std::vector<WeakAtlas> GetAtlasesThenClear();
    };

    AssetPool_Texture();

    std::vector<std::string> mAllAssets;
    std::vector<engine::Ref<engine::UiAtlas>> mAllAtlas;
    std::vector<engine::Ref<engine::Texture>> mAllTextures;
    std::vector<WeakAtlas> mAllWeakAtlas;
    std::int32_t mLoadCount = 0;
    std::int32_t mDrawCallIndex = 0;
    std::int32_t mDirtyFrame = 0;
    std::int32_t mDelay = kDefaultDelay;
    // Texture instance id -> its atlases; filled and emptied within one sweep.
    static inline std::unordered_map<std::int32_t, UnloadUIAtlas> mCacheUIAtlasDic;

    // Queues a texture uri (empty: ignored); never twice.
    void Add(std::string_view uri);
    // Queues a UI atlas; ignored while atlas auto-unloading is on, or for none.
    void Add(engine::UiAtlas* atlas);
    // Queues a texture to destroy; ignored for none.
    void Add(engine::Texture* texture);
    // Destroys the texture at once.
    static void DestroyTexture(engine::Texture* texture);
    // Registers a lazy atlas for the sweep, once, while atlas auto-unloading is on.
    void RegisterLazyAtlas(engine::UiAtlas* atlas);

    // Fills the UI atlas's hooks: a lazy atlas loads its material through the material pool
    // (the asset manager without one), registers with the texture pool while there is one,
    // and notes through FWDebugUtil. The pool manager's Init calls it.
    static void InstallAtlasHooks();

    // One unload step.
    void Tick();
    // One lazy sweep; true when it removed at least one atlas from mAllWeakAtlas.
    bool TickLazyAtlas();
    // Lets one lazy atlas go: off the list, then its UnloadData.
    void OnUnloadLazyAtlas(const WeakAtlas& atlas);

private:
    void RemoveWeak(const WeakAtlas& atlas);
    void TickManyLazyAtlases();
    bool UnloadNextAtlas();
    bool DestroyNextTexture();
    void UnloadLastUri();
};
