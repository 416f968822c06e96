// A tween callback that throws a program error is logged and the tween goes on: its update,
// waypoint, sequence and completion callbacks alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/Tweens.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class TweenCallbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Tweens are global, so leftovers from another test would run in this one.
        Tweens::Reset();
        mRuntime = std::make_unique<Runtime>();
        mListener = Log::AddListener([this](LogType type, std::string_view text) {
            if (type == LogType::Error) errors.emplace_back(text);
        });
    }
    void TearDown() override {
        Log::RemoveListener(mListener);
        // Done while the runtime still exists, since a path tween works on the transform of a
        // scene object.
        Tweens::Reset();
        mRuntime.reset();
    }
    // Advances the tweens alone, with no runtime frame, passing the same step for both arguments.
    static void Step(int frames) {
        for (int i = 0; i < frames; ++i) Tweens::Update(kFrame, kFrame);
    }
    // The tweened value is a fixture member, so the captured pointer stays valid after the test
    // body has returned.
    Tween* FloatTo(float end, float duration) {
        return Tweens::To([this] { return value; }, [this](float v) { value = v; }, end, duration);
    }

    float value = 0;
    std::vector<std::string> errors;

private:
    std::unique_ptr<Runtime> mRuntime;
    int mListener = 0;
};

TEST_F(TweenCallbackTest, ACallbackThatThrowsIsLoggedAndTheTweenGoesOn) {
    int updates = 0;
    bool after = false;
    Tween* tween = FloatTo(1, 0.5f)
                       ->OnUpdate([&] {
                           // Throws on the second call only; a count above 2 later proves that the
                           // callback was called again.
                           if (++updates == 2) throw std::runtime_error("update boom");
                       })
                       ->OnComplete([] { throw std::runtime_error("finish boom"); });
    float other = 0;
    Tweens::To([&] { return other; }, [&](float v) { other = v; }, 2, 0.1f)->OnComplete([&] { after = true; });
    TweenRef<> ref(tween);
    // 60 frames make 1 s, twice the length of the longer tween.
    Step(60);
    EXPECT_GT(updates, 2) << "updates go on after the one that threw";
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_FLOAT_EQ(other, 2.0f);
    EXPECT_TRUE(after) << "the other tweens of the frame ran";
    EXPECT_FALSE(ref) << "the tween completed and was killed as usual";
    // One line for each throw, so neither callback was retried.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "tween callback failed: update boom");
    EXPECT_EQ(errors[1], "tween callback failed: finish boom");
}

TEST_F(TweenCallbackTest, SequenceWaypointAndCompletionCallbacksAreGuardedToo) {
    std::vector<std::string> ran;
    Sequence* sequence = Tweens::CreateSequence();
    sequence->AppendCallback([] { throw std::runtime_error("start boom"); });
    sequence->AppendInterval(0.1f);
    // The callback after this one sits at the same point of the sequence, so it shows that a throw
    // does not skip its neighbours.
    sequence->AppendCallback([] { throw std::runtime_error("step boom"); });
    sequence->AppendCallback([&] { ran.push_back("step after"); });
    sequence->OnComplete([&] { ran.push_back("complete"); });

    SceneObject* mover = SceneObject::Create("mover");
    Tweens::Path(mover->transform(), {Vector3(1, 0, 0), Vector3(2, 0, 0)}, 0.2f)->OnWaypointChange([&](int index) {
        ran.push_back("waypoint " + std::to_string(index));
        // Noted before the throw, so index 1 appears in the list; index 2 shows that the path went
        // on.
        if (index == 1) throw std::runtime_error("waypoint boom");
    });
    // 0.5 s in all, enough for the 0.1 s sequence and the 0.2 s path.
    Step(30);
    // The two tweens interleave by frame; what each ran is what matters.
    std::sort(ran.begin(), ran.end());
    EXPECT_EQ(ran, (std::vector<std::string>{"complete", "step after", "waypoint 0", "waypoint 1", "waypoint 2"}));
    // The mover still reaches the last waypoint after the throw halfway.
    EXPECT_FLOAT_EQ(mover->transform().position().x, 2.0f);
    std::sort(errors.begin(), errors.end());
    EXPECT_EQ(errors, (std::vector<std::string>{"tween callback failed: start boom", "tween callback failed: step boom",
                                                "tween callback failed: waypoint boom"}));
}

}  // namespace
