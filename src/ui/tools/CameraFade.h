// The full-screen fade overlay: a raw image above everything else, black, whose alpha is
// tweened from a start value to an end value after a delay, with a callback at the end.
//
// The overlay is made on first use of `instance()`: when the root component
// (GameApp::mInstance) exists and its fade template (GameApp::kFadeTemplate) is set, a copy
// of the template is made under the root's object, named "CameraFade", and given this
// component, which takes the copy's raw image and shows a 1 by 1 black texture on it.
// Without the root, the template or a raw image on the copy there is no overlay:
// StartAlphaFade then logs once and runs its callback at once, so flows that wait for the
// fade go on.
//
// Main thread only. The reference to the overlay is cleared when the application quits.
#pragma once

#include <functional>

#include "engine/Asset.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/RawImage.h"
#include "engine/Texture2D.h"

class CameraFade : public engine::Component {
public:
    using Callback = std::function<void()>;

    static constexpr const char* kTypeName = "CameraFade";
    // The overlay's name under the root object.
    static constexpr const char* kObjectName = "CameraFade";

    // The one overlay component; none until first use.
    static inline engine::Ref<CameraFade> mInstance;

    // The 1 by 1 texture the overlay shows.
    engine::StrongRef<engine::Texture2D> m_FadeTexture;
    // The overlay's full-screen raw image.
    engine::Ref<engine::RawImage> m_FadeRawImage;

    // The overlay, made on first use; none when the root or its fade template is missing.
    static CameraFade* instance();

    // Makes the texture, gives it to the object's raw image and sets the overlay black.
    void DoInit();
    // The texture's one pixel becomes `color`; the texture is applied.
    void SetScreenOverlayColor(engine::Color color);

    // The raw image black with alpha `alpha0` at once, then its alpha to `endAlpha` over
    // `duration`, after `delay`, linear; `OnFadeFinish` (may be empty) runs on completion.
    static void StartAlphaFade(float alpha0, float endAlpha, float duration, float delay,
                               Callback OnFadeFinish = {});

    // Forgets the overlay and the note about a missing one; for tests.
    static void Reset();

protected:
    void OnApplicationQuit() override;

private:
    static inline bool sMissingLogged = false;
};
