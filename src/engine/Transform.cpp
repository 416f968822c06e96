#include "engine/Transform.h"

#include "engine/SceneObject.h"

namespace engine {

namespace {

Vector3 DivideScale(Vector3 v, Vector3 s) {
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}

}  // namespace

Transform* Transform::parent() const {
    SceneObject* p = mOwner.parent();
    return p ? &p->transform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    mOwner.SetParent(parent ? &parent->sceneObject() : nullptr, worldPositionStays);
}

void Transform::Moved() {
    if (SceneObject* p = mOwner.parent()) p->ClearSubtreeBounds();
}

Vector3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->TransformPoint(mLocalPosition) : mLocalPosition;
}

void Transform::SetPosition(Vector3 world) {
    const Transform* p = parent();
    mLocalPosition = p ? p->InverseTransformPoint(world) : world;
    Moved();
}

Quaternion Transform::rotation() const {
    const Transform* p = parent();
    return p ? p->rotation() * mLocalRotation : mLocalRotation;
}

void Transform::SetRotation(Quaternion world) {
    const Transform* p = parent();
    mLocalRotation = p ? p->rotation().Inverse() * world : world;
    Moved();
}

Vector3 Transform::lossyScale() const {
    const Transform* p = parent();
    return p ? Vector3::Scale(p->lossyScale(), mLocalScale) : mLocalScale;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 inParent = mLocalPosition + mLocalRotation * Vector3::Scale(mLocalScale, local);
    const Transform* p = parent();
    return p ? p->TransformPoint(inParent) : inParent;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    const Transform* p = parent();
    Vector3 inParent = p ? p->InverseTransformPoint(world) : world;
    return DivideScale(mLocalRotation.Inverse() * (inParent - mLocalPosition), mLocalScale);
}

}  // namespace engine
