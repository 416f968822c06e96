// Cost of the endless pager: a drag that runs 1,000 items through 10 slots, one sample per
// 21 units (ten a spacing), each sample being the pager's step callback (OnDragScroll: every
// slot moved, the nearest one marked) and its recycling step (MoveDrag with the clip region),
// against a plain loop that moves the ten slot transforms by the same steps (the baseline).
// BM_Pager_DragRatio runs both in every iteration and reports "pager_ratio" (pager / baseline;
// the goal is at most 3), the nanoseconds per sample of both, and "allocs_per_sample"
// (operator new during the pager case, per sample; the goal is 0).
#include <benchmark/benchmark.h>

#include <array>

#include "AllocationCount.h"
#include "AlternateRuns.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "engine/UiPanel.h"
#include "engine/UiRoot.h"
#include "ui/scroll/M3UIScrollEndless.h"
#include "ui/scroll/M3UIScrollView.h"
#include "ui/scroll/UiScrollParts.h"

namespace {

constexpr int kSlots = 10;
constexpr int kItems = 1000;
constexpr float kStep = -21;
// Samples of one run: from item 0 at the origin until the last item passes it.
constexpr int kSamples = kItems * 210 / 21;
constexpr engine::Vector4 kClip{0, 0, 600, 300};

class PagerSession {
public:
    PagerSession() {
        UiScrollParts::Register();
        engine::SceneObject* rootObject = engine::SceneObject::Create("ui");
        rootObject->AddComponent<engine::UiRoot>();
        engine::SceneObject* viewObject = engine::SceneObject::Create("view", rootObject);
        auto* panel = viewObject->AddComponent<engine::UiPanel>();
        panel->SetClipping(engine::UiClipping::Clip);
        panel->SetBaseClipRegion(kClip);
        auto* view = viewObject->AddComponent<M3UIScrollView>();
        view->side = M3UIScrollView::SideEffect::ScrollLoop;
        mPager = engine::SceneObject::Create("pager", viewObject)->AddComponent<M3UIScrollEndless>();
        mPager->TemplateSurf = engine::StrongRef<engine::Template>(
            engine::Template::Load(R"({"name": "slot", "components": [{"type": "ScrollSurface"}]})", "slot"));
        mPager->SURFACE_NUM = kSlots;
        mPager->ForceAwake();
        mPager->Init();
        mPager->SetCapacity(kItems);
        for (int i = 0; i < kSlots; ++i) mSlots[static_cast<std::size_t>(i)] = &mPager->GetTab()[i].Get()->transform();
    }

    // One drag through the whole list; true when the last item's slot was reached.
    bool Drag() {
        mPager->ResetPosition();
        for (int i = 0; i < kSamples; ++i) {
            mPager->OnDragScroll({kStep, 0, 0});
            mPager->MoveDrag(kClip);
        }
        int top = 0;
        for (const auto& slot : mPager->GetTab()) top = std::max(top, slot.Get()->gid());
        return top >= kItems - 1;
    }
    // The same steps on the ten slot transforms.
    bool Baseline() {
        for (int i = 0; i < kSlots; ++i) mSlots[static_cast<std::size_t>(i)]->SetLocalPosition({210.0f * i, 0, 0});
        for (int i = 0; i < kSamples; ++i)
            for (engine::Transform* t : mSlots) t->SetLocalPosition(t->localPosition() + engine::Vector3{kStep, 0, 0});
        return mSlots[0]->localPosition().x < 0;
    }

private:
    engine::Runtime mRuntime;
    M3UIScrollEndless* mPager = nullptr;
    std::array<engine::Transform*, kSlots> mSlots{};
};

void BM_Pager_DragRatio(benchmark::State& state) {
    if (benchsupport::AllocationCount() == 0) {
        state.SkipWithError("the allocation counter is not in use");
        return;
    }
    PagerSession session;
    if (!session.Drag()) {
        state.SkipWithError("the drag did not reach the last item");
        return;
    }
    std::uint64_t allocs = 0;
    std::uint64_t samples = 0;
    auto t = benchsupport::Alternate(state, {[&] { return session.Baseline(); },
                                             [&] {
                                                 const std::uint64_t n = benchsupport::AllocationCount();
                                                 const bool ok = session.Drag();
                                                 allocs += benchsupport::AllocationCount() - n;
                                                 samples += kSamples;
                                                 return ok;
                                             }});
    state.counters["pager_ratio"] = t[1] / t[0];
    state.counters["baseline_ns"] = benchsupport::PerOperationNs(state, t[0], kSamples);
    state.counters["pager_ns"] = benchsupport::PerOperationNs(state, t[1], kSamples);
    state.counters["allocs_per_sample"] = samples ? static_cast<double>(allocs) / samples : 0.0;
}
BENCHMARK(BM_Pager_DragRatio);

}  // namespace
