// Cost of one frame: the frame loop over many components against a plain loop of the same
// virtual calls (the baseline), and the tweening system over many running tweens.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Runtime.h"
#include "engine/Tweens.h"

namespace {

constexpr int kComponents = 10000;

struct Empty : engine::Component {
    void Update() override {}
};

// What the frame loop's every-frame pass is measured against: the same number of virtual
// calls through a plain array.
struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void Update() {}
};
struct Plain : PlainBase {
    void Update() override { benchmark::ClobberMemory(); }
};

void PerItem(benchmark::State& state, int items) {
    state.counters["per_item"] = benchmark::Counter(static_cast<double>(items),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

void BM_Baseline_PlainVirtualCalls(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainBase>> objects;
    for (int i = 0; i < kComponents; ++i) objects.push_back(std::make_unique<Plain>());
    for (auto _ : state)
        for (auto& o : objects) o->Update();
    PerItem(state, kComponents);
}
BENCHMARK(BM_Baseline_PlainVirtualCalls);

void BM_Frame_EmptyComponents(benchmark::State& state) {
    engine::Runtime runtime;
    for (int i = 0; i < kComponents; ++i) engine::SceneObject::Create("o")->AddComponent<Empty>();
    runtime.RunFrame();  // Start for all
    for (auto _ : state) runtime.RunFrame();
    PerItem(state, kComponents);
}
BENCHMARK(BM_Frame_EmptyComponents);

constexpr int kTweens = 1000;

// Baseline for the tweening system: the same eased interpolation written straight into the
// same transforms, with no tween bookkeeping.
void BM_Baseline_PlainInterpolation(benchmark::State& state) {
    engine::Runtime runtime;
    std::vector<engine::Transform*> transforms;
    for (int i = 0; i < kTweens; ++i) transforms.push_back(&engine::SceneObject::Create("t")->transform());
    float t = 0;
    for (auto _ : state) {
        t = t >= 1 ? 0 : t + 1e-4f;
        float eased = engine::Evaluate(engine::Ease::OutQuad, t);
        for (engine::Transform* transform : transforms)
            transform->SetPosition(engine::Vector3::Lerp({}, {10, 10, 0}, eased));
        benchmark::ClobberMemory();
    }
    PerItem(state, kTweens);
}
BENCHMARK(BM_Baseline_PlainInterpolation);

void BM_Tweens_RunningMoves(benchmark::State& state) {
    engine::Runtime runtime;
    for (int i = 0; i < kTweens; ++i) {
        engine::Transform& transform = engine::SceneObject::Create("t")->transform();
        engine::Tweens::Move(transform, {10, 10, 0}, 1e6f)->SetEase(engine::Ease::OutQuad);
    }
    for (auto _ : state) engine::Tweens::Update(1e-4f, 1e-4f);
    PerItem(state, kTweens);
}
BENCHMARK(BM_Tweens_RunningMoves);

}  // namespace
