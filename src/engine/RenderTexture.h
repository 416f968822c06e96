// A render target: a size, a depth-buffer width and RGBA pixels (8 bits a channel, rows
// from the bottom up, as screen pixels count). There is no renderer: a UI camera fills the
// pixels from what the widget records say (UiCamera::Render).
//
// Temporaries come from a small pool: GetTemporary hands out a released target of the same
// size and depth (cleared to transparent black), else a new one; ReleaseTemporary returns
// it. At most kPoolSize released targets are kept; older ones are freed. `active` is the
// target that reads of pixels (Texture2D::ReadPixels) take them from.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Math.h"

namespace engine {

class RenderTexture {
public:
    static constexpr std::size_t kPoolSize = 4;

    // Throws std::invalid_argument for a width or height below 1.
    RenderTexture(int width, int height, int depth);

    int width() const { return mWidth; }
    int height() const { return mHeight; }
    int depth() const { return mDepth; }

    // All pixels to transparent black.
    void Clear();
    // The pixel at (x, y), x from the left, y from the bottom; no bounds check.
    Color GetPixel(int x, int y) const;
    // Blends `color` (its alpha the coverage) over the pixel ("source over").
    void BlendPixel(int x, int y, Color color);
    // RGBA bytes, rows bottom-up.
    const std::vector<std::uint8_t>& pixels() const { return mPixels; }

    static RenderTexture* GetTemporary(int width, int height, int depth);
    // Nothing for null or a target that is not a handed-out temporary. Clears `active`
    // when it is this target.
    static void ReleaseTemporary(RenderTexture* target);
    // Temporaries handed out and not yet released.
    static std::size_t temporariesInUse();

    static RenderTexture* active();
    static void SetActive(RenderTexture* target);

    // Frees the pool and forgets the active target (tests, shut-down).
    static void ResetPool();

private:
    int mWidth;
    int mHeight;
    int mDepth;
    std::vector<std::uint8_t> mPixels;
};

}  // namespace engine
