/*
 * Resolves child paths to objects and widgets, and shows or hides the object a widget sits on. The
 * widget finders share WidgetOfChild, which goes through GO_FindCall_X, so a missing part comes
 * back as null without a log entry here. The transform-based finders report a null transform but
 * stay silent about a missing child. No result is kept between calls.
 */
#include "ui/tools/M5UIPrefs.h"

#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/UiLabel.h"
#include "engine/UiSprite.h"
#include "foundation/GCOptimize.h"
#include "foundation/log/FWDebugUtil.h"
#include "ui/tools/M5UITools.h"
#include "ui/widgets/WimbLazyTexture.h"

namespace {

// A failed child lookup passes null on to X_GetComponent, so that function has to accept null.
template <class T>
T* WidgetOfChild(engine::SceneObject* object, std::string_view path) {
    return GCOptimize::X_GetComponent<T>(M5UIPrefs::GO_FindCall_X(object, path));
}

// Switches the whole scene object, so other components on it go with the widget; showing uses
// SetActive's compatibility mode and can also wake inactive children.
void SetWidgetObvious(engine::Component* widget, bool visible, std::string_view operation) {
    if (!widget) {
        FWDebugUtil::LogError("M5UIPrefs.{0} : no widget", operation);
        return;
    }
    M5UITools::SetActive(&widget->sceneObject(), visible);
}

}  // namespace

engine::Transform* M5UIPrefs::FindCall(engine::Transform* transform, std::string_view path) {
    engine::SceneObject* child = GO_FindCall(transform, path);
    return child ? &child->transform() : nullptr;
}

engine::SceneObject* M5UIPrefs::GO_FindCall(engine::Transform* transform, std::string_view path) {
    if (!transform) {
        FWDebugUtil::LogError("M5UIPrefs.FindCall {0} : no transform", path);
        return nullptr;
    }
    return transform->sceneObject().Find(path);
}

engine::SceneObject* M5UIPrefs::GO_FindCall_X(engine::SceneObject* object, std::string_view path) {
    return object ? object->Find(path) : nullptr;
}

engine::UiLabel* M5UIPrefs::FindCallText(engine::SceneObject* object, std::string_view path) {
    return WidgetOfChild<engine::UiLabel>(object, path);
}

engine::UiSprite* M5UIPrefs::FindCallSprite(engine::SceneObject* object, std::string_view path) {
    return WidgetOfChild<engine::UiSprite>(object, path);
}

WimbLazyTexture* M5UIPrefs::FindCallLazySprite(engine::SceneObject* object, std::string_view path) {
    return WidgetOfChild<WimbLazyTexture>(object, path);
}

void M5UIPrefs::SetLabelObvious(engine::UiLabel* label, bool visible) {
    SetWidgetObvious(label, visible, "SetLabelObvious");
}

void M5UIPrefs::SetSpriteObvious(engine::UiSprite* sprite, bool visible) {
    SetWidgetObvious(sprite, visible, "SetSpriteObvious");
}
