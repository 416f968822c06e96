// An orthographic camera, as a record: what part of the world it shows, and the conversion
// of screen points into world points. There is no renderer; nothing is drawn.
//
// The camera looks along its local +z. Its view is `orthographicSize` world units from the
// centre to the top edge (so 2 x size high) and as wide as the screen's aspect asks. A
// screen point (x, y, z) in pixels, origin bottom-left, is the camera-local point
// ((x - W/2) u, (y - H/2) u, z) with u = 2 x size / H world units per pixel (W x H the
// screen), taken into the world through the camera's position and rotation (its scale
// does not count). The camera's enabled flag is the component's.
//
// Template field: "orthographicSize" (number, default 5).
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class FieldTable;

class OrthographicCamera : public Component {
public:
    static constexpr const char* kTypeName = "OrthographicCamera";

    float orthographicSize = 5.0f;

    // Screen pixels (origin bottom-left) to world, and back; the screen's size now.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;

    static void RegisterFields(FieldTable& table);
    static void Register();
};

}  // namespace engine
