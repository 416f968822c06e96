/*
 * Registers the toolkit's component types with FieldTable in one flat list, then hands over to
 * UiControls for the small controls.
 */
#include "engine/UiToolkit.h"

#include "engine/BoxCollider.h"
#include "engine/EventCamera.h"
#include "engine/FieldTable.h"
#include "engine/UiCamera.h"
#include "engine/UiControls.h"
#include "engine/UiLabel.h"
#include "engine/UiPanel.h"
#include "engine/UiProgressBar.h"
#include "engine/UiRoot.h"
#include "engine/UiSprite.h"
#include "engine/UiTexture.h"

namespace engine {

// A new component type needs a line here, or a Register of its own as UiSpriteAnimation has. A
// subclass that declares no kTypeName would pass its base's name, so each type should declare one.
void UiToolkit::Register() {
    FieldTable::RegisterComponent<UiRoot>(UiRoot::kTypeName);
    FieldTable::RegisterComponent<UiCamera>(UiCamera::kTypeName);
    FieldTable::RegisterComponent<EventCamera>(EventCamera::kTypeName);
    FieldTable::RegisterComponent<UiPanel>(UiPanel::kTypeName);
    FieldTable::RegisterComponent<UiSprite>(UiSprite::kTypeName);
    FieldTable::RegisterComponent<UiTexture>(UiTexture::kTypeName);
    FieldTable::RegisterComponent<UiLabel>(UiLabel::kTypeName);
    FieldTable::RegisterComponent<UiProgressBar>(UiProgressBar::kTypeName);
    FieldTable::RegisterComponent<BoxCollider>(BoxCollider::kTypeName);
    FieldTable::RegisterComponent<UiBitmapFont>(UiBitmapFont::kTypeName);
    UiControls::Register();
}

}  // namespace engine
