// A running engine on the virtual clock at 60 frames a second, for the tween helpers and
// the fade overlay: frames run the whole loop, tweens included.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/Application.h"
#include "engine/Math.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "support/TestSupport.h"

namespace tweentest {

class TweenFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::SetTargetFrameRate(60);
        mRuntime = std::make_unique<engine::Runtime>();
    }
    void TearDown() override {
        mRuntime.reset();
        engine::Application::Reset();
    }

    void RunFrames(int frames) {
        for (int i = 0; i < frames; ++i) mRuntime->RunFrame();
    }
    // Runs frames until the scaled clock has moved `seconds` on from now.
    void RunFor(double seconds) { RunFrames(static_cast<int>(std::lround(seconds * 60))); }

    // The signed angle about z of a rotation, in (-180, 180].
    static float SignedZ(engine::Quaternion q) {
        float z = q.EulerAngles().z;
        return z > 180 ? z - 360 : z;
    }

    std::unique_ptr<engine::Runtime> mRuntime;
};

}  // namespace tweentest
