// Position, rotation and scale of a scene object relative to its parent.
#pragma once

#include "engine/Math.h"

namespace engine {

class SceneObject;

// Every scene object has exactly one transform; the hierarchy itself lives on the
// scene object, and the transform reads it for world values.
class Transform {
public:
    explicit Transform(SceneObject& owner) : mOwner(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& sceneObject() const { return mOwner; }
    Transform* parent() const;
    // Reparents the owner. With worldPositionStays the world position, rotation and scale
    // are kept; otherwise the local values are kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);

    Vector3 localPosition() const { return mLocalPosition; }
    void SetLocalPosition(Vector3 p) {
        mLocalPosition = p;
        Moved();
    }
    Quaternion localRotation() const { return mLocalRotation; }
    void SetLocalRotation(Quaternion q) {
        mLocalRotation = q;
        Moved();
    }
    Vector3 localEulerAngles() const { return mLocalRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }
    // Rotation about z in degrees, the one a 2D game mostly turns.
    float localEulerZ() const { return localEulerAngles().z; }
    void SetLocalEulerZ(float degrees) { SetLocalRotation(Quaternion::AngleZ(degrees)); }
    Vector3 localScale() const { return mLocalScale; }
    void SetLocalScale(Vector3 s) {
        mLocalScale = s;
        Moved();
    }

    Vector3 position() const;
    void SetPosition(Vector3 world);
    Quaternion rotation() const;
    void SetRotation(Quaternion world);
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    // The product of the scales up the hierarchy (exact without rotated, non-uniform parents).
    Vector3 lossyScale() const;

    // Local point to world point, and back.
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    // Local direction to world direction (rotation only), and back.
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return rotation().Inverse() * world; }

    void Translate(Vector3 delta) { SetPosition(position() + delta); }

private:
    // Tells the parent that a child moved (the parent's cached widget bounds go stale).
    void Moved();

    SceneObject& mOwner;
    Vector3 mLocalPosition;
    Quaternion mLocalRotation;
    Vector3 mLocalScale{1, 1, 1};
};

}  // namespace engine
