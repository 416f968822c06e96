/*
 * Zooms the map camera by pinch and keeps the moved map inside bounds derived from the camera's
 * view. Update turns finger distance into zoom steps, each step sets the camera size and
 * recomputes the bounds, and CorrectPosition clamps BoardTarget to them. Bounds and target are
 * class-wide, so the static moves need no component. The bounds start at zero, which pins the map
 * to (0, 0), so they must be computed before the first move.
 */
#include "farm/camera/Gestures.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/FieldTable.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/Tweens.h"
#include "engine/UiRoot.h"
#include "foundation/GCOptimize.h"
#include "foundation/log/FWDebugUtil.h"
#include "ui/root/M5UI2DParent.h"

using engine::Vector2;
using engine::Vector3;

void Gestures::TakeScreen() {
    if (mScreenTaken) return;
    mScreenTaken = true;
    ScreenWidth = engine::Screen::width();
    ScreenHeight = engine::Screen::height();
}

engine::SceneObject* Gestures::MapParent() {
    if (engine::SceneObject* found = mMapParentP.Get()) return found;
    engine::Scene* scene = engine::Scene::Current();
    mMapParentP = scene ? scene->Find(kMapParentPath) : nullptr;
    return mMapParentP.Get();
}

void Gestures::SetResolution(std::int32_t width, std::int32_t height) {
    if (width == mBeforeWidth) return;
    mBeforeWidth = width;
    FWDebugUtil::Log("SetResolution w {0} h {1}", width, height);
    engine::Screen::SetResolution(width, height, true);
}

bool Gestures::SetResolution(std::int32_t res) {
    // Runs before the resolution is changed below, so later caps start from the device size rather
    // than a reduced one.
    TakeScreen();
    if (res < 1 || ScreenWidth < 1 || ScreenHeight < 1) return false;
    if (ScreenWidth >= res) {
        // A 1440 x 2960 screen capped at 1080 gets the height 1080 * 2960 / 1440 = 2220.
        const auto height = static_cast<std::int32_t>(static_cast<double>(res) * ScreenHeight / ScreenWidth);
        if (ScreenHeight >= height) {
            SetResolution(res, height);
            return true;
        }
    }
    SetResolution(ScreenWidth, ScreenHeight);
    return false;
}

void Gestures::PivotPosition(std::int32_t X, std::int32_t Y) {
    engine::SceneObject* target = BoardTarget.Get();
    if (!target) return;
    target->transform().SetLocalPosition(Vector3(static_cast<float>(X), static_cast<float>(Y), 0));
    // A point outside the bounds ends at their edge.
    CorrectPosition();
}

void Gestures::SelfAnimation(std::int32_t moveToX, std::int32_t moveToY, float fSpeedValue) {
    engine::SceneObject* target = BoardTarget.Get();
    if (!target) return;
    const std::string id = GCOptimize::X_IntToString(target->GetInstanceID());
    // A glide still running on this object is stopped first, or two would set its position at
    // once.
    engine::Tweens::Kill(id);
    engine::Tween* tween = engine::Tweens::LocalMove(
        target->transform(), Vector3(static_cast<float>(moveToX), static_cast<float>(moveToY), 0), fSpeedValue);
    // fSpeedValue counts as a speed, not a duration. Clamping on each update holds the map at the
    // edge when the goal lies outside the bounds.
    tween->SetId(id)->SetSpeedBased()->SetEase(engine::Ease::InSine)->OnUpdate([] { CorrectPosition(); });
    tween->SetAutoKill(true)->Play();
}

void Gestures::CorrectPosition() {
    engine::SceneObject* target = BoardTarget.Get();
    if (!target) return;
    const Vector3 p = target->transform().localPosition();
    Vector3 q = p;
    // Lower bound first, upper bound last: with crossed bounds of 100 and 50, an x of 70 goes to
    // 100 and ends at 50.
    q.x = std::min(std::max(q.x, BottomLeft.x), TopRight.x);
    q.y = std::min(std::max(q.y, BottomLeft.y), TopRight.y);
    if (!(q == p)) target->transform().SetLocalPosition(q);
}

void Gestures::CorrectBounds(const engine::OrthographicCamera* myCamera, Vector3 vScale3) {
    if (!myCamera || vScale3.x == 0 || vScale3.y == 0 || vScale3.z == 0) return;
    const Vector3 half(BoardScale.x * 0.5f, BoardScale.y * 0.5f, 0);
    auto divided = [&](Vector3 v) { return Vector3(v.x / vScale3.x, v.y / vScale3.y, v.z / vScale3.z); };
    const Vector3 a = divided(myCamera->ScreenToWorldPoint(Vector3(0, 0, 0)));
    const Vector3 b = divided(myCamera->ScreenToWorldPoint(Vector3(static_cast<float>(engine::Screen::width()),
                                                                   static_cast<float>(engine::Screen::height()), 0)));
    // The upper limit comes from the bottom-left corner: with half 1280 and corners (-540, -960)
    // and (540, 960), TopRight is (740, 320) and BottomLeft (-740, -320).
    TopRight = Vector2(a.x + half.x, a.y + half.y);
    BottomLeft = Vector2(b.x - half.x, b.y - half.y);
}

void Gestures::SelfCorrectBounds() {
    Gestures* provider = Provider();
    if (!provider) return;
    const engine::Transform* ui = provider->UiTransform();
    // Updates the bounds alone; the map moves into them at the next CorrectPosition.
    CorrectBounds(provider->m_Camera.Get(), ui ? ui->localScale() : Vector3(1, 1, 1));
}

void Gestures::SetEnlarge(bool value) {
    Gestures* provider = Provider();
    if (!provider) return;
    provider->SetEnabled(value);
    if (engine::OrthographicCamera* camera = provider->m_Camera.Get()) camera->SetEnabled(value);
}

bool Gestures::GetIsEnlarge() {
    const Gestures* provider = Provider();
    return provider && provider->enabled();
}

engine::Transform* Gestures::UiTransform() const {
    if (engine::SceneObject* ui = ScaleUi.Get()) return &ui->transform();
    if (engine::UiRoot* root = M5UI2DParent::GetWimbRoot()) return &root->transform();
    return nullptr;
}

void Gestures::ApplySize() {
    // The size is set first, since the bounds are computed through the camera's view.
    if (engine::OrthographicCamera* camera = m_Camera.Get()) camera->orthographicSize = mCameraSize;
    const engine::Transform* ui = UiTransform();
    CorrectBounds(m_Camera.Get(), ui ? ui->localScale() : Vector3(1, 1, 1));
}

void Gestures::ZoomIn() {
    // A smaller orthographic size shows less of the map. With the default minimum, 0.43 would fall
    // to 0.415 and is held at 0.42.
    mCameraSize = std::max(mMin_CameraSize, mCameraSize - kZoomStep);
    ApplySize();
}

void Gestures::ZoomOut() {
    mCameraSize = std::min(mMax_CameraSize, mCameraSize + kZoomStep);
    ApplySize();
}

void Gestures::Awake() {
    m_TransformCache = &transform();
    mProvider = GCOptimize::X_GetComponent<Gestures>(this);
    SetResolution(1080);
    float activeHeight = DesignHeight;
    if (const engine::Transform* ui = UiTransform())
        if (const auto* root = ui->sceneObject().GetComponent<engine::UiRoot>())
            activeHeight = static_cast<float>(root->activeHeight());
    // An active height of 1600 gives 1280 / 1600 = 0.8; 1000 is capped at 1 and 5120 is raised to
    // 0.32.
    const float size = std::max(0.32f, std::min(1.0f, DesignHeight / activeHeight));
    if (engine::OrthographicCamera* camera = m_Camera.Get()) camera->orthographicSize = size;
    mCameraSize = size;
    // The starting size is also the limit for zooming out.
    mMax_CameraSize = size;
}

void Gestures::Update() {
    if (engine::Input::touchCount() < 2) return;
    const engine::Touch t0 = engine::Input::GetTouch(0);
    const engine::Touch t1 = engine::Input::GetTouch(1);
    const bool moved = t0.phase == engine::TouchPhase::Moved || t1.phase == engine::TouchPhase::Moved;
    if (moved) {
        const float now = (t0.position - t1.position).Magnitude();
        const float before = (oldPosition1 - oldPosition2).Magnitude();
        const auto w = static_cast<std::int64_t>(std::trunc(static_cast<double>(now) - before));
        // Returns before the references are updated, so following frames are still measured
        // against the old ones.
        if (std::llabs(w) >= kPinchJump) return;
        // A distance going from 300 to 310.9 truncates to 10 and zooms in; 308.9 gives 8 and does
        // not. The references move on either way, so small changes do not add up.
        if (w > kPinchThreshold)
            ZoomIn();
        else if (w < -kPinchThreshold)
            ZoomOut();
        // Needed after zooming out, when the allowed range has shrunk around the map.
        CorrectPosition();
    }
    // Not moving (still, or one finger lifting): the references follow the fingers.
    oldPosition1 = t0.position;
    oldPosition2 = t1.position;
}

void Gestures::ResetStatics() {
    mProvider = nullptr;
    mMapParentP = nullptr;
    // Zero lets the next SetResolution through even at the width used before.
    mBeforeWidth = 0;
    ScreenWidth = 0;
    ScreenHeight = 0;
    mScreenTaken = false;
    BoardScale = Vector2(2560, 2560);
    BoardTarget = nullptr;
    BottomLeft = Vector2();
    TopRight = Vector2();
}

void Gestures::RegisterFields(engine::FieldTable& table) {
    table.Add("ScaleUi", &Gestures::ScaleUi);
    table.Add("m_Camera", &Gestures::m_Camera);
}

void Gestures::Register() { engine::FieldTable::RegisterComponent<Gestures>(kTypeName); }
