// The UI root: the top object of a UI tree. It fixes the UI's virtual units: the screen's
// height is `activeHeight` units, whatever its height in pixels, so one layout fits every
// screen. The UI camera puts the screen's centre at the root's origin.
//
// Template field: "activeHeight" (integer, at least 1; default 1280).
#pragma once

#include "engine/Component.h"

namespace engine {

class FieldTable;

class UiRoot : public Component {
public:
    static constexpr const char* kTypeName = "UiRoot";
    static constexpr int kDefaultActiveHeight = 1280;

    // The screen's height in UI units.
    int activeHeight() const { return mActiveHeight; }
    // A height below 1 is refused with a warning and the height stays.
    void SetActiveHeight(int height);

    // UI units per screen pixel: activeHeight / the screen's height in pixels.
    float pixelSizeAdjustment() const;

    // The nearest root on `object` or above it (inactive ones included); nullptr when none.
    static UiRoot* Find(const SceneObject& object);
    // The pixel-size adjustment of the root above `object`, 1 without a root.
    static float GetPixelSizeAdjustment(const SceneObject& object);

    static void RegisterFields(FieldTable& table);

private:
    int mActiveHeight = kDefaultActiveHeight;
};

}  // namespace engine
