// The UI camera's solid-fill render into a target, the render-target pool and reading
// pixels into a texture.
#include <limits>
#include <stdexcept>
#include <utility>

#include "engine/RenderTexture.h"
#include "engine/Texture2D.h"
#include "engine/UiPanel.h"
#include "engine/UiSprite.h"
#include "engine/ui/UiTestSupport.h"

using namespace engine;

namespace {

// Draws sprites through the UI camera into a pooled render texture and reads single pixels back as
// packed integers. SetUp takes the target from an emptied pool and hands it to the camera. A test
// then builds its scene with Sprite, calls camera->Render() and looks at chosen points with At.
// The last two tests skip the camera: they write the target with BlendPixel to check the pool and
// the copy into a Texture2D.
class UiCameraRender : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // At depends on this size: its fixed offsets of 360 and 640 are half the width and half
        // the height, and they hold while one root unit is one pixel.
        Screen::SetResolution(720, 1280, true);  // one root unit per pixel
        // Emptied first so the target is the sole temporary taken, which a later test counts as
        // exactly 1.
        RenderTexture::ResetPool();
        target = RenderTexture::GetTemporary(720, 1280, 24);
        camera->targetTexture = target;
    }
    void TearDown() override {
        RenderTexture::ResetPool();
        UiTest::TearDown();
    }

    // A panel at depth `depth` holding one sprite of w x h at (x, y) in root units.
    UiSprite* Sprite(const char* name, int depth, float x, float y, int w, int h, Color color) {
        SceneObject* object = SceneObject::Create(name, rootObject);
        // The depth goes on the panel rather than on the sprite, so the tests order whole panels.
        object->AddComponent<UiPanel>()->SetDepth(depth);
        SceneObject* child = SceneObject::Create("sprite", object);
        // The offset sits on the child, which leaves the panel object at the root's origin. Tests
        // can then scale or move the sprite through its parent.
        child->transform().SetLocalPosition({x, y, 0});
        auto* sprite = child->AddComponent<UiSprite>();
        sprite->SetDimensions(w, h);
        sprite->SetColor(color);
        return sprite;
    }
    // The pixel at root point (x, y) as 0xRRGGBBAA.
    std::uint32_t At(float x, float y) const {
        // The root's origin is the middle of the target, so (0, 0) reads pixel (360, 640). The
        // cast drops the fraction: x = -49.5 gives 310.5 and reads column 310, whose centre is
        // exactly that point.
        const Color c = target->GetPixel(static_cast<int>(x + 360), static_cast<int>(y + 640));
        // Adding 0.5 rounds to the nearest byte: 0.5 becomes 127.5 + 0.5 = 128, or 0x80. The
        // unsigned result also lets red be shifted into the top byte without overflow.
        auto b = [](float v) { return static_cast<std::uint32_t>(v * 255.0f + 0.5f); };
        return b(c.r) << 24 | b(c.g) << 16 | b(c.b) << 8 | b(c.a);
    }

    RenderTexture* target = nullptr;
};

TEST_F(UiCameraRender, PanelsDrawInDepthOrderAndBlendOver) {
    Sprite("top", 5, 0, 0, 100, 100, {1, 0, 0, 1});
    Sprite("under", 1, 50, 0, 100, 100, {0, 0, 1, 0.5f});  // later in the hierarchy, lower panel
    camera->Render();
    // Red spans x -50..50 and blue 0..100, so both cover this point. Red wins by its panel's depth
    // although it was created first.
    EXPECT_EQ(At(10, 0), 0xFF0000FFu) << "the higher panel lies on top";
    // The blue is weighted by its alpha, 1 * 0.5, but the alpha itself is not: it stays 0.5 (0x80)
    // instead of becoming 0.25 (0x40).
    EXPECT_EQ(At(90, 0), 0x00008080u) << "half blue over transparent black";
    EXPECT_EQ(At(-49.5f, 0), 0xFF0000FFu) << "the left edge's pixel centre is inside";
    // Reads column 309, the first one outside red's left edge at column 310.
    EXPECT_EQ(At(-51, 0), 0u);
    EXPECT_EQ(At(0, 200), 0u);
}

TEST_F(UiCameraRender, EdgesBeyondTheTargetAreClampedAndOnesThatAreNotANumberDrawNothing) {
    // Scaled by 1e30, a 20 x 20 sprite's edges lie far beyond the 32-bit range: it covers
    // the whole target.
    UiSprite* vast = Sprite("vast", 1, 0, 0, 20, 20, {1, 0, 0, 1});
    // The edges land at about 1e31, which a float still holds but a 32-bit integer does not, so
    // they must be clamped before becoming pixel indices.
    vast->sceneObject().parent()->transform().SetLocalScale({1e30f, 1e30f, 1});
    // One placed at not-a-number, or far off, draws nothing and stops nothing.
    Sprite("lost", 2, std::numeric_limits<float>::quiet_NaN(), 0, 20, 20, {0, 0, 1, 1});
    // Still finite, as a float reaches about 3.4e38; the infinite case follows separately. These
    // blue panels lie above the red one, so a stray pixel from them would show in the checks
    // below.
    Sprite("far", 3, 3e38f, -3e38f, 20, 20, {0, 0, 1, 1});
    Sprite("left", 4, -std::numeric_limits<float>::infinity(), 0, 20, 20, {0, 0, 1, 1});
    camera->Render();
    // The centre, then the first pixel (0, 0) and the last one (719, 1279).
    for (const auto& [x, y] : {std::pair{0.0f, 0.0f}, std::pair{-359.5f, -639.5f}, std::pair{359.0f, 639.0f}})
        EXPECT_EQ(At(x, y), 0xFF0000FFu) << x << ", " << y;
}

TEST_F(UiCameraRender, OnlyWhatTheCameraSeesIsDrawn) {
    UiSprite* masked = Sprite("masked", 1, -200, 0, 20, 20, {1, 1, 1, 1});
    // Just the sprite's object changes layer; its panel keeps its own, so the mask has to be
    // applied to the widget itself.
    masked->sceneObject().SetLayer(3);
    UiSprite* far = Sprite("far", 1, 0, 0, 20, 20, {1, 1, 1, 1});
    far->sceneObject().parent()->transform().SetLocalPosition({0, 0, 11});  // beyond the far plane (10)
    UiSprite* off = Sprite("off", 1, 200, 0, 20, 20, {1, 1, 1, 1});
    off->sceneObject().SetActive(false);
    // The control case: finding this sprite proves that a render took place, so the zeros below
    // are not those of an untouched target.
    Sprite("seen", 1, 0, 300, 20, 20, {0, 1, 0, 1});
    camera->cullingMask = ~(1 << 3);
    camera->Render();
    EXPECT_EQ(At(-200, 0), 0u);
    EXPECT_EQ(At(0, 0), 0u);
    EXPECT_EQ(At(200, 0), 0u);
    EXPECT_EQ(At(0, 300), 0x00FF00FFu);
}

TEST_F(UiCameraRender, AClippingPanelCutsItsWidgets) {
    UiSprite* sprite = Sprite("clipped", 1, 0, 0, 200, 200, {1, 1, 1, 1});
    auto* panel = sprite->sceneObject().parent()->GetComponent<UiPanel>();
    panel->SetClipping(UiClipping::Clip);
    // The region is a centre and a size: 50 minus and plus half of 100. The sprite spans
    // -100..100, so its left half is cut away.
    panel->SetBaseClipRegion({50, 0, 100, 400});  // x 0..100
    camera->Render();
    EXPECT_EQ(At(-50, 0), 0u);
    EXPECT_EQ(At(50, 0), 0xFFFFFFFFu);
    // Column 459, the last one inside the clip edge at x = 100.
    EXPECT_EQ(At(99.5f, 0), 0xFFFFFFFFu);
    EXPECT_EQ(At(101, 0), 0u);
}

TEST_F(UiCameraRender, TemporariesComeBackClearedAndReleaseOnce) {
    // Dirties the first pixel so that the cleared check further down has something to detect.
    target->BlendPixel(0, 0, {1, 1, 1, 1});
    RenderTexture::SetActive(target);
    EXPECT_EQ(RenderTexture::temporariesInUse(), 1u);
    RenderTexture::ReleaseTemporary(target);
    EXPECT_EQ(RenderTexture::active(), nullptr) << "released while active";
    RenderTexture::ReleaseTemporary(target);  // twice: nothing
    RenderTexture::ReleaseTemporary(nullptr);
    EXPECT_EQ(RenderTexture::temporariesInUse(), 0u);
    RenderTexture* again = RenderTexture::GetTemporary(720, 1280, 24);
    EXPECT_EQ(again, target) << "the pool hands the same size back";
    EXPECT_EQ(again->pixels()[3], 0) << "cleared";
    // The size matches but the depth differs, and the first texture is still taken, so a separate
    // object must come back.
    RenderTexture* other = RenderTexture::GetTemporary(720, 1280, 16);
    EXPECT_NE(other, again);
    EXPECT_EQ(other->depth(), 16);
    EXPECT_THROW(RenderTexture(0, 5, 24), std::invalid_argument);
    camera->targetTexture = nullptr;
}

TEST_F(UiCameraRender, ReadPixelsCopiesFromTheActiveTarget) {
    // Blended over transparent black, red becomes 0.5 (0x80) and green 0.5 * 0.5 = 0.25, which
    // rounds to 64 (0x40). Alpha stays 0.5 (0x80). The expected bytes below follow from this.
    target->BlendPixel(10, 20, {1, 0.5f, 0, 0.5f});
    Texture2D rgb(2, 1, TextureFormat::RGB24, false, false);
    EXPECT_THROW(rgb.ReadPixels(10, 20, 2, 1, 0, 0), std::runtime_error) << "no active target";
    RenderTexture::SetActive(target);
    rgb.ReadPixels(10, 20, 2, 1, 0, 0);
    // Two RGB pixels of three bytes each, the second one never written. The explicit length is
    // needed because the data holds zero bytes, at which a plain C string would end.
    EXPECT_EQ(rgb.GetRawTextureData(), std::string("\x80\x40\x00\x00\x00\x00", 6));
    Texture2D rgba(1, 1, TextureFormat::RGBA32, false, false);
    rgba.ReadPixels(10, 20, 1, 1, 0, 0);
    EXPECT_EQ(rgba.GetRawTextureData(), std::string("\x80\x40\x00\x80", 4));
    // Columns run 0..719, so 720 is the first one outside.
    EXPECT_THROW(rgba.ReadPixels(720, 0, 1, 1, 0, 0), std::runtime_error) << "outside the target";
    EXPECT_THROW(rgba.ReadPixels(0, 0, 2, 1, 0, 0), std::runtime_error) << "outside the texture";
    // The rectangle fits both the target and the texture, so the format alone is what gets
    // refused.
    Texture2D alpha(1, 1, TextureFormat::Alpha8, false, false);
    EXPECT_THROW(alpha.ReadPixels(0, 0, 1, 1, 0, 0), std::runtime_error);
}

}  // namespace
