// One frame of a full 10 x 150 board (1,500 bubble widgets) while 60 of them fall: every
// widget's per-frame step, the idle ones returning at once and the falling ones taking one
// Euler step of their parabola on their transforms. Against it, in the same run, a plain
// Euler loop over 1,500 position and velocity records (the same step for every record).
// Each iteration first puts the falling widgets back on their start (not timed).
// BM_DropFrame_Ratio reports "drop_frame_ratio" (widgets / plain) and "falling" (the
// widgets that moved in the last frame and fall on; 60 when every fall ran).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "PuzzleBenchBoard.h"
#include "engine/Time.h"

namespace {

constexpr std::int32_t kRows = 150;
constexpr std::size_t kFalling = 60;

struct Record {
    engine::Vector3 position;
    engine::Vector3 velocity;
};

class FallingBoard {
public:
    FallingBoard() : mBench(kRows) {
        const Coordinate& geometry = BubblesFooter::coordinate;
        for (std::int32_t y = 0; y < kRows; ++y)
            for (std::int32_t x = 0; x < geometry.width(); ++x) {
                BubbleWidget* w = mBench.MakeWidget(x, y, (x * 7 + y * 3) % 5);
                w->transform().SetLocalPosition(geometry.PuzzleToWorld(BlockPoint(x, y), true));
                mWidgets.push_back(w);
            }
        // Every 25th widget falls.
        for (std::size_t i = 0; i < mWidgets.size() && mFalling.size() < kFalling; i += 25) {
            mFalling.push_back(mWidgets[i]);
            mStarts.push_back(mWidgets[i]->transform().localPosition());
        }
        for (BubbleWidget* w : mWidgets) mRecords.push_back({w->transform().position(), {0.1f, 0.64f, 0}});
        // One frame first, so that the clocks hold a frame step.
        mBench.Frame();
        Restore();
    }

    void Restore() {
        for (std::size_t i = 0; i < mFalling.size(); ++i) {
            BubbleWidget* w = mFalling[i];
            w->transform().SetLocalPosition(mStarts[i]);
            w->mVelocity = {0.1f, 0.64f, 0};
            w->mDropFall = BubbleWidget::DropGravity;
            w->mDropPostion2 = -1e6f;
            w->mParabolaAppear = true;
        }
    }

    void Widgets() {
        for (BubbleWidget* w : mWidgets) w->Update();
    }

    void Plain(float dt) {
        for (Record& r : mRecords) {
            r.position = r.position + r.velocity * dt;
            r.position.z = 0;
            r.velocity.y -= dt * BubbleWidget::DropGravity;
        }
        benchmark::DoNotOptimize(mRecords.data());
    }

    // The widgets whose last step moved them.
    std::size_t Falling() const {
        std::size_t n = 0;
        for (std::size_t i = 0; i < mFalling.size(); ++i)
            n += mFalling[i]->mParabolaAppear && mFalling[i]->transform().localPosition().y != mStarts[i].y;
        return n;
    }

    std::size_t widgets() const { return mWidgets.size(); }

private:
    PuzzleBenchBoard mBench;
    std::vector<BubbleWidget*> mWidgets;
    std::vector<BubbleWidget*> mFalling;
    std::vector<engine::Vector3> mStarts;
    std::vector<Record> mRecords;
};

template <class F>
double Seconds(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_DropFrame_Ratio(benchmark::State& state) {
    FallingBoard board;
    const float dt = engine::Time::unscaledDeltaTime();
    double widgets = 0, plain = 0;
    for (auto _ : state) {
        state.PauseTiming();
        board.Restore();
        state.ResumeTiming();
        widgets += Seconds([&] { board.Widgets(); });
        plain += Seconds([&] { board.Plain(dt); });
    }
    if (board.widgets() != 1500) state.SkipWithError("the board does not hold 1,500 widgets");
    if (board.Falling() != kFalling) state.SkipWithError("not every falling widget moved");
    state.counters["falling"] = static_cast<double>(board.Falling());
    state.counters["drop_frame_ratio"] = plain > 0 ? widgets / plain : 0;
    state.counters["widgets_us"] = widgets / static_cast<double>(state.iterations()) * 1e6;
    state.counters["plain_us"] = plain / static_cast<double>(state.iterations()) * 1e6;
}
BENCHMARK(BM_DropFrame_Ratio)->Unit(benchmark::kMicrosecond);

}  // namespace
