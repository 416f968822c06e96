// The UI widget toolkit's component types, made known to templates by name:
// "UiRoot", "UiCamera", "EventCamera", "UiPanel", "UiSprite", "UiTexture", "UiLabel",
// "UiProgressBar", "BoxCollider", "UiBitmapFont" and the small controls of UiControls.h. The atlas asset (".atlas") needs no registration: the
// asset decoder knows it.
#pragma once

namespace engine {

class UiToolkit {
public:
    // Registers the types with their template fields; again is harmless.
    static void Register();
};

}  // namespace engine
