// Cost of scrolling: one drag sample (M3UIScrollView::DragTo) and one late frame of
// momentum and restriction (LateStep) on an object list of 100 items, against a plain loop
// that moves the list's transform by the same whole-unit steps (the baseline).
// BM_ScrollView_DragRatio runs both in every iteration and reports "scroll_ratio"
// (scroll / baseline; the goal is at most 3), the nanoseconds per operation of both, and
// "allocs_per_frame" (operator new during the scroll case, per drag sample and late frame;
// the goal is 0). Each handed-out step clears the view's cached bounds; the re-read maps the
// list's cached subtree box (the items did not change) by the list's transform, so it no
// longer walks the 100 items. What remains is the sample's own work: the camera ray and the
// plane cast, the transform walks of MoveAbsolute (twice per move), momentum and its
// dampening, the constrain offset and, outside the clip area, starting the spring.
#include <benchmark/benchmark.h>

#include <vector>

#include "AllocationCount.h"
#include "AlternateRuns.h"
#include "engine/EventCamera.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/UiPanel.h"
#include "engine/UiRoot.h"
#include "engine/UiSprite.h"
#include "ui/scroll/M3UIScrollObjects.h"
#include "ui/scroll/M3UIScrollView.h"

namespace {

constexpr int kItems = 100;
constexpr int kOps = 64;  // drag samples (each with its late frame) per case run

class ScrollSession {
public:
    ScrollSession() {
        engine::SceneObject* rootObject = engine::SceneObject::Create("ui");
        rootObject->AddComponent<engine::UiRoot>();
        mCamera = engine::SceneObject::Create("camera", rootObject)->AddComponent<engine::EventCamera>();
        engine::SceneObject* viewObject = engine::SceneObject::Create("view", rootObject);
        auto* panel = viewObject->AddComponent<engine::UiPanel>();
        panel->SetClipping(engine::UiClipping::Clip);
        panel->SetBaseClipRegion({0, 0, 200, 400});
        mView = viewObject->AddComponent<M3UIScrollView>();
        mListObject = engine::SceneObject::Create("list", viewObject);
        mList = mListObject->AddComponent<M3UIScrollObjects>();
        for (int i = 0; i < kItems; ++i)
            engine::SceneObject::Create("item" + std::to_string(i), mListObject)
                ->AddComponent<engine::UiSprite>()
                ->SetDimensions(180, 60);
        mList->padding = 10;
        mList->RepositionNow();
        mListObject->transform().SetLocalPosition({0, 170, 0});  // the first item at the top edge
        mList->Init();
        mView->onDragScroll = [this](engine::Vector3 step) {
            mListObject->transform().SetLocalPosition(mListObject->transform().localPosition() + step);
            if (mRecording) mSteps.push_back(step);
        };
        // A press binds the drag plane; released at once, the drags keep the view moving.
        mView->Press(true);
        mView->Press(false);
        mTouch.id = 0;
        mTouch.position = {360, 640};
    }

    // kOps drag samples, 3 pixels up and down in turn, each followed by a late frame.
    bool Scroll() {
        for (int i = 0; i < kOps; ++i) {
            mTouch.position.y += (mFrame++ & 1) ? -3.0f : 3.0f;
            mView->DragTo(*mCamera, mTouch);
            mView->LateStep(1.0f / 60);
        }
        return mView->shouldMoveState();
    }
    // The same kind of whole-unit steps, applied straight to the list's transform.
    bool Baseline() {
        engine::Transform& t = mListObject->transform();
        for (const engine::Vector3& step : mSteps) t.SetLocalPosition(t.localPosition() + step);
        return !mSteps.empty();
    }
    void Record() {
        mRecording = true;
        Scroll();
        mRecording = false;
    }

private:
    engine::Runtime mRuntime;
    engine::EventCamera* mCamera = nullptr;
    M3UIScrollView* mView = nullptr;
    engine::SceneObject* mListObject = nullptr;
    M3UIScrollObjects* mList = nullptr;
    engine::UiTouch mTouch;
    std::vector<engine::Vector3> mSteps;
    bool mRecording = false;
    int mFrame = 0;
};

void BM_ScrollView_DragRatio(benchmark::State& state) {
    if (benchsupport::AllocationCount() == 0) {
        state.SkipWithError("the allocation counter is not in use");
        return;
    }
    ScrollSession session;
    session.Scroll();  // warm-up: the spring component made, the pools filled
    session.Record();
    std::uint64_t allocs = 0;
    std::uint64_t frames = 0;
    auto t = benchsupport::Alternate(state, {[&] { return session.Baseline(); },
                                             [&] {
                                                 const std::uint64_t n = benchsupport::AllocationCount();
                                                 const bool ok = session.Scroll();
                                                 allocs += benchsupport::AllocationCount() - n;
                                                 frames += kOps;
                                                 return ok;
                                             }});
    state.counters["scroll_ratio"] = t[1] / t[0];
    state.counters["baseline_ns"] = benchsupport::PerOperationNs(state, t[0], kOps);
    state.counters["scroll_ns"] = benchsupport::PerOperationNs(state, t[1], kOps);
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / frames : 0.0;
}
BENCHMARK(BM_ScrollView_DragRatio);

}  // namespace
