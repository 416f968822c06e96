/*
 * Converts between pixels, root-local units and world space in two steps: a scale and shift about
 * the screen's centre, then the transform UiFrame picks. Both steps look the root up anew on every
 * call, so they follow a change of root at once and agree with each other. The ray and plane
 * queries build on ScreenToWorldPoint, while the view axis and the depth test use the camera's own
 * transform.
 */
#include "engine/UiCamera.h"

#include <cmath>

#include "engine/FieldTable.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/UiRoot.h"

namespace engine {

int UiCamera::pixelWidth() const { return Screen::width(); }

int UiCamera::pixelHeight() const { return Screen::height(); }

UiRoot* UiCamera::root() const { return UiRoot::Find(sceneObject()); }

float UiCamera::pixelSizeAdjustment() const {
    const UiRoot* r = root();
    return r ? r->pixelSizeAdjustment() : 1.0f;
}

const Transform& UiCamera::UiFrame() const {
    const UiRoot* r = root();
    return r ? r->transform() : transform();
}

Vector3 UiCamera::ScreenToUiPoint(Vector2 screen) const {
    const float a = pixelSizeAdjustment();
    return {(screen.x - Screen::width() * 0.5f) * a, (screen.y - Screen::height() * 0.5f) * a, 0};
}

// Exact inverse of ScreenToUiPoint: on a screen 1000 pixels wide with a = 0.5, pixel 700 maps to
// (700 - 500) * 0.5 = 100, and 100 / 0.5 + 500 gives 700 again.
Vector2 UiCamera::UiToScreenPoint(Vector3 ui) const {
    const float a = pixelSizeAdjustment();
    return {ui.x / a + Screen::width() * 0.5f, ui.y / a + Screen::height() * 0.5f};
}

Vector3 UiCamera::ScreenToWorldPoint(Vector2 screen, float depth) const {
    Vector3 ui = ScreenToUiPoint(screen);
    ui.z = depth;
    return UiFrame().TransformPoint(ui);
}

Vector3 UiCamera::viewAxis() const { return transform().rotation() * Vector3(0, 0, 1); }

Ray UiCamera::ScreenPointToRay(Vector2 screen) const {
    const Vector3 axis = viewAxis();
    // A far plane of zero or less would not put the origin behind the pixel's point, so one unit
    // is used instead.
    const float back = farClipPlane > 0 ? farClipPlane : 1.0f;
    return Ray(ScreenToWorldPoint(screen) - axis * back, axis);
}

bool UiCamera::ScreenPointOnPlane(Vector2 screen, const Plane& plane, Vector3& hit) const {
    const Ray ray = ScreenPointToRay(screen);
    float enter = 0;
    if (!plane.Raycast(ray, enter)) return false;
    hit = ray.GetPoint(enter);
    return true;
}

Vector3 UiCamera::WorldToScreenPoint(Vector3 world) const {
    const Vector3 ui = UiFrame().InverseTransformPoint(world);
    const Vector2 screen = UiToScreenPoint(ui);
    return {screen.x, screen.y, ui.z};
}

bool UiCamera::SeesLayer(int layer) const {
    // The range test must come first, since shifting a 32-bit value by a negative count or by 32
    // and more is undefined.
    return layer >= 0 && layer < 32 && ((static_cast<std::uint32_t>(cullingMask) >> layer) & 1u) != 0;
}

bool UiCamera::InDepthRange(Vector3 world) const {
    const Vector3 axis = transform().rotation() * Vector3(0, 0, 1);
    const Vector3 d = world - transform().position();
    const float distance = d.x * axis.x + d.y * axis.y + d.z * axis.z;
    return std::fabs(distance) <= farClipPlane;
}

UiCamera* UiCamera::FindForLayer(int layer) {
    const Scene* scene = Scene::Current();
    if (!scene) return nullptr;
    for (int i = 0; i < scene->rootCount(); ++i)
        for (UiCamera* camera : scene->GetRoot(i)->GetComponentsInChildren<UiCamera>())
            if (camera->enabled() && camera->SeesLayer(layer)) return camera;
    return nullptr;
}

void UiCamera::RegisterFields(FieldTable& table) {
    table.Add("farClipPlane", &UiCamera::farClipPlane);
    table.Add("cullingMask", &UiCamera::cullingMask);
}

}  // namespace engine
