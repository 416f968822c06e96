// The farm map camera: the two-finger pinch zoom of the orthographic map camera, the
// bounds that keep the map covering the screen at every zoom, moves of the map to a point
// (at once or as a glide), and the cap of the render resolution when it starts.
//
// It reads the engine's raw touches and consumes nothing; one-finger drags of the map
// belong to the farm scene's scroll view. One component sits on the game scene's object
// with the map camera and registers itself as the provider when it is created.
//
// Pinch, every frame while enabled, on touches 0 and 1 (fewer touches: nothing): while
// neither moves, the references follow them; when one moves, w = the change of their
// distance since the references, truncated; |w| >= 100 is a jump, ignored with the
// references kept; w > 8 zooms in, w < -8 out, one step of 0.015 a frame; then the map is
// clamped and the references follow.
//
// Bounds: with half = BoardScale / 2 and a, b the world points of the screen's bottom-left
// and top-right corners through the camera, divided by the UI root's scale, TopRight =
// a + half and BottomLeft = b - half; a map position p inside them keeps the map, centred at
// p, covering the screen. Where they cross the upper bound wins.
//
// Template fields: "ScaleUi" (the UI root object; without one, the UI root of
// M5UI2DParent::ParentCanvas), "m_Camera" (the map camera).
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/OrthographicCamera.h"

class Gestures : public engine::Component {
public:
    static constexpr const char* kTypeName = "Gestures";
    static constexpr const char* kMapParentPath = "GameNode/CameraTarget/MapParent";
    static constexpr float kZoomStep = 0.015f;
    static constexpr int kPinchThreshold = 8;
    static constexpr int kPinchJump = 100;

    // ---- class-wide
    static inline engine::Ref<Gestures> mProvider;
    static inline engine::Ref<engine::SceneObject> mMapParentP;
    static constexpr float DesignHeight = 1280;
    static inline std::int32_t mBeforeWidth = 0;
    // The device screen, taken once when first needed (TakeScreen).
    static inline std::int32_t ScreenWidth = 0;
    static inline std::int32_t ScreenHeight = 0;
    static inline bool mScreenTaken = false;
    static inline engine::Vector2 BoardScale{2560, 2560};
    // The map content that is moved and clamped; set and cleared by the farm scene.
    static inline engine::Ref<engine::SceneObject> BoardTarget;
    static inline engine::Vector2 BottomLeft;
    static inline engine::Vector2 TopRight;

    // ---- fields
    engine::Transform* m_TransformCache = nullptr;
    engine::Ref<engine::SceneObject> ScaleUi;
    engine::Ref<engine::OrthographicCamera> m_Camera;
    engine::Vector2 oldPosition1;
    engine::Vector2 oldPosition2;
    float mCameraSize = 1;
    float mMax_CameraSize = 1;
    float mMin_CameraSize = 0.42f;

    static Gestures* Provider() { return mProvider.Get(); }
    // The object "GameNode/CameraTarget/MapParent", found on first use and kept; searched
    // again while missing.
    static engine::SceneObject* MapParent();

    // Logs "SetResolution w {w} h {h}" and sets the screen to w x h, full screen, unless
    // w is the width of the last call.
    static void SetResolution(std::int32_t width, std::int32_t height);
    // Caps the render width at `res` with the screen's aspect: true when the screen is at
    // least that wide (and tall enough); else the screen's own size and false. False, with
    // nothing changed, for a res below 1 or a screen reported below 1 pixel.
    static bool SetResolution(std::int32_t res);
    static void PivotPosition(std::int32_t X, std::int32_t Y);
    static void SelfAnimation(std::int32_t moveToX, std::int32_t moveToY, float fSpeedValue);
    static void CorrectPosition();
    // Leaves the bounds as they are without a camera or with a zero component in vScale3.
    static void CorrectBounds(const engine::OrthographicCamera* myCamera, engine::Vector3 vScale3);
    static void SelfCorrectBounds();
    static void SetEnlarge(bool value);
    static bool GetIsEnlarge();

    float GetIsScale() const { return mCameraSize; }
    void ZoomIn();
    void ZoomOut();

    // The transform of ScaleUi, or of the resident UI root; nullptr without either.
    engine::Transform* UiTransform() const;

    // Takes the device screen's size into ScreenWidth and ScreenHeight, the first time.
    static void TakeScreen();
    // Test seam: the class-wide values back to their start.
    static void ResetStatics();

    static void RegisterFields(engine::FieldTable& table);
    static void Register();

protected:
    void Awake() override;
    void Update() override;

private:
    void ApplySize();
};
