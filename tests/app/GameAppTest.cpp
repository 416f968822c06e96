/*
 * Checks the root component from creation to destruction: the start-up path of each mode, its work
 * per frame and per fixed step, and what it releases at the end. Hooks record the start-up steps
 * instead of doing them. They must be set before the root is made, because Updater mode calls one
 * during creation. The hooks, the event sink, the input source and the global flags are static, so
 * tests that loop over cases begin each with a new runtime and reset what the case before left
 * behind.
 */
#include "app/GameApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/GameAppFixture.h"
#include "app/GoogleAdMobMgr.h"
#include "engine/Random.h"
#include "engine/RoutineScheduler.h"
#include "engine/Screen.h"
#include "foundation/kv_gameware.h"

namespace {

using engine::InputEvent;
using engine::KeyCode;

class GameAppTest : public testsupport::GameAppFixture {
protected:
    // Records every run of a start-up step, by name.
    void RecordSteps(bool loadConfigResult = true) {
        // Only LoadConfig takes its answer from the parameter, since that answer decides whether
        // the load follows; the other steps answer true.
        for (GameAppStep step : {GameAppStep::LoadConfig, GameAppStep::PreloadUpdateBundle, GameAppStep::StartUpdate,
                                 GameAppStep::StartLoad}) {
            // The hook holds `this` in static storage, so it must not outlive the test; the
            // fixture's TearDown resets the hooks while the object still exists.
            GameAppHooks::Set(step, [this, step, loadConfigResult] {
                calls.emplace_back(GameAppStepName(step));
                return step == GameAppStep::LoadConfig ? loadConfigResult : true;
            });
        }
    }
    // Step names in the order they ran, added up over a whole test unless the test clears them.
    std::vector<std::string> calls;
};

// Key events from a list.
class KeySource : public engine::InputSource {
public:
    explicit KeySource(std::vector<InputEvent> events) : mEvents(std::move(events)) {}
    // Both ends of the frame range count. Matches are appended in list order and nothing is used
    // up, so asking for the same range again gives the same events.
    void EventsFor(int first, int last, std::vector<InputEvent>& out) override {
        for (const InputEvent& e : mEvents)
            if (e.frame >= first && e.frame <= last) out.push_back(e);
    }

private:
    std::vector<InputEvent> mEvents;
};

InputEvent Key(int frame, KeyCode key, InputEvent::Action action) {
    InputEvent e;
    e.frame = frame;
    e.kind = InputEvent::Kind::Key;
    e.key = key;
    e.action = action;
    return e;
}

// Counts fixed steps while the game has started; made before the root, so it counts each
// step before the root sees it.
class StartedStepCounter : public engine::Component {
public:
    int steps = 0;

protected:
    void FixedUpdate() override {
        // The count goes up before the root's own step, so a sweep during the root's 30th started
        // step reads 30 here and not 29.
        if (GameGlobal::IsAppStarted) ++steps;
    }
};

// The event is raised on each frame the key is held, not once per press. Down on frame 3 and up on
// frame 8 covers frames 3 to 7, which gives 5; the twelve frames run past the release to show that
// it stops.
TEST_F(GameAppTest, AQuitKeyHeldRaisesTheQuitEventOnEveryFrame) {
    struct Case {
        engine::RuntimePlatform platform;
        KeyCode key;
        int expected;
    };
    // The last two rows are the counterexamples: another key on a platform that reacts, and Escape
    // on one that does not.
    const Case cases[] = {
        {engine::RuntimePlatform::LinuxPlayer, KeyCode::Escape, 5},
        {engine::RuntimePlatform::Android, KeyCode::Home, 5},
        {engine::RuntimePlatform::OSXEditor, KeyCode::Menu, 5},
        {engine::RuntimePlatform::LinuxPlayer, KeyCode::A, 0},
        {engine::RuntimePlatform::WindowsPlayer, KeyCode::Escape, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::KeyCodeName(c.key));
        StartRuntime({});
        engine::Application::SetPlatform(c.platform);
        int raised = 0;
        UiEvents::SetSink([&](std::string_view name, UiEvents::Args args) {
            EXPECT_TRUE(args.empty());
            if (name == "ZANDOR_GAMEQUIT") ++raised;
        });
        engine::Input::SetSource(std::make_unique<KeySource>(std::vector<InputEvent>{
            Key(3, c.key, InputEvent::Action::Down), Key(8, c.key, InputEvent::Action::Up)}));
        MakeRoot();
        RunFrames(12);
        EXPECT_EQ(raised, c.expected);
        // Removes this case's key source, so the next case starts with no keys held.
        engine::Input::Reset();
    }
}

TEST_F(GameAppTest, TheUiSweepRunsOnEveryThirtiethFixedStepAfterStart) {
    auto* counter = engine::SceneObject::Create("counter")->AddComponent<StartedStepCounter>();
    MakeRoot();
    std::vector<int> sweeps;
    GameAppHooks::Set(GameAppStep::UiSweep, [&] {
        sweeps.push_back(counter->steps);
        return true;
    });
    RunFrames(100);  // not started: these steps do not count
    EXPECT_TRUE(sweeps.empty());

    GameGlobal::IsAppStarted = true;
    // Waits on the step count and not on frames, because a frame need not hold exactly one fixed
    // step. For the same reason the conditions use >= and not equality.
    ASSERT_TRUE(RunUntil([&] { return counter->steps >= 20; }));
    GameGlobal::IsAppStarted = false;  // the count waits, keeping its value
    RunFrames(50);
    EXPECT_TRUE(sweeps.empty());
    GameGlobal::IsAppStarted = true;
    ASSERT_TRUE(RunUntil([&] { return counter->steps >= 95; }));
    // The pause came at about step 20. Had it cleared the root's count, the first sweep would fall
    // near 50 and not at 30. Stopping near 95 stays short of the next sweep, at 120.
    EXPECT_EQ(sweeps, (std::vector<int>{30, 60, 90}));
}

TEST_F(GameAppTest, TheStartModeChoosesTheStartUpPath) {
    struct Case {
        GameChoose mode;
        bool versionPackageRead;
        std::vector<std::string> atCreation;
        std::vector<std::string> afterFrames;
    };
    // The second list holds everything since creation, so Updater's first step appears in both.
    // The second row shows the load depending on the version step: when LoadConfig answers false,
    // StartLoad is not called.
    const Case cases[] = {
        {GameChoose::Develop, true, {}, {"GameAppVers.LoadConfig", "GameAppLoad.StartLoad"}},
        {GameChoose::Develop, false, {}, {"GameAppVers.LoadConfig"}},
        {GameChoose::Updater, true, {"GameAppVers.PreloadUpdateBundle"}, {"GameAppVers.PreloadUpdateBundle", "GameAppVers.StartUpdate"}},
        {GameChoose::Browse, true, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(GameChooseName(c.mode)) + (c.versionPackageRead ? "" : " without package"));
        StartRuntime({});
        GameAppHooks::Reset();
        calls.clear();
        RecordSteps(c.versionPackageRead);
        MakeRoot(c.mode);
        // Checked before any frame runs, to tell what the root does while being created from what
        // it leaves to its first frames.
        EXPECT_EQ(calls, c.atCreation);
        RunFrames(5);
        EXPECT_EQ(calls, c.afterFrames);
    }
}

TEST_F(GameAppTest, BrowseModeDoesOnlyTheRootsOwnSetUp) {
    // The steps are recorded although none is expected; without the hooks, the empty list below
    // would show nothing.
    RecordSteps();
    testsupport::LogCapture log;
    GameApp* app = MakeRoot(GameChoose::Browse);
    EXPECT_EQ(GameApp::mInstance.Get(), app);
    EXPECT_EQ(GameApp::GetSceneObject(), &app->sceneObject());
    RunFrames(10);

    engine::SceneObject& root = app->sceneObject();
    // The three are the root component itself and the two looked up below, which it adds to its
    // own object.
    ASSERT_EQ(root.componentCount(), 3);
    EXPECT_NE(root.GetComponent<LowMemoryManager>(), nullptr);
    EXPECT_NE(root.GetComponent<GM_TOOL::TcpClient>(), nullptr);
    EXPECT_EQ(root.childCount(), 0);
    EXPECT_EQ(runtime->scene().rootCount(), 1);
    EXPECT_EQ(runtime->routines().runningCount(), 1u);  // the HTTP queue's routine
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(log.Contains("GameApp Awake"));
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    EXPECT_EQ(engine::Application::backgroundLoadingPriority(), engine::ThreadPriority::High);
    EXPECT_EQ(kv_gameware::dataPath, engine::Application::dataPath().string());
}

// The draw is taken straight after creation with no frame run, so both inputs of the seed are
// fixed: the tick count is the same in each new runtime and only the chosen seed differs.
TEST_F(GameAppTest, TheRootSeedsTheGeneratorWithTheTickCountAndTheRunsSeed) {
    std::vector<int> draws;
    for (int seed : {0, 0, 7}) {
        engine::RuntimeOptions options;
        options.seed = seed;
        StartRuntime(options);
        MakeRoot(GameChoose::Browse);
        // The wide range makes it very unlikely that two different seeds give the same draw by
        // chance.
        draws.push_back(engine::Random::Range(0, 1 << 30));
    }
    EXPECT_EQ(draws[0], draws[1]);  // same tick count, same seed: the same run
    EXPECT_NE(draws[0], draws[2]);  // a chosen seed still changes the run
}

// With the engine not playing, creation stores the instance and stops there: the object keeps its
// single component, no debug link is made and Develop mode starts nothing.
TEST_F(GameAppTest, AStoppedEngineOnlyRecordsTheRoot) {
    engine::Application::SetIsPlaying(false);
    GameApp* app = MakeRoot(GameChoose::Develop);
    EXPECT_EQ(GameApp::mInstance.Get(), app);
    EXPECT_EQ(app->sceneObject().componentCount(), 1);
    EXPECT_FALSE(GM_TOOL::TcpClient::instance);
    // Set back before TearDown ends the runtime, so the run closes as a playing one.
    engine::Application::SetIsPlaying(true);
}

// Quitting and being destroyed both lead to the release of the queue. The first half goes through
// both and the second only through destruction, and each must log the release exactly once.
TEST_F(GameAppTest, QuitAndDestroyReleaseTheHttpQueueOnce) {
    {
        testsupport::LogCapture log;
        MakeRoot();
        RunFrames(3);
        runtime->Quit();  // quit, then the scene goes
        EXPECT_TRUE(GameGlobal::IsAppExit);
        EXPECT_TRUE(platform::AnalyticsClient::Current().disposed());
        EXPECT_EQ(std::count_if(log.Lines().begin(), log.Lines().end(),
                                [](const auto& l) { return l.text == "[HTTPWrapMgr] destroy..."; }),
                  1);
    }
    // The first half left the exit flag set; without this reset the check that destruction alone
    // is no exit would fail.
    GameGlobal::Reset();
    StartRuntime({});
    {
        testsupport::LogCapture log;
        GameApp* app = MakeRoot();
        RunFrames(3);
        engine::Object::Destroy(&app->sceneObject());  // gone without a quit
        // The destroyed object is gone only once a frame has run, so the checks wait for one.
        RunFrames(1);
        EXPECT_FALSE(GameGlobal::IsAppExit);
        EXPECT_EQ(std::count_if(log.Lines().begin(), log.Lines().end(),
                                [](const auto& l) { return l.text == "[HTTPWrapMgr] destroy..."; }),
                  1);
        EXPECT_FALSE(GameApp::GetSceneObject());
    }
}

TEST_F(GameAppTest, PlatformAndQualitySetUp) {
    MakeRoot();
    GameApp::PreIAPDoInit();
    engine::SceneObject* root = GameApp::GetSceneObject();
    // The children are read by index, so this pins the order in which they are created as well as
    // their names.
    ASSERT_EQ(root->childCount(), 4);
    EXPECT_EQ(root->GetChild(0)->name(), "iap_apple");
    EXPECT_EQ(root->GetChild(1)->name(), "GoogleGDPRMgr");
    EXPECT_EQ(root->GetChild(2)->name(), "GoogleFirebaseMgr");
    EXPECT_EQ(root->GetChild(3)->name(), "GoogleAdMobMgr");

    // The frame rate set-up reads this value, so it must be set before the call; 30 differs from
    // the 60 that the root sets by itself.
    GameGlobal::FPS = 30;
    GameApp::PreQualityDoInit();
    EXPECT_EQ(engine::QualitySettings::vSyncCount(), 1);
    EXPECT_EQ(engine::Application::targetFrameRate(), 30);
    EXPECT_TRUE(engine::Application::runInBackground());
    EXPECT_EQ(engine::Screen::sleepTimeout(), engine::SleepTimeout::NeverSleep);

    GameApp::SetFPS(45);
    EXPECT_EQ(GameApp::GetFPS(), 45);
    EXPECT_EQ(GameApp::mSaveFPS, 45);
    // Replaces the saved 45 with 30, the value given to GameGlobal::FPS above, which SetFPS did
    // not change.
    GameApp::LoadFPS();
    EXPECT_EQ(GameApp::mSaveFPS, 30);
}

}  // namespace
