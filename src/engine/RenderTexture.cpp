/*
 * Stores pixels as a flat byte array, blends colours into it, and recycles temporary targets
 * through one static pool. The pool owns its targets in two lists, in use and free, and a target
 * moves between them as it is handed out and released. Callers get plain pointers that own
 * nothing. The active target is also just a pointer, set and read through the same pool.
 */
#include "engine/RenderTexture.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

namespace {

struct Pool {
    std::vector<std::unique_ptr<RenderTexture>> inUse;
    std::vector<std::unique_ptr<RenderTexture>> free;
    RenderTexture* active = nullptr;
};

Pool& ThePool() {
    static Pool pool;
    return pool;
}

std::uint8_t ToByte(float v) {
    const float c = std::clamp(v, 0.0f, 1.0f);
    // Adding 0.5 rounds to the nearest byte, since the cast truncates: 0.5 gives 127.5 + 0.5 =
    // 128.
    return static_cast<std::uint8_t>(c * 255.0f + 0.5f);
}

}  // namespace

RenderTexture::RenderTexture(int width, int height, int depth) : mWidth(width), mHeight(height), mDepth(depth) {
    if (width < 1 || height < 1) throw std::invalid_argument("render target size must be at least 1x1");
    mPixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
}

void RenderTexture::Clear() { std::fill(mPixels.begin(), mPixels.end(), std::uint8_t{0}); }

Color RenderTexture::GetPixel(int x, int y) const {
    // Four bytes a pixel, row by row: with width 4, pixel (1, 2) starts at (2 * 4 + 1) * 4 = 36.
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(mWidth) + x) * 4;
    return {mPixels[i] / 255.0f, mPixels[i + 1] / 255.0f, mPixels[i + 2] / 255.0f, mPixels[i + 3] / 255.0f};
}

void RenderTexture::BlendPixel(int x, int y, Color c) {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(mWidth) + x) * 4;
    // Read before the writes below, which overwrite the same bytes. Red at alpha 0.5 over
    // transparent black stores 128 for both red and alpha.
    const Color d = GetPixel(x, y);
    const float a = std::clamp(c.a, 0.0f, 1.0f);
    mPixels[i] = ToByte(c.r * a + d.r * (1 - a));
    mPixels[i + 1] = ToByte(c.g * a + d.g * (1 - a));
    mPixels[i + 2] = ToByte(c.b * a + d.b * (1 - a));
    mPixels[i + 3] = ToByte(a + d.a * (1 - a));
}

RenderTexture* RenderTexture::GetTemporary(int width, int height, int depth) {
    Pool& pool = ThePool();
    auto it = std::find_if(pool.free.begin(), pool.free.end(), [&](const std::unique_ptr<RenderTexture>& t) {
        return t->mWidth == width && t->mHeight == height && t->mDepth == depth;
    });
    std::unique_ptr<RenderTexture> target;
    if (it != pool.free.end()) {
        target = std::move(*it);
        pool.free.erase(it);
        target->Clear();
    } else {
        // A size below 1 throws here, before either list has changed.
        target = std::make_unique<RenderTexture>(width, height, depth);
    }
    pool.inUse.push_back(std::move(target));
    return pool.inUse.back().get();
}

void RenderTexture::ReleaseTemporary(RenderTexture* target) {
    if (!target) return;
    Pool& pool = ThePool();
    auto it = std::find_if(pool.inUse.begin(), pool.inUse.end(),
                           [&](const std::unique_ptr<RenderTexture>& t) { return t.get() == target; });
    // Also covers a second release of the same target, which is by then in the free list and must
    // not be added twice.
    if (it == pool.inUse.end()) return;
    if (pool.active == target) pool.active = nullptr;
    pool.free.push_back(std::move(*it));
    pool.inUse.erase(it);
    // Releases append at the end, so the front is the oldest: a fifth free target pushes out the
    // first one released.
    if (pool.free.size() > kPoolSize) pool.free.erase(pool.free.begin());
}

std::size_t RenderTexture::temporariesInUse() { return ThePool().inUse.size(); }

RenderTexture* RenderTexture::active() { return ThePool().active; }

void RenderTexture::SetActive(RenderTexture* target) { ThePool().active = target; }

void RenderTexture::ResetPool() {
    Pool& pool = ThePool();
    // Cleared with the lists because it may point at a target they own; pointers handed out
    // earlier are dead after this call.
    pool.active = nullptr;
    pool.inUse.clear();
    pool.free.clear();
}

}  // namespace engine
