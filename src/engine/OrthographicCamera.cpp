/*
 * Converts points between screen pixels and world space for a camera without perspective. Both
 * directions share one units-per-pixel factor, taken from the view size and the current screen
 * height, and depth passes through unscaled.
 */
#include "engine/OrthographicCamera.h"

#include "engine/FieldTable.h"
#include "engine/Screen.h"
#include "engine/Transform.h"

namespace engine {

namespace {

// World units per screen pixel.
float UnitsPerPixel(float size) { return 2.0f * size / static_cast<float>(Screen::height()); }

}  // namespace

Vector3 OrthographicCamera::ScreenToWorldPoint(Vector3 screen) const {
    // With size 5 and a height of 1000, u is 0.01, so a pixel 100 right of the centre lies 1 unit
    // along the camera's x.
    const float u = UnitsPerPixel(orthographicSize);
    const Vector3 local((screen.x - static_cast<float>(Screen::width()) / 2) * u,
                        (screen.y - static_cast<float>(Screen::height()) / 2) * u, screen.z);
    return transform().position() + transform().rotation() * local;
}

Vector3 OrthographicCamera::WorldToScreenPoint(Vector3 world) const {
    const float u = UnitsPerPixel(orthographicSize);
    // Undoes the steps in reverse: position first, then rotation.
    const Vector3 local = transform().rotation().Inverse() * (world - transform().position());
    // A view of size zero has no scale to divide by, so points land on the screen's centre.
    if (u == 0) return Vector3(static_cast<float>(Screen::width()) / 2, static_cast<float>(Screen::height()) / 2, local.z);
    return Vector3(local.x / u + static_cast<float>(Screen::width()) / 2,
                   local.y / u + static_cast<float>(Screen::height()) / 2, local.z);
}

void OrthographicCamera::RegisterFields(FieldTable& table) {
    table.Add("orthographicSize", &OrthographicCamera::orthographicSize);
}

void OrthographicCamera::Register() { FieldTable::RegisterComponent<OrthographicCamera>(kTypeName); }

}  // namespace engine
