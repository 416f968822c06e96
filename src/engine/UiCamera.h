// The UI camera: turns screen pixels into UI units and back, and says what it sees.
//
// Screen and UI: the screen's centre lies at the origin of the UI root above the camera,
// and the screen's height is the root's active height: a pixel p (origin bottom-left)
// is the root-local point ((p.x - W/2) * a, (p.y - H/2) * a, 0), with W x H the screen
// in pixels and a the root's pixel-size adjustment (UiRoot.h). World points are the
// root's local points through the root's transform. Without a root the camera's own
// transform takes its place, with a = 1.
//
// What it sees: an object whose layer is in `cullingMask` (bit n for layer n; -1 all)
// and whose distance from the camera along its view axis (the camera's local +z, in world
// units) is within -farClipPlane .. +farClipPlane. The frames of a UI are told apart by
// their z alone; one sent back beyond the far plane is out of sight and out of touch.
//
// Pixels and rendering: the camera's pixel rectangle is the screen's (pixelWidth x
// pixelHeight). Render() draws into `targetTexture` (nothing without one) by this rule,
// there being no renderer: every active and enabled widget under the camera's root (the
// whole scene without a root), on an object active in the hierarchy, whose layer is in the
// culling mask and whose position is within the depth range, is filled as a solid
// rectangle of its colour with its final alpha, blended over what is there ("source
// over"). Draw order: the widget's panel depth (no panel first), then its depth, then the
// hierarchy order. The rectangle is the box of the widget's world corners in screen pixels
// (scaled to the target's size), cut by the clip area of every clipping panel on the
// widget's object or above; a pixel is filled when its centre lies inside. A frame sent
// beyond the far plane is not drawn.
//
// Template fields: "farClipPlane" (number, default 10), "cullingMask" (integer, default -1).
#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ray.h"

namespace engine {

class FieldTable;
class RenderTexture;
class UiRoot;

class UiCamera : public Component {
public:
    static constexpr const char* kTypeName = "UiCamera";

    float farClipPlane = 10.0f;
    std::int32_t cullingMask = -1;
    // Where Render draws; not owned.
    RenderTexture* targetTexture = nullptr;

    // The camera's pixel size: the screen's.
    int pixelWidth() const;
    int pixelHeight() const;
    // Draws what the camera sees into targetTexture (the rule above).
    void Render() const;

    // The root whose origin is the screen's centre; nullptr when the camera has none.
    UiRoot* root() const;
    // UI units per pixel (1 without a root).
    float pixelSizeAdjustment() const;

    // A screen pixel as a point in the root's local units (z 0), and back (z dropped).
    Vector3 ScreenToUiPoint(Vector2 screen) const;
    Vector2 UiToScreenPoint(Vector3 ui) const;
    // A screen pixel as a world point at root-local z `depth` (on the root's plane by
    // default), and a world point as a screen pixel (x, y) with its root-local z: the one
    // undoes the other.
    Vector3 ScreenToWorldPoint(Vector2 screen, float depth = 0) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;

    // The camera's view axis in world space (its local +z).
    Vector3 viewAxis() const;
    // The ray through a screen pixel along the view axis: it starts farClipPlane behind the
    // pixel's world point on the root's plane (ScreenToWorldPoint), so that it meets every
    // plane within the depth range ahead of its origin.
    Ray ScreenPointToRay(Vector2 screen) const;
    // Where that ray meets `plane` (a drag plane): true with the point in `hit`; false, with
    // `hit` as it was, when the plane lies behind or parallel.
    bool ScreenPointOnPlane(Vector2 screen, const Plane& plane, Vector3& hit) const;

    // True when `layer` is in the culling mask.
    bool SeesLayer(int layer) const;
    // True when the world point lies within the depth range.
    bool InDepthRange(Vector3 world) const;

    // The first active and enabled UI camera whose culling mask holds `layer`, in scene
    // order; nullptr when none.
    static UiCamera* FindForLayer(int layer);

    static void RegisterFields(FieldTable& table);

private:
    // The transform of the UI frame: the root's, else the camera's own.
    const Transform& UiFrame() const;
};

}  // namespace engine
