#include "foundation/shell/GameAppBase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "engine/Runtime.h"
#include "engine/Time.h"

namespace {

// A fresh headless run with the clock's static set-up taken on it.
class GameAppBaseTest : public ::testing::Test {
protected:
    void TearDown() override { runtime.reset(); }

    void StartRuntime(engine::RuntimeOptions options) {
        runtime.reset();
        runtime.emplace(options);
        GameAppBase::StaticSetUp();
    }
    void RunFrames(int frames) {
        for (int i = 0; i < frames; ++i) runtime->RunFrame();
    }

    std::optional<engine::Runtime> runtime;
};

TEST_F(GameAppBaseTest, GetTickCountStaysRightAcrossAWrap) {
    // Start a second before the counter passes INT32_MAX, and before it passes 2^32.
    for (std::int64_t wrapAt : {std::int64_t{1} << 31, std::int64_t{1} << 32}) {
        SCOPED_TRACE(wrapAt);
        engine::RuntimeOptions options;
        options.startUnixMilliseconds = (std::int64_t{400} << 32) + wrapAt - 1000;
        StartRuntime(options);
        auto elapsedMs = [] { return static_cast<std::int32_t>(engine::Clock::ElapsedNanoseconds() / 1000000); };
        RunFrames(30);
        std::int32_t before = GameAppBase::GetTickCount();
        EXPECT_EQ(before, elapsedMs());
        EXPECT_LT(before, 1000);
        RunFrames(90);  // 1.5 s more: the system counter has wrapped
        std::int32_t after = GameAppBase::GetTickCount();
        EXPECT_EQ(after, elapsedMs());
        EXPECT_GT(after, 1000);
        EXPECT_EQ(static_cast<std::int32_t>(static_cast<std::uint32_t>(after) - static_cast<std::uint32_t>(before)),
                  1500);
    }
    // Readings on both sides of GetTickCount's own wrap still differ by the time between.
    GameAppBase::mStartTickCount = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(engine::Time::SystemTickCount()) - static_cast<std::uint32_t>(INT32_MAX - 500));
    std::int32_t a = GameAppBase::GetTickCount();
    RunFrames(60);
    std::int32_t b = GameAppBase::GetTickCount();
    EXPECT_LT(b, a);
    EXPECT_EQ(static_cast<std::uint32_t>(b) - static_cast<std::uint32_t>(a), 1000u);
}

}  // namespace
