#include "engine/Transform.h"

#include "engine/SceneObject.h"

namespace engine {

namespace {

Vector3 DivideScale(Vector3 v, Vector3 s) {
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}

// Most transforms of a 2D scene neither turn nor scale; for them a point only moves (the
// same result, without the rotation's arithmetic). The hierarchy is walked in loops, in
// the order of the nested definition, so the results do not depend on the walk.
Vector3 ToParent(const Transform& t, Vector3 local) {
    Vector3 p = Vector3::Scale(t.localScale(), local);
    const Quaternion r = t.localRotation();
    if (!(r == Quaternion::Identity())) p = r * p;
    return t.localPosition() + p;
}

Vector3 FromParent(const Transform& t, Vector3 inParent) {
    Vector3 local = inParent - t.localPosition();
    const Quaternion r = t.localRotation();
    if (!(r == Quaternion::Identity())) local = r.Inverse() * local;
    const Vector3 s = t.localScale();
    return s == Vector3{1, 1, 1} ? local : DivideScale(local, s);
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
    for (const Transform* t = this; t; t = t->parent()) local = ToParent(*t, local);
    return local;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    // Down from the root: the chain up to a fixed depth on the stack, any deeper part first
    // by the same walk.
    constexpr int kDepth = 16;
    const Transform* chain[kDepth];
    int n = 0;
    const Transform* t = this;
    for (; t && n < kDepth; t = t->parent()) chain[n++] = t;
    if (t) world = t->InverseTransformPoint(world);
    while (n > 0) world = FromParent(*chain[--n], world);
    return world;
}

}  // namespace engine
