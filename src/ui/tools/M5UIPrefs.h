// Lookups into object hierarchies made from templates: a child by name or child path
// ("FIREFLY/eye", matched against active and inactive children alike) and, in one call,
// the label, sprite or lazy texture widget on that child. Every lookup yields null instead
// of failing when the parent, the child or the widget is missing, so that callers can look
// for optional parts of a template and skip them. Widgets are found on the child itself,
// the first of their kind.
//
// Main thread only.
#pragma once

#include <string_view>

namespace engine {
class SceneObject;
class Transform;
class UiLabel;
class UiSprite;
}  // namespace engine

class WimbLazyTexture;

class M5UIPrefs {
public:
    M5UIPrefs() = delete;

    // The child's transform; null when it is missing. A null transform is logged.
    static engine::Transform* FindCall(engine::Transform* transform, std::string_view path);
    // The child's scene object; null when it is missing. A null transform is logged.
    static engine::SceneObject* GO_FindCall(engine::Transform* transform, std::string_view path);
    // The child's scene object; null when the object is null or the child is missing.
    static engine::SceneObject* GO_FindCall_X(engine::SceneObject* object, std::string_view path);
    // The child's first label, sprite or lazy texture widget; null when the object, the
    // child or the widget is missing.
    static engine::UiLabel* FindCallText(engine::SceneObject* object, std::string_view path);
    static engine::UiSprite* FindCallSprite(engine::SceneObject* object, std::string_view path);
    static WimbLazyTexture* FindCallLazySprite(engine::SceneObject* object, std::string_view path);
    // M5UITools::SetActive of the widget's scene object. A null widget is logged.
    static void SetLabelObvious(engine::UiLabel* label, bool visible);
    static void SetSpriteObvious(engine::UiSprite* sprite, bool visible);
};
