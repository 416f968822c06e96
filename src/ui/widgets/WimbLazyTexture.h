// The lazily loaded texture widget: its image is the texture asset named by `fileUri`,
// loaded through the shared texture pool (AssetPoolManager::mTexturesPool) only when the
// widget is updated or drawn, synchronously or, for an asynchronous widget (`mAsync`),
// through the pool's asynchronous loads. What it shares with the HTTP texture (uvRect,
// border, fixedAspect, material, shader, pixel-perfect size, aspect fit, drawing
// dimensions, geometry) is WimbTextureBase's.
//
// States: Dirty 0 (the image must be looked up), Async 1 (a load runs, or its pool entry
// must be looked at again), Done 2 (looked up: the entry holds the image or nothing).
// Setting a different fileUri (exact comparison) stores it and goes back to Dirty; nothing
// is loaded until the next update or draw. The old pool entry stays until the next look-up
// replaces it.
//
// VerifyTexture: an empty name is Done without an entry. A synchronous widget is Done with
// the pool's Load of the name (none when it cannot be loaded, or without the pool). An
// asynchronous one in Dirty becomes Async with the pool's LoadAsync; then an entry in state
// None (0) is asked to load asynchronously again and the look-up stops, an entry in state
// Async (3) stops it (still loading); anything else (no entry, Fail, Done) is Done.
//
// GetTexture: in Done, the entry's Load (which reloads a released asset and keeps the entry
// alive) and its asset; none without an entry. In another state VerifyTexture first, with
// one repaint scheduled when that made it Done. Only a texture is returned.
//
// OnInit (each time it is enabled): an asynchronous widget in Done goes back to Async, so a
// pool entry released meanwhile is loaded again. OnUpdate (each late frame, by its panel):
// VerifyTexture while not Done (scheduling one repaint when it became Done), the scheduled
// repaint (MarkRepaint), then the aspect fit while fixedAspect is on. On destruction the
// image name goes to the texture pool's release check (AssetPool_Texture::Add) while the
// pool exists.
//
// The widget keeps its pool entry by name, looked up in the current texture pool each time:
// once the pools are gone (or made anew without the entry) the entry reads as none and
// nothing dangles.
//
// `mSamplingOffset` insets the texture coordinates by one pixel, with y turned over.
//
// Its script type name is "WimbLazyTexture" (declared by Register, so that the scene-object
// library finds it by name).
//
// Template fields: WimbTextureBase's, and "fileUri" (a text), "mAsync", "mSamplingOffset"
// (booleans).
#pragma once

#include <cstdint>
#include <string>

#include "assets/AssetPool.h"
#include "ui/widgets/WimbTextureBase.h"

namespace engine {
class FieldTable;
}

class WimbLazyTexture : public WimbTextureBase {
public:
    static constexpr const char* kTypeName = "WimbLazyTexture";

    enum class State : std::int32_t { Dirty = 0, Async = 1, Done = 2 };

    bool mAsync = false;
    bool mSamplingOffset = false;

    const std::string& fileUri() const { return mUri; }
    void SetFileUri(std::string uri);

    State state() const { return mState; }
    // The pool entry of the last look-up; none before one, and once the entry is gone.
    AssetPool::Cache* cache() const;
    bool lazyMarkRepaint() const { return mLazyMarkRepaint; }

    void VerifyTexture();
    engine::Texture* GetTexture() override;
    // WimbTextureBase's, and the scheduled repaint is done.
    void MarkRepaint();

    static void RegisterFields(engine::FieldTable& table);
    // Makes the type known to templates and to scripts by its name.
    static void Register();

protected:
    void OnInit() override;
    void OnUpdate() override;
    void ClearPkgTexture() override;
    bool samplingOffset() const override { return mSamplingOffset; }

private:
    void SetCache(AssetPool::Cache* cache);

    State mState = State::Dirty;
    // The entry, by name in the texture pool.
    bool mHasCache = false;
    std::string mCacheUri;
    bool mLazyMarkRepaint = false;
};
