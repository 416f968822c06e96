/*
 * Checks easing curves and tweens by feeding frame times by hand and comparing the values,
 * callbacks and counts that result. A test builds a tween through the static Tweens calls, tunes
 * it with chained setters, then steps time. On its first update after any delay the tween reads
 * its start, so start-dependent results such as a speed-based duration or a path's line are read
 * after a step. The tween list is shared by the whole process, so the fixture resets it around
 * each test. Lambdas often refer to locals or the fixture, which must outlive the tweens' updates.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ease.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/Tweens.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Feeds the same time as scaled and unscaled, so a tween advances alike whichever of the two it
// follows. With the default step, 60 calls make one second.
void Step(int frames, float dt = kFrame) {
    for (int i = 0; i < frames; ++i) Tweens::Update(dt, dt);
}

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Collects the warnings and errors logged while it lives.
class LogCapture {
public:
    // The listener keeps `this`, so the object must stay where it was built until the destructor
    // removes the listener. The text comes as a view and is copied into a string to be kept.
    LogCapture() {
        mId = Log::AddListener([this](LogType type, std::string_view text) {
            // Plain log lines are dropped, so a test can count warnings and errors without being
            // upset by ordinary output.
            if (type != LogType::Log) lines.emplace_back(text);
        });
    }
    ~LogCapture() { Log::RemoveListener(mId); }
    std::vector<std::string> lines;

private:
    int mId = 0;
};

class TweenTest : public ::testing::Test {
protected:
    // The reset comes first so that counts such as TotalActiveTweens start from 0, whatever ran
    // before.
    void SetUp() override {
        Tweens::Reset();
        mRuntime = std::make_unique<Runtime>();
        object = SceneObject::Create("mover");
    }
    // Tweens are dropped while the runtime, its objects and the fixture's `value` still exist.
    void TearDown() override {
        Tweens::Reset();
        mRuntime.reset();
    }

    // A linear float tween of `value` towards `end`.
    Tween* FloatTo(float end, float duration) {
        // The start is not passed in: it is read through the first lambda when the tween starts,
        // so a test may still change `value` after this call. Linear replaces the default ease to
        // make the expected values plain proportions.
        return Tweens::To([this] { return value; }, [this](float v) { value = v; }, end, duration)
            ->SetEase(Ease::Linear);
    }

    std::unique_ptr<Runtime> mRuntime;
    SceneObject* object = nullptr;
    float value = 0;
};

}  // namespace

// ---------------------------------------------------------------------------------------
// Eases

TEST(EaseTest, CurvesAtTheMiddleAndTheEnds) {
    struct Case {
        Ease ease;
        float atHalf;
    };
    // The In and Out forms of a curve mirror each other, so their values at half add up to 1:
    // InCubic 0.125 and OutCubic 0.875, InBack -0.0876975 and OutBack 1.0876975. The InOut forms
    // cross 0.5 there. Unset gives 0.75, the same as OutQuad.
    const Case cases[] = {
        {Ease::Linear, 0.5f},        {Ease::Unset, 0.75f},        {Ease::InQuad, 0.25f},
        {Ease::OutQuad, 0.75f},      {Ease::InOutQuad, 0.5f},     {Ease::InCubic, 0.125f},
        {Ease::OutCubic, 0.875f},    {Ease::InOutCubic, 0.5f},    {Ease::InQuart, 0.0625f},
        {Ease::OutQuart, 0.9375f},   {Ease::InQuint, 0.03125f},   {Ease::OutQuint, 0.96875f},
        {Ease::InSine, 0.2928932f},  {Ease::OutSine, 0.7071068f}, {Ease::InOutSine, 0.5f},
        {Ease::InExpo, 0.03125f},    {Ease::OutExpo, 0.96875f},   {Ease::InOutExpo, 0.5f},
        {Ease::InCirc, 0.1339746f},  {Ease::OutCirc, 0.8660254f}, {Ease::InOutCirc, 0.5f},
        {Ease::InBack, -0.0876975f}, {Ease::OutBack, 1.0876975f}, {Ease::InOutBack, 0.5f},
        {Ease::InElastic, -0.015625f}, {Ease::OutElastic, 1.015625f}, {Ease::InOutElastic, 0.5f},
        {Ease::InBounce, 0.234375f}, {Ease::OutBounce, 0.765625f}, {Ease::InOutBounce, 0.5f},
        {Ease::Flash, 0.5f},         {Ease::InFlash, 0.25f},      {Ease::OutFlash, 0.75f},
        {Ease::InOutFlash, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EaseName(c.ease)));
        EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.atHalf, 1e-5f);
    }
    // Overshooting curves must meet both ends too. InExpo shows why this needs care: 2^(10(t-1))
    // gives the 0.03125 above at half, but about 0.00098 at 0, far outside this tolerance.
    for (int i = 0; i < kEaseCount; ++i) {
        Ease ease = static_cast<Ease>(i);
        SCOPED_TRACE(std::string(EaseName(ease)));
        EXPECT_NEAR(Evaluate(ease, 0.0f), 0.0f, 1e-5f);
        EXPECT_NEAR(Evaluate(ease, 1.0f), 1.0f, 1e-5f);
    }
}

TEST(EaseTest, ParametersShapeBackAndFlash) {
    // The third argument is the overshoot here. At 0 the curve is 1 - 0.5^3 = 0.875, against
    // 1.0876975 with the default.
    EXPECT_NEAR(Evaluate(Ease::OutBack, 0.5f, 0.0f, 0), 0.875f, 1e-6f);  // no overshoot: OutCubic
    // Three flashes: up, down, up again.
    EXPECT_NEAR(Evaluate(Ease::Flash, 1.0f / 3.0f, 3, 0), 1.0f, 1e-5f);
    // With three flashes each takes a third of the time, so the second one has just come back down
    // to 0 at 2/3.
    EXPECT_NEAR(Evaluate(Ease::Flash, 2.0f / 3.0f, 3, 0), 0.0f, 1e-5f);
    EXPECT_NEAR(Evaluate(Ease::Flash, 1.0f, 2, 0), 1.0f, 1e-5f);  // an even count still ends at 1
}

TEST(EaseTest, NamesParseCaseInsensitivelyAndUnknownOnesAreRejected) {
    // Each name must lead back to its own ease; two eases sharing a name would fail here.
    for (int i = 0; i < kEaseCount; ++i) {
        Ease ease = static_cast<Ease>(i);
        EXPECT_EQ(ParseEase(EaseName(ease)), ease);
    }
    EXPECT_EQ(ParseEase("outquad"), Ease::OutQuad);
    EXPECT_EQ(ParseEase("INOUTBOUNCE"), Ease::InOutBounce);
    EXPECT_EQ(ParseEase("unset"), Ease::Unset);
    EXPECT_EQ(ParseEase("InOutFlash"), Ease::InOutFlash);
    // The whole name has to match: no trimming, no inner spaces, no partial names. The empty
    // string is refused as well rather than read as Unset.
    for (const char* bad : {"", "OutQuadd", "Out Quad", "Quad", "Linear "})
        EXPECT_EQ(ParseEase(bad), std::nullopt) << bad;
}

TEST_F(TweenTest, AnUnknownEaseNameWarnsAndLeavesTheEase) {
    Tween* t = FloatTo(1, 1);
    // Capturing starts once the tween exists, so the single line expected below comes from the
    // name lookup.
    LogCapture log;
    EXPECT_FALSE(t->SetEase("Wobbly"));
    EXPECT_EQ(t->ease(), Ease::Linear);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("Wobbly"), std::string::npos);
    // A good name sets the ease and returns true, which also shows that the failed call left the
    // tween usable.
    EXPECT_TRUE(t->SetEase("inquad"));
    EXPECT_EQ(t->ease(), Ease::InQuad);
}

// ---------------------------------------------------------------------------------------
// Tweens over time

TEST_F(TweenTest, MoveReadsItsStartOnItsFirstUpdateAndLandsExactly) {
    int completed = 0;
    Tweens::Move(object->transform(), {10, 0, 0}, 1)->SetEase(Ease::Linear)->OnComplete([&] { ++completed; });
    // Had the start been read at creation, the move would run from 0 and stand at 2.5 after 15
    // frames. From 2 it covers 8 units, so a quarter of a second gives 2 + 8 / 4 = 4.
    object->transform().SetPosition({2, 0, 0});  // after creation, before the first update

    Step(15);
    ExpectNear(object->transform().position(), {4, 0, 0});
    Step(15);
    ExpectNear(object->transform().position(), {6, 0, 0});
    // Frame 59 is one short of the full second, so the callback must not have run yet.
    Step(29);
    EXPECT_EQ(completed, 0);
    Step(1);
    // An exact comparison: the last update has to write the end itself, not a value interpolated
    // close to it.
    EXPECT_EQ(object->transform().position(), Vector3(10, 0, 0));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0);  // auto-killed
}

TEST_F(TweenTest, DelayedTweenStartsFromWhereTheValueIsWhenTheDelayEnds) {
    // Half a second of delay is 30 frames. The 4 written at frame 20 becomes the start at frame
    // 30, so frame 60 is halfway from 4 to 10, which is 7, and frame 90 lands on 10.
    FloatTo(10, 1)->SetDelay(0.5f);
    Step(20);  // inside the delay
    EXPECT_EQ(value, 0);
    value = 4;
    Step(10);  // the delay is used up: the start is read now
    EXPECT_EQ(value, 4);
    Step(30);
    EXPECT_NEAR(value, 7, 1e-4f);
    Step(30);
    EXPECT_EQ(value, 10);
}

TEST_F(TweenTest, LoopsRestartYoyoAndIncrement) {
    struct Case {
        LoopType type;
        int loops;
        float atOneAndAHalf;
        float atEnd;
    };
    // After 1.5 s each type is halfway through its second pass. Restart has begun again from 0 and
    // is at 5, Yoyo is coming back from 10 and is at 5, Incremental has added a pass and is at 10
    // + 5 = 15. An even number of Yoyo passes ends at the start, 0.
    for (Case c : {Case{LoopType::Restart, 3, 5, 10}, Case{LoopType::Yoyo, 2, 5, 0},
                   Case{LoopType::Incremental, 2, 15, 20}}) {
        // Each case needs its own start of 0, since the Incremental and Restart passes leave the
        // value elsewhere.
        value = 0;
        FloatTo(10, 1)->SetLoops(c.loops, c.type);
        Step(6, 0.25f);
        EXPECT_NEAR(value, c.atOneAndAHalf, 1e-4f) << static_cast<int>(c.type);
        // Runs far past the end: the value must rest there and the tween must be gone.
        Step(50, 0.25f);
        EXPECT_EQ(value, c.atEnd) << static_cast<int>(c.type);
        EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
    }
}

TEST_F(TweenTest, FrameTimesThatSumJustShortOfTheDurationStillComplete) {
    bool done = false;
    FloatTo(1, 1)->OnComplete([&] { done = true; });
    // With a strict comparison the tween would hang just below 1 and complete a frame late, so the
    // end has to be reached with a small tolerance.
    Step(50, 0.02f);  // 50 * 0.02f sums to a hair under 1
    EXPECT_TRUE(done);
    EXPECT_EQ(value, 1);
}

TEST_F(TweenTest, TimeSourcesTimeScaleAndPause) {
    // Each tween covers 10 units in 10 s, so its value equals the seconds it has been given.
    float scaled = 0, unscaled = 0, fast = 0;
    Tweens::To([&] { return scaled; }, [&](float v) { scaled = v; }, 10, 10)->SetEase(Ease::Linear);
    Tween* u = Tweens::To([&] { return unscaled; }, [&](float v) { unscaled = v; }, 10, 10)
                   ->SetEase(Ease::Linear)
                   ->SetUpdate(true);
    Tweens::To([&] { return fast; }, [&](float v) { fast = v; }, 10, 10)->SetEase(Ease::Linear)->SetTimeScale(2);

    // The first argument is scaled time and the second unscaled; SetUpdate(true) makes a tween
    // follow the second.
    Tweens::Update(0, 1);  // time scale 0: only the unscaled one moves
    EXPECT_EQ(scaled, 0);
    EXPECT_NEAR(unscaled, 1, 1e-5f);
    Tweens::Update(1, 1);
    EXPECT_NEAR(scaled, 1, 1e-5f);
    // One second of scaled time counts double at a time scale of 2.
    EXPECT_NEAR(fast, 2, 1e-5f);

    u->Pause();
    // The paused tween is no longer counted as playing, though it still exists.
    EXPECT_EQ(Tweens::TotalPlayingTweens(), 2);
    Tweens::Update(1, 1);
    EXPECT_NEAR(unscaled, 2, 1e-5f);
    u->Play();
    Tweens::Update(1, 1);
    // Play goes on from 2. The second spent paused is not made up, or this would be 4.
    EXPECT_NEAR(unscaled, 3, 1e-5f);
}

TEST_F(TweenTest, RotateZTurnsTheWholeWay) {
    // 360 degrees is the same orientation as the start, so a turn by the shortest way would not
    // move at all. The quarter marks prove that it goes all the way round.
    Tweens::RotateZ(object->transform(), 360, 1)->SetEase(Ease::Linear);
    Step(15);
    EXPECT_NEAR(object->transform().localEulerZ(), 90, 1e-3f);
    Step(15);
    EXPECT_NEAR(object->transform().localEulerZ(), 180, 1e-3f);
    Step(15);
    EXPECT_NEAR(object->transform().localEulerZ(), 270, 1e-3f);
    Step(15);
    // The angle reads as 0, not 360, once the turn is complete.
    EXPECT_NEAR(object->transform().localEulerZ(), 0, 1e-3f);
}

TEST_F(TweenTest, SpeedBasedMoveTakesDistanceOverSpeed) {
    object->transform().SetPosition({1, 1, 0});
    // With SetSpeedBased the 2 is a speed, not a duration. The relative end is (1, 1) + (3, 4) =
    // (4, 5), and the distance of 5 at 2 per second takes 2.5 s, or 150 frames.
    Tween* t = Tweens::Move(object->transform(), {3, 4, 0}, 2)->SetSpeedBased()->SetRelative()->SetEase(Ease::Linear);
    // The distance needs the start, so Duration is read after the first update.
    Step(1);
    EXPECT_NEAR(t->Duration(), 2.5, 1e-6);  // relative: 5 units at 2 per second
    Step(149);
    EXPECT_EQ(object->transform().position(), Vector3(4, 5, 0));
}

// ---------------------------------------------------------------------------------------
// Paths

TEST_F(TweenTest, LinearPathMovesAtConstantSpeedThroughItsWaypoints) {
    std::vector<int> reached;
    // The object's own position, the origin, is the path's first point. The stretches are 1 and 2
    // units long, so 3 s gives one unit per second over both; equal time per stretch would reach
    // the corner at 1.5 s.
    Tweens::Path(object->transform(), {{1, 0, 0}, {1, 2, 0}}, 3)
        ->SetEase(Ease::Linear)
        ->OnWaypointChange([&](int i) { reached.push_back(i); });
    Step(1, 0.5f);
    ExpectNear(object->transform().position(), {0.5f, 0, 0});
    Step(1, 0.5f);
    ExpectNear(object->transform().position(), {1, 0, 0});
    Step(1, 0.5f);
    ExpectNear(object->transform().position(), {1, 0.5f, 0});
    // Index 0 is the starting point and is reported too; index 1 is the corner passed at 1 s.
    EXPECT_EQ(reached, (std::vector<int>{0, 1}));
    Step(3, 0.5f);
    EXPECT_EQ(object->transform().position(), Vector3(1, 2, 0));
    EXPECT_EQ(reached, (std::vector<int>{0, 1, 2}));
}

TEST_F(TweenTest, CatmullRomPathCurvesThroughEveryWaypointAndEndsOnTheLast) {
    object->transform().SetLocalPosition({0, 0, 0});
    // The setters return the base type, so the cast is needed to reach the line and its length.
    auto* path = static_cast<PathTween*>(
        Tweens::LocalPath(object->transform(), {{2, 2, 0}, {4, 0, 0}}, 1, PathType::CatmullRom)->SetEase(Ease::Linear));
    // The curve starts at the object's position, so its line is looked at once the tween has
    // started.
    Step(1);
    const auto& line = path->polyline();
    // Neighbouring stretches share a point: 2 * 10 segments have 21 points, and the waypoints sit
    // at indices 10 and 20.
    ASSERT_EQ(line.size(), 21u);  // two stretches of ten segments
    EXPECT_EQ(line[10], Vector3(2, 2, 0));
    EXPECT_EQ(line[20], Vector3(4, 0, 0));
    // A curve, not two straight lines: the middle of the first stretch bulges outwards.
    EXPECT_GT(line[5].y - line[5].x, 0.1f);
    // Constant speed by arc length: halfway through the time is halfway along the line,
    // which by symmetry is the middle waypoint.
    Step(29);
    ExpectNear(object->transform().localPosition(), path->PointAt(path->length() / 2), 1e-3f);
    ExpectNear(object->transform().localPosition(), {2, 2, 0}, 1e-3f);
    Step(30);
    EXPECT_EQ(object->transform().localPosition(), Vector3(4, 0, 0));
}

TEST_F(TweenTest, SpeedBasedPathTakesLengthOverSpeed) {
    // The 7 is a speed: 3 + 4 units at 7 per second take 1 s. The default ease changes how the
    // object moves along the path, not how long that takes.
    Tween* t = Tweens::Path(object->transform(), {{3, 0, 0}, {3, 4, 0}}, 7)->SetSpeedBased();
    Step(1);
    EXPECT_NEAR(t->Duration(), 1.0, 1e-6);
    Step(59);
    EXPECT_FALSE(t->IsActive());
    EXPECT_EQ(object->transform().position(), Vector3(3, 4, 0));
}

TEST_F(TweenTest, ASpeedPathJoinsItsFirstPointWhenTheObjectStandsOnIt) {
    struct Case {
        const char* name;
        Vector3 start;
        std::vector<int> reached;
        std::size_t waypoints;
    };
    const std::vector<Vector3> points = {{0, 0, 0}, {6, 0, 0}, {6, 6, 0}};
    // Standing on the first point, or within a tiny distance of it, adds no extra point: 3
    // waypoints stay 3. From (-6, 0, 0) the start goes in front, which makes 4 and turns the first
    // given point into waypoint 1.
    for (const Case& c : {Case{"on the first point", {0, 0, 0}, {0, 1, 2}, 3},
                          Case{"within the tolerance", {0, 4e-6f, 0}, {0, 1, 2}, 3},
                          Case{"off the path", {-6, 0, 0}, {0, 1, 2, 3}, 4}}) {
        SCOPED_TRACE(c.name);
        object->transform().SetLocalPosition(c.start);
        std::vector<Vector3> given = points;
        std::vector<int> reached;
        auto* path = static_cast<PathTween*>(
            Tweens::LocalPathBySpeed(object->transform(), given, 60, PathType::CatmullRom)
                ->SetEase(Ease::Linear)
                ->OnWaypointChange([&](int i) { reached.push_back(i); }));
        given.assign(3, Vector3(99, 99, 0));  // the tween keeps its own copy
        Step(1);
        ASSERT_FALSE(reached.empty());
        // The starting point is reported on the first update whether or not it was joined to the
        // given one.
        EXPECT_EQ(reached[0], 0) << "waypoint 0 on the first update";
        EXPECT_EQ(path->waypoints().size(), c.waypoints);
        EXPECT_EQ(path->polyline().size(), (c.waypoints - 1) * kDefaultPathResolution + 1);
        // One update that passes several waypoints reports each of them, in order.
        Step(1, 10);
        EXPECT_EQ(reached, c.reached);
        EXPECT_EQ(object->transform().localPosition(), Vector3(6, 6, 0));
        // The callback refers to this pass's `reached`, so the tweens are cleared before it goes
        // out of scope.
        Tweens::Reset();
    }
}

TEST_F(TweenTest, TogglePauseAndKillWithoutCompletion) {
    bool completed = false;
    Tween* t = FloatTo(1, 1)->OnComplete([&] { completed = true; });
    // Frame 30 gives 0.5. The 30 paused frames add nothing, and six more after resuming add 0.1. A
    // plain Kill then freezes the value at 0.6 and does not run OnComplete.
    Step(30);
    t->TogglePause();
    EXPECT_TRUE(t->IsPaused());
    Step(30);
    EXPECT_NEAR(value, 0.5f, 1e-4f);
    t->TogglePause();
    Step(6);
    EXPECT_NEAR(value, 0.6f, 1e-4f);
    t->Kill();
    Step(60);
    EXPECT_FALSE(completed);
    EXPECT_NEAR(value, 0.6f, 1e-4f);
}

// ---------------------------------------------------------------------------------------
// Punch and shake

TEST_F(TweenTest, PunchSwingsOutAndBackThenEndsAtTheStart) {
    object->transform().SetLocalPosition({1, 1, 0});
    // A punch of 2 along x with two swings and an elasticity of 0.5. The first peak is 1 + 2 = 3;
    // the swing back reaches 2 * 0.5 * 0.5 = 0.5 to the other side, so x is 1 - 0.5 = 0.5.
    Tweens::PunchPosition(object->transform(), {2, 0, 0}, 1, 2, 0.5f)->SetEase(Ease::Linear);
    Step(15);  // the top of the first swing
    ExpectNear(object->transform().localPosition(), {3, 1, 0});
    Step(30);  // the top of the swing back: half as large, times the elasticity
    ExpectNear(object->transform().localPosition(), {0.5f, 1, 0});
    Step(15);
    EXPECT_EQ(object->transform().localPosition(), Vector3(1, 1, 0));
}

TEST_F(TweenTest, ShakeIsRepeatableEndsAtTheStartAndLeavesTheGlobalGeneratorAlone) {
    // One full shake from an identical state: tweens reset, object at the origin, global generator
    // seeded alike. It returns the 59 positions before the last frame, which must put the object
    // back exactly.
    auto run = [&] {
        Tweens::Reset();
        object->transform().SetLocalPosition({0, 0, 0});
        Random::InitState(7);
        Tweens::ShakePosition(object->transform(), 1, 2.0f);
        std::vector<Vector3> seen;
        for (int i = 0; i < 59; ++i) {
            Step(1);
            seen.push_back(object->transform().localPosition());
        }
        // The next global value equals the first draw of a fresh generator with the same seed, so
        // 59 frames of shaking have taken none.
        EXPECT_EQ(Random::Value(), (RandomGenerator(7).Value()));  // no global draws
        Step(1);
        EXPECT_EQ(object->transform().localPosition(), Vector3(0, 0, 0));
        return seen;
    };
    std::vector<Vector3> first = run();
    // Exact equality, since a repeated run must give the same positions and not merely similar
    // ones.
    EXPECT_EQ(first, run());
    float largest = 0;
    for (Vector3 p : first) {
        // The shake stays in the x-y plane and within its strength of 2; the last check makes sure
        // that it moved at all.
        EXPECT_EQ(p.z, 0);
        EXPECT_LE(p.Magnitude(), 2.0f + 1e-4f);
        largest = std::max(largest, p.Magnitude());
    }
    EXPECT_GT(largest, 0.5f);
}

// ---------------------------------------------------------------------------------------
// Sequences

TEST_F(TweenTest, SequenceYoyoGoesOutAndBackThroughChainedTweens) {
    int completed = 0, atStart = 0, atEnd = 0;
    Sequence* s = Tweens::CreateSequence();
    // The two tweens lie end to end, so one pass lasts 2 s and the Yoyo pair 4 s, which is eight
    // half-second steps.
    s->InsertCallback(0, [&] { ++atStart; })
        ->Append(FloatTo(10, 1))
        ->Append(FloatTo(20, 1))  // starts from 10, read when the play head reaches it
        ->AppendCallback([&] { ++atEnd; })
        ->SetLoops(2, LoopType::Yoyo)
        ->OnComplete([&] { ++completed; });

    // On the way back the second tween runs from 20 to the 10 it read as its start, then the first
    // from 10 to 0. Had the second read 0 at creation, the value at 1.5 s would not be 15.
    const float expected[] = {5, 10, 15, 20, 15, 10, 5, 0};
    for (float e : expected) {
        Step(1, 0.5f);
        EXPECT_NEAR(value, e, 1e-4f);
    }
    EXPECT_EQ(value, 0);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(atStart, 2);  // going out, and coming back to the start
    // The end of the first pass and the start of the second are the same moment, so the callback
    // there runs once, not twice.
    EXPECT_EQ(atEnd, 1);    // the turn
    EXPECT_FALSE(s->IsActive());
}

TEST_F(TweenTest, SequenceRestartLoopsRewindAndPlacementFollowsJoinInsertAndIntervals) {
    float other = 0;
    std::vector<float> calls;
    Sequence* s = Tweens::CreateSequence();
    // Join starts the second tween together with the one just appended. The callback lands at 1.5
    // s, and PrependInterval then shifts everything by 0.5 s: the tweens start at 0.5 s and the
    // callback sits at 2 s, the end of the pass.
    s->Append(FloatTo(10, 1))
        ->Join(Tweens::To([&] { return other; }, [&](float v) { other = v; }, 1, 0.5f)->SetEase(Ease::Linear))
        ->AppendInterval(0.5f)
        ->AppendCallback([&] { calls.push_back(value); })
        ->PrependInterval(0.5f)
        ->SetLoops(2, LoopType::Restart);
    EXPECT_EQ(s->Duration(), 2.0);

    Step(1, 0.5f);  // the prepended interval
    EXPECT_EQ(value, 0);
    Step(1, 0.5f);
    EXPECT_NEAR(value, 5, 1e-4f);
    EXPECT_EQ(other, 1);  // joined: same start, half as long
    Step(2, 0.5f);
    EXPECT_EQ(calls, (std::vector<float>{10}));
    // At 2.25 s the second pass is still in its leading interval. Both values are back at 0
    // already, so the rewind happens when the loop turns and does not wait for the tweens to
    // start.
    Step(1, 0.25f);  // the second loop starts over from the start values
    EXPECT_EQ(value, 0);
    EXPECT_EQ(other, 0);
    // 3 s in all is 1 s into the second pass, and half a second into the tween of `value`.
    Step(1, 0.75f);
    EXPECT_NEAR(value, 5, 1e-4f);
    Step(2, 0.5f);
    EXPECT_EQ(calls, (std::vector<float>{10, 10}));
    EXPECT_FALSE(s->IsActive());
}

TEST_F(TweenTest, TweensInASequenceBelongToItAndLateAdditionsAreRefused) {
    Tween* inner = FloatTo(10, 1)->SetId("inner");
    // Once appended, the inner tween is driven by the sequence: it is not counted on its own and
    // cannot be found by its id. Otherwise it could be killed or advanced apart from its owner.
    Sequence* s = Tweens::CreateSequence()->Append(inner)->SetId("outer");
    EXPECT_EQ(Tweens::TotalActiveTweens(), 1);
    EXPECT_FALSE(Tweens::IsTweening("inner"));
    EXPECT_EQ(Tweens::Kill("inner"), 0);
    Step(1, 0.5f);
    EXPECT_NEAR(value, 5, 1e-4f);

    LogCapture log;
    float other = 0;
    Tween* late = Tweens::To([&] { return other; }, [&](float v) { other = v; }, 1, 1)->SetEase(Ease::Linear);
    s->Append(late);  // the sequence has started: refused, and the tween runs on its own
    EXPECT_EQ(log.lines.size(), 1u);
    // The sequence is at 0.75 s, so its value is 7.5 as before the refusal; the late tween has run
    // for 0.25 s by itself.
    Step(1, 0.25f);
    EXPECT_NEAR(value, 7.5f, 1e-4f);
    EXPECT_NEAR(other, 0.25f, 1e-5f);
    EXPECT_FALSE(late->IsSequenced());
}

// ---------------------------------------------------------------------------------------
// Kill, complete, destroyed targets

TEST_F(TweenTest, KillLeavesTheValueAndCompleteJumpsToTheEnd) {
    float a = 0, b = 0, c = 0;
    int aDone = 0, bDone = 0, cDone = 0;
    Tweens::To([&] { return a; }, [&](float v) { a = v; }, 10, 1)->SetEase(Ease::Linear)->SetId("a")->OnComplete([&] { ++aDone; });
    Tweens::To([&] { return b; }, [&](float v) { b = v; }, 10, 1)->SetId("b")->OnComplete([&] { ++bDone; });
    // An object serves as the id here, and the 5 s delay keeps this tween from starting during the
    // first 30 frames.
    Tween* ct = Tweens::To([&] { return c; }, [&](float v) { c = v; }, 10, 1)->SetId(object)->SetDelay(5)->OnComplete([&] { ++cDone; });
    // The reference turns false once its tween has ended, which is checked below.
    TweenRef<> ref(ct);
    Step(30);

    // Half a second into a linear run to 10 the value is 5. It stays there and no callback runs,
    // as completion was not asked for.
    EXPECT_EQ(Tweens::Kill("a"), 1);
    EXPECT_NEAR(a, 5, 1e-4f);
    EXPECT_EQ(aDone, 0);
    EXPECT_FALSE(Tweens::IsTweening("a"));

    EXPECT_EQ(Tweens::Complete("b"), 1);
    EXPECT_EQ(b, 10);
    EXPECT_EQ(bDone, 1);
    // The completed tween was killed as well, so the same id matches nothing.
    EXPECT_EQ(Tweens::Complete("b"), 0);

    // Killing with complete, by an object id, before the delay has even run out.
    EXPECT_EQ(Tweens::Kill(object, true), 1);
    EXPECT_EQ(c, 10);
    EXPECT_EQ(cDone, 1);
    EXPECT_FALSE(ref);

    Step(60);
    EXPECT_NEAR(a, 5, 1e-4f);
    // One callback each from b and c, none from a; the extra second of updates has not run any of
    // them again.
    EXPECT_EQ(aDone + bDone + cDone, 2);
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
    EXPECT_FALSE(Tweens::AnyPlaying());
}

TEST_F(TweenTest, ATweenThatLoopsForeverHasNoEndToCompleteTo) {
    int done = 0;
    // A loop count of -1 means forever.
    FloatTo(10, 1)->SetId("spin")->SetLoops(-1)->OnComplete([&] { ++done; });
    Tweens::CreateSequence()->SetId("spin")->SetLoops(-1)->Append(Tweens::To([] { return 0.0f; }, [](float) {}, 1, 1));
    Step(30);
    const float halfway = value;
    EXPECT_NEAR(halfway, 5, 1e-3f);
    // Neither form counts or moves these tweens; with no last loop there is no end value to jump
    // to.
    EXPECT_EQ(Tweens::Complete("spin"), 0);
    EXPECT_EQ(Tweens::Complete("spin", false), 0);
    EXPECT_EQ(value, halfway) << "no jump";
    Step(45);
    // 75 frames are 1.25 s, a quarter of the way through the second loop, so the value is 2.5.
    EXPECT_NEAR(value, 2.5f, 1e-3f) << "it went on into its next loop";
    EXPECT_EQ(Tweens::TotalPlayingTweens(), 2);
    // Killing with complete stops them where they are.
    EXPECT_EQ(Tweens::Kill("spin", true), 2);
    EXPECT_NEAR(value, 2.5f, 1e-3f);
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(Tweens::IsTweening("spin"));
}

TEST_F(TweenTest, KillingFromInsideCallbacksIsSafe) {
    int updates = 0, afterKill = 0;
    // The tween kills itself in its first update, so its callback must not run on the next two
    // steps.
    Tween* self = FloatTo(10, 1);
    self->OnUpdate([&] {
        ++updates;
        self->Kill();
    });
    // A sequence whose first callback kills it: the tween placed after never runs.
    float other = 0;
    // The id is set after the callback is inserted, yet before any update, so the callback finds
    // the sequence when it runs at time 0. Its appended tween must then not start, even within the
    // same update.
    Tweens::CreateSequence()
        ->InsertCallback(0, [] { Tweens::Kill("seq"); })
        ->Append(Tweens::To([&] { return other; }, [&](float v) { other = v; }, 5, 1)->OnUpdate([&] { ++afterKill; }))
        ->SetId("seq");
    // Completing itself from its own update, and making a new tween on the way.
    float third = 0;
    Tween* last = Tweens::To([&] { return third; }, [&](float v) { third = v; }, 1, 1);
    // On its first update there is no tween 7 to kill yet. The tween completes itself, which puts
    // `third` at 1, and then creates a new one while the update pass is still running.
    last->OnUpdate([&] {
        Tweens::Kill(7, true);
        last->Kill(true);
        FloatTo(-1, 1)->SetId(7);
    });

    Step(3);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(afterKill, 0);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(third, 1);
    EXPECT_TRUE(Tweens::IsTweening(7));  // made during the pass, started on the next
    // The three originals are gone, and the one created inside the callback remains.
    EXPECT_EQ(Tweens::TotalActiveTweens(), 1);
}

TEST_F(TweenTest, ADestroyedTargetKillsItsTweensSilently) {
    int calls = 0;
    SceneObject* holder = SceneObject::Create("holder");
    // Covers three ways of depending on an object: a transform tween, a value tween with a target
    // set by hand, and a transform tween inside a sequence.
    Tweens::Move(object->transform(), {5, 0, 0}, 1)->OnUpdate([&] { ++calls; })->OnComplete([&] { ++calls; });
    Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1, 1)->SetTarget(holder)->OnComplete([&] { ++calls; });
    // A sequence holding a move of the object carries on past it.
    Tweens::CreateSequence()->Append(Tweens::Scale(object->transform(), 3, 1))->Append(FloatTo(9, 1));
    // One update starts the tweens, and clearing the count afterwards leaves just the calls made
    // after the destroy.
    Step(1);
    calls = 0;

    Object::DestroyImmediate(object);
    Object::DestroyImmediate(holder);
    EXPECT_EQ(Tweens::KillTarget(holder), 0);  // gone: it matches nothing any more
    // Long enough for the whole 2 s sequence. The value tween aimed at 1 died with its holder, so
    // the 9 comes from the sequence's second tween, which has outlived the scale before it.
    Step(120);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(value, 9);
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
}

TEST_F(TweenTest, KillTargetFindsTheTweensOfAnObject) {
    Tweens::Move(object->transform(), {1, 0, 0}, 1);
    Tweens::Scale(object->transform(), 2, 1);
    Tween* other = FloatTo(1, 1);
    // Killed with completion before any update: both tweens still reach their ends. The value
    // tween has no link to the object and keeps running.
    EXPECT_EQ(Tweens::KillTarget(object, true), 2);
    EXPECT_EQ(object->transform().position(), Vector3(1, 0, 0));
    EXPECT_EQ(object->transform().localScale(), Vector3(2, 2, 2));
    EXPECT_TRUE(other->IsActive());
}

TEST_F(TweenTest, ATransformTargetIsASetApartFromItsSceneObject) {
    // Setting the transform as target replaces the scene object, so target() turns null while
    // transformTarget() answers.
    Tween* move = Tweens::LocalMove(object->transform(), {10, 0, 0}, 1)->SetTarget(object->transform());
    Tween* fade = FloatTo(1, 1)->SetTarget(object);
    EXPECT_EQ(move->target(), nullptr);
    EXPECT_EQ(move->transformTarget(), &object->transform());
    // A plain transform tween is found both ways.
    Tween* grow = Tweens::Scale(object->transform(), 2, 1);
    EXPECT_EQ(grow->target(), object);
    EXPECT_EQ(grow->transformTarget(), &object->transform());
    // Matches the move and the scale. The fade has just the scene object as its target and is
    // passed over.
    EXPECT_EQ(Tweens::CompleteTarget(object->transform()), 2);
    EXPECT_EQ(object->transform().localScale(), Vector3(2, 2, 2));
    move = Tweens::LocalMove(object->transform(), {20, 0, 0}, 1)->SetTarget(object->transform());
    Tweens::Scale(object->transform(), 3, 1);
    // Killing by the scene object leaves the move; killing by the transform leaves the fade.
    EXPECT_EQ(Tweens::KillTarget(object), 2);
    EXPECT_FALSE(fade->IsActive());
    Step(30);
    // The move survived the kill and is half done after 30 frames, so the silent completion finds
    // it alone and jumps to 20.
    EXPECT_EQ(Tweens::CompleteTarget(object->transform(), false), 1);
    EXPECT_EQ(object->transform().localPosition(), Vector3(20, 0, 0));
    // The transform's tweens still die with the scene object.
    Tween* again = Tweens::LocalMove(object->transform(), {0, 0, 0}, 1)->SetTarget(object->transform());
    TweenRef<> ref(again);
    Object::DestroyImmediate(object);
    // The tween never had an update before its object was destroyed, and it must still be removed.
    Step(2);
    EXPECT_FALSE(ref);
}

TEST_F(TweenTest, SnappingRoundsEveryValueToWholeUnits) {
    Tweens::LocalMove(object->transform(), {10, -5, 0}, 1)->SetEase(Ease::Linear)->SetSnapping();
    // A second tween over the same range with snapping off shows that the whole numbers come from
    // snapping, not from the chosen frame times.
    Tween* plain = FloatTo(10, 1)->SetSnapping(false);
    Step(1);
    for (int i = 0; i < 25; ++i) {
        Step(1);
        Vector3 p = object->transform().localPosition();
        EXPECT_EQ(p.x, std::round(p.x));
        EXPECT_EQ(p.y, std::round(p.y));
    }
    // After 26 frames the plain value is about 10 * 26 / 60 = 4.33, which is not whole.
    EXPECT_NE(value, std::round(value));
    EXPECT_TRUE(plain->IsActive());
    Step(60);
    EXPECT_EQ(object->transform().localPosition(), Vector3(10, -5, 0));
}

TEST_F(TweenTest, TheFrameLoopAdvancesTweensOnceAFrameBeforeLateUpdate) {
    // Records the object's x late in each frame, after the tweens should have moved it.
    struct Watch : Component {
        std::vector<float> seen;
        void LateUpdate() override { seen.push_back(sceneObject().transform().position().x); }
    };
    Watch* watch = object->AddComponent<Watch>();
    Tweens::Move(object->transform(), {60, 0, 0}, 1)->SetEase(Ease::Linear);
    // 60 units in 60 frames is one unit a frame. Entry 0 would be 0 if tweens ran after
    // LateUpdate, and 2 if they ran twice a frame.
    mRuntime->Run(61);  // frame 0 has a nominal step; the tween ends on frame 59
    ASSERT_EQ(watch->seen.size(), 61u);
    EXPECT_NEAR(watch->seen[0], 1, 1e-3f);
    EXPECT_NEAR(watch->seen[29], 30, 1e-3f);
    EXPECT_EQ(watch->seen[59], 60);
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
}

// ---------------------------------------------------------------------------------------
// Completing without callbacks

TEST_F(TweenTest, CompletingByIdOrTargetWithoutCallbacksEndsTheTweensSilently) {
    int completed = 0;
    Tweens::To([this] { return value; }, [this](float v) { value = v; }, 4.0f, 2)
        ->SetId("bubble")
        ->OnComplete([&] { ++completed; });
    Tweens::Move(object->transform(), {10, 0, 0}, 2)->OnComplete([&] { ++completed; });
    // A short step starts both tweens and leaves them well before their 2 s ends, so the end
    // values below are due to the completion.
    Tweens::Update(0.1f, 0.1f);
    EXPECT_EQ(Tweens::Complete(TweenId("bubble"), false), 1);
    EXPECT_EQ(Tweens::CompleteTarget(object, false), 1);
    EXPECT_EQ(value, 4.0f);
    EXPECT_EQ(object->transform().position(), Vector3(10, 0, 0));
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0);

    // The same call with its default argument does run the callback, so the silence above comes
    // from the `false`.
    Tweens::Scale(object->transform(), 3.0f, 1)->OnComplete([&] { ++completed; });
    EXPECT_EQ(Tweens::CompleteTarget(object), 1);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, ASilentCompletionAskedInsideTheTweensOwnUpdateStaysSilent) {
    int completed = 0;
    Tween* tween = Tweens::To([this] { return value; }, [this](float v) { value = v; }, 1.0f, 1);
    // The tween looks itself up by id while it is being updated. The silent request has to hold
    // through the rest of that update, or OnComplete would run when the tween ends.
    tween->SetId(7)->OnComplete([&] { ++completed; })->OnUpdate([] { Tweens::Complete(TweenId(7), false); });
    Tweens::Update(0.1f, 0.1f);
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(tween->IsActive());
}
