/*
 * Turns the camera's pixel size into a padded size in UI units and passes control to the listeners
 * that use it. Start, a screen resize or a direct call leads to DoStretched, which stores the raw
 * size before either list runs, so listeners read finished values. Other components come in
 * through Follow and FollowAfter, where mStarted decides between applying at once and adding a
 * listener.
 */
#include "ui/widgets/StretchedSticker.h"

#include <cmath>
#include <utility>

#include "engine/Application.h"
#include "engine/FieldTable.h"
#include "engine/Screen.h"
#include "foundation/GCOptimize.h"

void StretchedSticker::Register() { engine::FieldTable::RegisterComponent<StretchedSticker>(kTypeName); }

void StretchedSticker::RegisterFields(engine::FieldTable& table) {
    table.Add("borderPadding", &StretchedSticker::borderPadding);
    table.Add("uiCamera", &StretchedSticker::uiCamera);
    table.Add("runOnlyOnce", &StretchedSticker::runOnlyOnce);
}

float StretchedSticker::pixelSize() const {
    const engine::UiRoot* root = mRoot.Get();
    return root ? root->pixelSizeAdjustment() : 1.0f;
}

void StretchedSticker::Awake() {
    mGo = &sceneObject();
    mPixelRect = engine::Vector4{};
    mStarted = false;
    // The listener holds a Ref, so a resize reaching it after the component is gone does nothing.
    // The id is kept for OnDestroy to remove it.
    engine::Ref<StretchedSticker> self(this);
    mResizeId = engine::Screen::AddResizeListener([self] {
        if (StretchedSticker* sticker = self.Get()) sticker->OnScreenResize();
    });
}

void StretchedSticker::OnDestroy() {
    engine::Screen::RemoveResizeListener(mResizeId);
    mResizeId = 0;
}

void StretchedSticker::Start() {
    if (!uiCamera) uiCamera = engine::Ref<engine::UiCamera>(engine::UiCamera::FindForLayer(sceneObject().layer()));
    mRoot = engine::Ref<engine::UiRoot>(engine::UiRoot::Find(sceneObject()));
    // Set before the measure, so a listener that calls Follow during this first stretch is applied
    // at once, with the raw size already stored.
    mStarted = true;
    DoStretched();
}

void StretchedSticker::OnScreenResize() {
    // This still works after DoStretched has disabled the component, because the call comes from
    // the screen's listener and does not test the enabled state.
    if (mStarted && runOnlyOnce) DoStretched();
}

void StretchedSticker::DoStretched() {
    // Looked up again because DoStretched is public and can run before Start, or when the earlier
    // lookup found no camera.
    if (!uiCamera) uiCamera = engine::Ref<engine::UiCamera>(engine::UiCamera::FindForLayer(sceneObject().layer()));
    const engine::UiCamera* camera = uiCamera.Get();
    if (!camera) return;
    if (!mRoot) mRoot = engine::Ref<engine::UiRoot>(engine::UiRoot::Find(sceneObject()));
    const int pw = camera->pixelWidth();
    const int ph = camera->pixelHeight();
    mPixelRect = engine::Vector4{0, 0, static_cast<float>(pw), static_cast<float>(ph)};
    double w = pw;
    double h = ph;
    // A 1920 x 1080 camera with active height 720 gives w = 1920 * 720 / 1080 = 1280 and h = 720.
    // The test on h also keeps the division away from zero.
    if (const engine::UiRoot* root = mRoot.Get(); root && root->pixelSizeAdjustment() != 1.0f && h > 1) {
        // Scaled as w * active / h, so that whole sizes stay whole.
        const double active = root->activeHeight();
        w = w * active / h;
        h = active;
    }
    // Floor rounds down on both sides of zero: 1280 with padding 10.5 gives 1269, and padding
    // larger than the size gives a negative raw size.
    mRawWidth = static_cast<std::int32_t>(std::floor(w - borderPadding.x));
    mRawHeight = static_cast<std::int32_t>(std::floor(h - borderPadding.y));
    Run(onStretched);
    Run(onAfterStretched);
    if (runOnlyOnce && engine::Application::isPlaying()) SetEnabled(false);
}

StretchedSticker::Listener StretchedSticker::MakeListener(std::function<void()> callback, bool oneShot,
                                                          engine::Object* owner) {
    Listener l;
    l.call = std::move(callback);
    l.oneShot = oneShot;
    l.owner = engine::Ref<engine::Object>(owner);
    // An owner that is gone and one never given both read as null in the Ref; this flag tells them
    // apart, so a listener without an owner still runs.
    l.owned = owner != nullptr;
    return l;
}

void StretchedSticker::Run(std::vector<Listener>& list) {
    // The listeners present when the run begins: the one-shot ones (and those whose owner
    // is gone) leave first, so a listener that adds or stretches again sees a consistent
    // list; one added meanwhile waits for the next stretch.
    std::vector<Listener> run = std::move(list);
    // A moved-from vector has no specified content, so it is emptied before the lasting listeners
    // are put back.
    list.clear();
    // With a one-shot A and a lasting B, both are called below but only B is kept for the next
    // stretch.
    for (const Listener& l : run)
        if (!l.oneShot && !(l.owned && !l.owner)) list.push_back(l);
    for (const Listener& l : run) {
        // Tested a second time because an earlier listener in this same run may have destroyed the
        // owner.
        if (l.owned && !l.owner) continue;
        if (l.call) l.call();
    }
}

// An empty callback just clears the list, since AddOnStretched ignores it.
void StretchedSticker::SetOnStretched(std::function<void()> callback, bool oneShot, engine::Object* owner) {
    onStretched.clear();
    AddOnStretched(std::move(callback), oneShot, owner);
}

void StretchedSticker::SetOnAfterStretched(std::function<void()> callback, bool oneShot, engine::Object* owner) {
    onAfterStretched.clear();
    AddOnAfterStretched(std::move(callback), oneShot, owner);
}

void StretchedSticker::AddOnStretched(std::function<void()> callback, bool oneShot, engine::Object* owner) {
    if (callback) onStretched.push_back(MakeListener(std::move(callback), oneShot, owner));
}

void StretchedSticker::AddOnAfterStretched(std::function<void()> callback, bool oneShot, engine::Object* owner) {
    if (callback) onAfterStretched.push_back(MakeListener(std::move(callback), oneShot, owner));
}

void StretchedSticker::AddOnAfterStretched(std::function<void()> callback, bool oneShot) {
    AddOnAfterStretched(std::move(callback), oneShot, nullptr);
}

StretchedSticker* StretchedSticker::Follow(engine::SceneObject* container, engine::Object& owner,
                                           std::function<void()> apply) {
    StretchedSticker* sticker = GCOptimize::X_GetComponent<StretchedSticker>(container);
    if (!sticker) return nullptr;
    // A started sticker gets no listener: `apply` runs this one time, and later measures do not
    // reach it.
    if (sticker->GetIsStarted())
        apply();
    else
        sticker->AddOnStretched(std::move(apply), sticker->runOnlyOnce, &owner);
    return sticker;
}

// The ceiling is taken before the sign is dropped, so 4.2 gives 5 but -4.2 gives 4.
std::int32_t StretchedSticker::Span(float d) { return static_cast<std::int32_t>(std::fabs(std::ceil(d))); }

std::int32_t StretchedSticker::EvenSpan(float d) {
    const std::int32_t a = Span(d);
    // Span drops the sign, so the remainder of an odd value is 1: 5 becomes 6, while 4 stays.
    return a % 2 == 1 ? a + 1 : a;
}

StretchedSticker* StretchedSticker::FollowAfter(engine::SceneObject* container, engine::Object& owner,
                                                std::function<void()> apply, bool atOnceWhenStarted) {
    StretchedSticker* sticker = GCOptimize::X_GetComponent<StretchedSticker>(container);
    if (!sticker) return nullptr;
    // Without atOnceWhenStarted, `apply` waits for the next stretch even on a started sticker. The
    // one-shot choice is fixed on adding; changing runOnlyOnce later does not alter it.
    if (atOnceWhenStarted && sticker->GetIsStarted())
        apply();
    else
        sticker->AddOnAfterStretched(std::move(apply), sticker->runOnlyOnce, &owner);
    return sticker;
}
