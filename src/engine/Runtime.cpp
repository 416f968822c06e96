/*
 * Drives the engine frame by frame and owns the scene and the routine scheduler. Each frame first
 * settles the clock, then runs fixed steps, updates, routines, tweens and destroys in a set order,
 * with later stages reading the time values that AdvanceClock stored in the shared Time state.
 * Construction resets the global time, random and tween state, so a run starts from its options.
 * Shutdown goes through Quit, which takes effect once.
 */
#include "engine/Runtime.h"

#include <chrono>
#include <stdexcept>
#include <thread>

#include "engine/Application.h"
#include "engine/AsyncOperation.h"
#include "engine/Input.h"
#include "engine/Random.h"
#include "engine/RoutineScheduler.h"
#include "engine/Time.h"
#include "engine/Tweens.h"

namespace engine {

namespace {

Runtime* gRuntime = nullptr;

int FrameRate() {
    int fps = Application::targetFrameRate();
    return fps <= 0 ? 60 : fps;
}

std::int64_t FrameNanoseconds() { return 1000000000LL / FrameRate(); }

}  // namespace

Runtime::Runtime(RuntimeOptions options) : mOptions(options) {
    if (gRuntime) throw std::logic_error("Runtime: another runtime is already running");
    gRuntime = this;
    Time::state() = Time::State{};
    if (options.virtualClock)
        Clock::UseVirtual(options.startUnixMilliseconds);
    else
        Clock::UseReal();
    Random::InitState(options.seed);
    Tweens::Reset();
    Application::SetIsPlaying(true);
    // The scheduler exists before the scene and outlives it, since disabling a component stops its
    // routines through Runtime::Current().
    mRoutines = std::make_unique<RoutineScheduler>();
    mScene = std::make_unique<Scene>();
}

Runtime::~Runtime() {
    Quit();
    // Components still destroyed here reach the scheduler through gRuntime, so both must last
    // until the scene is gone.
    mScene.reset();
    mRoutines.reset();
    Application::SetIsPlaying(false);
    gRuntime = nullptr;
}

Runtime* Runtime::Current() { return gRuntime; }

void Runtime::AdvanceClock() {
    Time::State& t = Time::state();
    std::int64_t nominal = FrameNanoseconds();
    double unscaled;
    if (Clock::IsVirtual()) {
        // Frame k of a run at a steady rate starts exactly at k / rate seconds.
        int fps = FrameRate();
        if (fps != mVirtualRate) {
            // A new rate counts its frames from the present moment; otherwise the frames already
            // run would be recomputed at the new rate and the clock would jump.
            mVirtualBaseNanoseconds = Clock::ElapsedNanoseconds();
            mVirtualFrames = 0;
            mVirtualRate = fps;
        }
        std::int64_t before = Clock::ElapsedNanoseconds();
        if (!mFirstFrame) {
            ++mVirtualFrames;
            // The target is computed from the frame count, not by adding a rounded frame length.
            // At 60 fps, frame 3 starts at 50000000 ns, while three times 16666666 would give
            // 49999998.
            Clock::Advance(mVirtualBaseNanoseconds + mVirtualFrames * 1000000000LL / fps - before);
        }
        unscaled = mFirstFrame ? static_cast<double>(nominal) / 1e9
                               : static_cast<double>(Clock::ElapsedNanoseconds() - before) / 1e9;
    } else {
        std::int64_t now = Clock::ElapsedNanoseconds();
        unscaled = mFirstFrame ? static_cast<double>(nominal) / 1e9
                               : static_cast<double>(now - mLastRealNanoseconds) / 1e9;
        mLastRealNanoseconds = now;
    }
    t.unscaledDeltaTime = unscaled;
    // The cap is applied before the scale and affects only the scaled time; unscaledDeltaTime
    // keeps the full length of a slow frame.
    t.deltaTime = std::min(unscaled, t.maximumDeltaTime) * t.timeScale;
    if (Clock::IsVirtual())
        t.smoothDeltaTime = std::min(1.0 / FrameRate(), t.maximumDeltaTime) * t.timeScale;
    else
        t.smoothDeltaTime = mFirstFrame ? t.deltaTime : t.smoothDeltaTime + (t.deltaTime - t.smoothDeltaTime) * 0.2;
    // The first frame reports a nominal delta, but time and frame count stay at their initial
    // values.
    if (!mFirstFrame) {
        t.unscaledTime += unscaled;
        t.time += t.deltaTime;
        ++t.frameCount;
    }
    mFirstFrame = false;
}

void Runtime::RunFixedSteps() {
    Time::State& t = Time::state();
    mFixedAccumulator += t.deltaTime;
    // The tolerance keeps rounding from pushing a due step into the next frame. With a step of
    // 0.02 and a delta of 0.05, two steps run and 0.01 is carried over.
    while (mFixedAccumulator + 1e-9 >= t.fixedDeltaTime) {
        mFixedAccumulator -= t.fixedDeltaTime;
        t.fixedTime += t.fixedDeltaTime;
        t.inFixedStep = true;
        mScene->FixedUpdate();
        mRoutines->ResumeFixedStep();
        t.inFixedStep = false;
    }
}

void Runtime::RunFrame() {
    auto frameStart = std::chrono::steady_clock::now();
    AdvanceClock();
    // Must follow AdvanceClock, which raises the frame count that routine waits are compared with.
    mRoutines->BeginFrame(Time::frameCount());
    AsyncOperation::UpdateAll();  // asset operations started in earlier frames finish here
    Input::Sample(Time::frameCount());
    RunFixedSteps();
    mScene->Update();
    mRoutines->ResumeFrame();
    Tweens::Update(Time::deltaTime(), Time::unscaledDeltaTime());
    mScene->LateUpdate();
    mRoutines->ResumeEndOfFrame();
    mScene->FlushDestroys();
    // Sleeping until a point measured from the frame's start counts the work already done; a frame
    // that ran too long does not sleep.
    if (mOptions.paceFrames && !Clock::IsVirtual())
        std::this_thread::sleep_until(frameStart + std::chrono::nanoseconds(FrameNanoseconds()));
}

int Runtime::Run(int frames) {
    int run = 0;
    // Quit requests are looked at between frames, so a frame that has begun is always completed.
    while ((frames < 0 || run < frames) && !Application::quitRequested() && !mQuit) {
        RunFrame();
        ++run;
    }
    return run;
}

void Runtime::Quit() {
    if (mQuit) return;
    // Set before the callbacks, so that a Quit called from one of them returns at once.
    mQuit = true;
    mScene->ApplicationQuit();
    mScene->Clear();
    mRoutines->Clear();
    Tweens::Reset();
}

void Runtime::SendApplicationPause(bool paused) { mScene->ApplicationPause(paused); }

void Runtime::SendApplicationFocus(bool focused) { mScene->ApplicationFocus(focused); }

}  // namespace engine
