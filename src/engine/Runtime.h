// The frame loop. One runtime exists at a time; it owns the scene and steps it.
//
// One frame, the same headless and windowed:
//   1. input sampled;
//   2. fixed steps, as many as the accumulated scaled time holds: fixed-step callbacks,
//      then routines waiting for a fixed step;
//   3. Start where due, then every-frame callbacks, in creation order;
//   4. routines resumed: next-frame, timed and condition waits;
//   5. tweens advanced;
//   6. late-frame callbacks;
//   7. end-of-frame routines;
//   8. deferred destroys.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/Scene.h"

namespace engine {

class RoutineScheduler;

struct RuntimeOptions {
    // Virtual clock (headless, deterministic) or the real clocks.
    bool virtualClock = true;
    // Start of the virtual clock: milliseconds since the Unix epoch (2026-01-01 00:00 UTC).
    std::int64_t startUnixMilliseconds = 1767225600000LL;
    // Seed of the global random generator.
    int seed = 0;
    // With the real clock, sleep so frames come at the target frame rate.
    bool paceFrames = false;
};

class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The runtime now running, or nullptr.
    static Runtime* Current();
    const RuntimeOptions& options() const { return mOptions; }

    Scene& scene() { return *mScene; }
    RoutineScheduler& routines() { return *mRoutines; }

    // Runs one whole frame.
    void RunFrame();
    // Runs frames until `frames` have run (negative: no limit) or the content asks to quit.
    // Returns the number of frames run.
    int Run(int frames);
    // Sends OnApplicationQuit to every component, then destroys the scene. Runs once;
    // the destructor calls it when nobody did.
    void Quit();

    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);

private:
    void AdvanceClock();
    void RunFixedSteps();

    RuntimeOptions mOptions;
    std::unique_ptr<Scene> mScene;
    std::unique_ptr<RoutineScheduler> mRoutines;
    double mFixedAccumulator = 0;
    std::int64_t mLastRealNanoseconds = 0;
    std::int64_t mVirtualBaseNanoseconds = 0;
    std::int64_t mVirtualFrames = 0;
    int mVirtualRate = 0;
    bool mFirstFrame = true;
    bool mQuit = false;
};

}  // namespace engine
