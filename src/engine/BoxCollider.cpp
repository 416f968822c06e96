/*
 * Tests world points against the box in local space and registers its two vectors as fields.
 */
#include "engine/BoxCollider.h"

#include <cmath>

#include "engine/FieldTable.h"

namespace engine {

bool BoxCollider::ContainsWorldPoint(Vector3 world) const {
    const Vector3 local = transform().InverseTransformPoint(world) - center;
    // Taking the magnitude makes a negative size work: -10 accepts local x from -5 to 5.
    return std::fabs(local.x) <= std::fabs(size.x) * 0.5f && std::fabs(local.y) <= std::fabs(size.y) * 0.5f;
}

void BoxCollider::RegisterFields(FieldTable& table) {
    table.Add("size", &BoxCollider::size);
    table.Add("center", &BoxCollider::center);
}

}  // namespace engine
