/*
 * Gives the factor between screen pixels and UI units, taken from the nearest root above an
 * object, and keeps the active height at 1 or more in both the setter and the template field.
 */
#include "engine/UiRoot.h"

#include <string>

#include "engine/FieldTable.h"
#include "engine/Log.h"
#include "engine/Screen.h"
#include "engine/UiFields.h"

namespace engine {

void UiRoot::SetActiveHeight(int height) {
    if (height < 1) {
        Log::Warning("UiRoot '" + name() + "': active height " + std::to_string(height) + " refused");
        return;
    }
    mActiveHeight = height;
}

float UiRoot::pixelSizeAdjustment() const {
    // 1280 units on a screen 1920 pixels high give about 0.667.
    return static_cast<float>(mActiveHeight) / static_cast<float>(Screen::height());
}

UiRoot* UiRoot::Find(const SceneObject& object) { return object.GetComponentInParent<UiRoot>(true); }

float UiRoot::GetPixelSizeAdjustment(const SceneObject& object) {
    const UiRoot* root = Find(object);
    return root ? root->pixelSizeAdjustment() : 1.0f;
}

void UiRoot::RegisterFields(FieldTable& table) {
    ui::AddIntAtLeast(table, "activeHeight", &UiRoot::mActiveHeight, 1, "the active height must be at least 1");
}

}  // namespace engine
