// The stretched sticker: on a container, it measures the usable screen in UI units and
// tells its listeners.
//
// Measure (DoStretched): the UI camera's pixel rectangle (w x h; the camera is `uiCamera`,
// else the first UI camera that sees the object's layer; without one nothing is measured
// and no listener runs); when a UI root above the object has a pixel-size adjustment other
// than 1 and h > 1, w and h are scaled by activeHeight / h (h becomes the active height, w
// keeps the aspect); rawWidth = floor(w - borderPadding.x), rawHeight = floor(h -
// borderPadding.y). Then the `onStretched` listeners run, then `onAfterStretched`; with
// `runOnlyOnce` the component disables itself while the application plays.
//
// It measures before its first frame. A screen resize measures again only when it has
// started and `runOnlyOnce` is set (so a sticker that runs once follows the screen, one
// that does not measures once). Listeners registered one-shot are dropped after their
// first run; a listener whose owner was destroyed is skipped and dropped.
//
// Template fields: "borderPadding" ([x, y]), "uiCamera" (a reference to a UiCamera),
// "runOnlyOnce" (boolean, default true).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "board/BoardStickerParts.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/UiCamera.h"
#include "engine/UiRoot.h"
#include "engine/Vector4.h"

namespace engine {
class FieldTable;
}

class StretchedSticker : public engine::Component, public IStretchedSticker {
public:
    static constexpr const char* kTypeName = "StretchedSticker";

    // One listener: its call, whether it runs once, and the object it belongs to (when
    // given, the call is skipped and dropped once that object is gone).
    struct Listener {
        std::function<void()> call;
        bool oneShot = false;
        engine::Ref<engine::Object> owner;
        bool owned = false;
    };

    engine::Vector2 borderPadding{0, 0};
    engine::Ref<engine::UiCamera> uiCamera;
    bool runOnlyOnce = true;
    std::vector<Listener> onStretched;
    std::vector<Listener> onAfterStretched;

    std::int32_t rawWidth() const { return mRawWidth; }
    std::int32_t rawHeight() const { return mRawHeight; }
    // The UI root's pixel-size adjustment, 1 without a root.
    float pixelSize() const;
    engine::Vector4 pixelRect() const { return mPixelRect; }

    bool GetIsStarted() const override { return mStarted; }
    std::int32_t GetRawWidth() const override { return mRawWidth; }
    bool GetRunOnlyOnce() const override { return runOnlyOnce; }
    void AddOnAfterStretched(std::function<void()> callback, bool oneShot) override;

    // Replace the list by the one callback, or append one; `owner` (optional) guards it.
    void SetOnStretched(std::function<void()> callback, bool oneShot, engine::Object* owner = nullptr);
    void SetOnAfterStretched(std::function<void()> callback, bool oneShot, engine::Object* owner = nullptr);
    void AddOnStretched(std::function<void()> callback, bool oneShot, engine::Object* owner = nullptr);
    void AddOnAfterStretched(std::function<void()> callback, bool oneShot, engine::Object* owner);
    // Empties onStretched (not onAfterStretched).
    void Clear() { onStretched.clear(); }

    // One measure and its listeners (see above).
    void DoStretched();

    // How a sticker follows its container: the container's StretchedSticker (null without
    // one, and then nothing happens); when it has started, `apply` runs at once, else it is
    // added to onStretched, one-shot exactly when the sticker runs once, and skipped once
    // `owner` is gone.
    static StretchedSticker* Follow(engine::SceneObject* container, engine::Object& owner, std::function<void()> apply);
    // The same after the stretch: `apply` joins onAfterStretched (one-shot exactly when the
    // sticker runs once, skipped once `owner` is gone); with `atOnceWhenStarted` a sticker
    // that has started runs it at once instead.
    static StretchedSticker* FollowAfter(engine::SceneObject* container, engine::Object& owner,
                                         std::function<void()> apply, bool atOnceWhenStarted);

    // A measured span between two markers in whole units: |ceil(d)|, and the same raised to
    // the next even number.
    static std::int32_t Span(float d);
    static std::int32_t EvenSpan(float d);

    static void Register();
    static void RegisterFields(engine::FieldTable& table);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static Listener MakeListener(std::function<void()> callback, bool oneShot, engine::Object* owner);
    static void Run(std::vector<Listener>& list);
    void OnScreenResize();

    std::int32_t mRawWidth = 2;
    std::int32_t mRawHeight = 2;
    bool mStarted = false;
    engine::SceneObject* mGo = nullptr;  // its own object
    engine::Vector4 mPixelRect;
    engine::Ref<engine::UiRoot> mRoot;
    int mResizeId = 0;
};
