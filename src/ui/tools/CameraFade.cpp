/*
 * Fades the screen through one black overlay shared by all callers. StartAlphaFade gets the
 * overlay from instance(), which builds it on demand, then tweens the alpha of its raw image. The
 * texture stays opaque black, so the image's colour alone decides how much shows through. The
 * caller's callback runs either at the end of the tween or, without an image, before
 * StartAlphaFade returns.
 */
#include "ui/tools/CameraFade.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "app/GameApp.h"
#include "engine/Assets.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "engine/Tweens.h"
#include "foundation/GCOptimize.h"
#include "foundation/log/FWDebugUtil.h"

namespace {

// Stands in when a caller passes no callback.
const CameraFade::Callback& EmptyCallback() {
    static const CameraFade::Callback empty = [] {};
    return empty;
}

// Clamps to 0..1 and rounds to the nearest byte: 0.5 gives 127.5 and so 128, and 1.7 gives 255.
std::uint8_t Channel(float value) {
    if (!(value > 0)) return 0;  // NaN too
    return static_cast<std::uint8_t>(std::lround(std::min(value, 1.0f) * 255.0f));
}

}  // namespace

// A failed attempt stores nothing, so a later call tries again once the root and its template are
// there.
CameraFade* CameraFade::instance() {
    if (CameraFade* fade = mInstance.Get()) return fade;
    GameAppBase* app = GameApp::mInstance.Get();
    engine::Template* overlay = app ? app->kFadeTemplate.Get() : nullptr;
    if (!overlay) return nullptr;
    engine::SceneObject* copy = overlay->Instantiate(&app->sceneObject());
    if (!copy) return nullptr;
    copy->SetName(kObjectName);
    CameraFade* fade = copy->AddComponent<CameraFade>();
    // Stored even if DoInit then finds no raw image, so later calls return this same copy instead
    // of adding another under the root.
    mInstance = fade;
    fade->DoInit();
    return fade;
}

void CameraFade::DoInit() {
    m_FadeTexture = engine::StrongRef<engine::Texture2D>(
        engine::Assets::Create<engine::Texture2D>(1, 1, engine::TextureFormat::RGBA32, false, false));
    m_FadeRawImage = GCOptimize::X_GetComponent<engine::RawImage>(&sceneObject());
    if (engine::RawImage* image = m_FadeRawImage.Get())
        image->SetTexture(m_FadeTexture.Get());
    else
        FWDebugUtil::LogError("CameraFade : the overlay '{0}' has no raw image", sceneObject().name());
    SetScreenOverlayColor(engine::Color{0, 0, 0, 1});
}

void CameraFade::SetScreenOverlayColor(engine::Color color) {
    engine::Texture2D* texture = m_FadeTexture.Get();
    if (!texture) return;
    // One byte per channel in the order of RGBA32, four bytes for the single pixel.
    const char pixel[4] = {static_cast<char>(Channel(color.r)), static_cast<char>(Channel(color.g)),
                           static_cast<char>(Channel(color.b)), static_cast<char>(Channel(color.a))};
    // The length is given explicitly because black starts with zero bytes, which would end a plain
    // C string.
    texture->LoadRawTextureData(std::string_view(pixel, sizeof pixel));
    texture->Apply();
}

void CameraFade::StartAlphaFade(float alpha0, float endAlpha, float duration, float delay, Callback OnFadeFinish) {
    // From here on the callback can be run without a check.
    if (!OnFadeFinish) OnFadeFinish = EmptyCallback();
    CameraFade* fade = instance();
    engine::RawImage* image = fade ? fade->m_FadeRawImage.Get() : nullptr;
    if (!image) {
        if (!sMissingLogged) {
            sMissingLogged = true;
            FWDebugUtil::LogError("CameraFade.StartAlphaFade : no fade overlay (no root, fade template or raw image)");
        }
        OnFadeFinish();
        return;
    }
    // Set before the tween, so alpha0 also holds during the delay. With (1, 0, 0.5, 0.2) the
    // screen stays black for 0.2, is at half alpha at 0.45 and clear at 0.7.
    image->SetColor(engine::Color{0, 0, 0, alpha0});
    // The image can go away while the tween runs, so both lambdas test this reference first.
    engine::Ref<engine::RawImage> ref(image);
    engine::Tweens::To([ref] { return ref ? ref->color().a : 0.0f; },
                       [ref](float a) {
                           if (!ref) return;
                           engine::Color c = ref->color();
                           c.a = a;
                           ref->SetColor(c);
                       },
                       endAlpha, duration)
        ->SetTarget(image)
        ->SetDelay(delay)
        ->SetEase(engine::Ease::Linear)
        ->OnComplete(std::move(OnFadeFinish));
}

// Only the reference is dropped; the overlay object stays, and the next instance() makes a new
// copy.
void CameraFade::Reset() {
    mInstance = nullptr;
    sMissingLogged = false;
}

void CameraFade::OnApplicationQuit() { mInstance = nullptr; }
