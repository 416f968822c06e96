// A box collider: the touch area of a UI object for the event camera (EventCamera.h).
//
// The box is `size` around `center`, both in its object's local units. A world point hits
// it when the point, taken into the object's local space, lies within the box on x and y
// (edges included); the depth (z) does not count, since UI objects are flat and face the
// camera. `enabled` is the component's own flag.
//
// Template fields: "size" ([x, y, z]), "center" ([x, y, z]).
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class FieldTable;

class BoxCollider : public Component {
public:
    static constexpr const char* kTypeName = "BoxCollider";

    Vector3 size;
    Vector3 center;

    // See above.
    bool ContainsWorldPoint(Vector3 world) const;

    static void RegisterFields(FieldTable& table);
};

}  // namespace engine
