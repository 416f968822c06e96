// The update step: the bundle and its screen, polling of onDownloadFinished, the bar's
// routines, failures and a second start in one process.
#include <cmath>
#include <fstream>
#include <vector>

#include "GameUpdaterFixture.h"
#include "foundation/shell/GameGlobal.h"
#include "engine/Time.h"
#include "platform/Jux3BundleArchive.h"

namespace {

using testsupport::LogCapture;

// The tests observe the updater in two ways: through the statics of GameUpdater, which are still
// there when the screen is gone, and through Lua globals that Eval reads back as text. Follow adds
// the timing of the bar.
class GameUpdaterTest : public testsupport::GameUpdaterFixture {
protected:
    // The bar's values as they change, with the time of each change, until `done`.
    struct Sample {
        float value;
        double time;
    };
    // Reads the bar before each frame and stores it only when it differs from the last reading.
    // Because last starts at -1, the first sample is the value found on entry, not a change: a bar
    // going from 0.2 to 0.5 in steps of 0.1 gives four samples. A change made in the very frame
    // that makes done true is not stored. Running out of frames is no failure here, so the
    // caller's own checks have to notice it.
    std::vector<Sample> Follow(GameUpdater* updater, const std::function<bool()>& done, int frames = 400) {
        std::vector<Sample> samples;
        // A frame may destroy the screen, which would leave the raw pointer dangling. The Ref
        // yields null then, and sampling stops.
        engine::Ref<GameUpdater> ref(updater);
        float last = -1;
        for (int i = 0; i < frames && !done(); ++i) {
            if (GameUpdater* u = ref.Get(); u && u->BarValue() != last) {
                last = u->BarValue();
                samples.push_back({last, engine::Time::timeAsDouble()});
            }
            runtime->RunFrame();
        }
        return samples;
    }
    static bool Logged(const LogCapture& log, std::string_view part) { return log.Contains(part); }
};

// The label is read after a few frames, which give the script time to run: 'v' joined with the
// platform name makes vAndroid.
TEST_F(GameUpdaterTest, TheBundleGivesTheScreenWithItsFieldsAndTheScriptRuns) {
    GameUpdater* updater = Start("m6aux.SetVerInfo('v' .. m6aux.platform); function onDownloadFinished() end");
    ASSERT_NE(updater, nullptr);
    EXPECT_EQ(updater->sceneObject().name(), "GameUpdater");
    ASSERT_TRUE(updater->m_ProgressBar.Get() && updater->m_VersionLabel.Get() && updater->m_PromptTitle.Get() &&
                updater->m_ProgressText.Get());
    ASSERT_TRUE(updater->m_LOGO_zh.Get() && updater->m_LOGO_us.Get() && updater->m_LOGO_jp.Get());
    // The preload record is used up once the screen exists, while the bundle itself stays loaded
    // as long as the screen lives.
    EXPECT_FALSE(GameUpdater::mUpdateBundleInfo);
    EXPECT_TRUE(GameUpdater::mBundleUpdater.Get());
    RunFrames(3);
    EXPECT_EQ(updater->m_VersionLabel->text(), "vAndroid");
    // Destroying the screen disposes the state and unloads the bundle.
    engine::Object::DestroyImmediate(&updater->sceneObject());
    EXPECT_EQ(GameUpdater::mBindLuaState, nullptr);
    EXPECT_FALSE(GameUpdater::mBundleUpdater.Get());
    EXPECT_FALSE(GameUpdater::mInstance.Get());
}

// Each answer in this table ends the update. The ones that let it go on have tests of their own
// below: a function is called, 0 switches to the game, and a number with integer part 1 runs the
// scripts again.
TEST_F(GameUpdaterTest, OnDownloadFinishedAnswers) {
    struct Case {
        const char* name;
        const char* script;
        const char* report;  // the line that ends the update
    };
    // Reports are matched as substrings, so some of them stop early. 2^32 + 1 is 4294967297, whose
    // report starts with 4; wrapped to 32 bits it would be 1 and count as a retry. The NaN entry
    // leaves the number out, because the printed form of NaN differs between platforms.
    const Case cases[] = {
        {"nil at once", "polls = 0; function onDownloadFinished() polls = polls + 1; return nil end",
         "[GameUpdater]got wrong exit type, nil"},
        {"a text", "function onDownloadFinished() return 'yes' end", "[GameUpdater]got wrong exit type, string"},
        {"2", "function onDownloadFinished() return 2 end", "[GameUpdater] got update error, 2"},
        {"-1.5 (integer part -1)", "function onDownloadFinished() return -1.5 end",
         "[GameUpdater] got update error, -1"},
        {"NaN", "function onDownloadFinished() return 0/0 end", "[GameUpdater] got update error, "},
        {"infinity", "function onDownloadFinished() return 1/0 end", "[GameUpdater] got update error, inf"},
        {"above int32", "function onDownloadFinished() return 2^32 + 1 end", "[GameUpdater] got update error, 4"},
        {"an error", "polls = 0; function onDownloadFinished() polls = polls + 1; error('boom') end",
         "[GameUpdater]got wrong exit type, string"},
        {"no onDownloadFinished", "x = 1", "[GameUpdater]got wrong exit type, nil"},
        {"a bad main chunk", "this is not lua", "can't parse file, "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one process and the updater keeps its state in statics, so each case
        // begins with a reset.
        GameUpdater::Reset();
        GameUpdater::Register();
        LogCapture log;
        GameUpdater* updater = Start(c.script);
        ASSERT_NE(updater, nullptr);
        // Thirty frames leave room for further polls, so a poll count of 1 below means that
        // polling stopped, not that time ran out.
        RunFrames(30);
        EXPECT_TRUE(log.Contains(c.report)) << c.report;
        // The update ended: no switch, no load sequence, the screen stays.
        EXPECT_FALSE(log.Contains("update done"));
        EXPECT_FALSE(GameAppLoad::mInstance);
        EXPECT_TRUE(GameUpdater::mInstance.Get());
        EXPECT_NE(GameUpdater::mBindLuaState, nullptr);
        // These two scripts count their polls in a Lua global. They are picked by name, so a
        // renamed table entry has to be renamed here as well.
        if (std::string(c.name) == "nil at once" || std::string(c.name) == "an error") {
            EXPECT_EQ(Eval("polls"), "1");  // not called again
        }
        if (std::string(c.name) == "an error") {
            EXPECT_TRUE(log.Contains("stack traceback"));
        }
        // Takes down the screen, the Lua state and the bundle before the next case makes its own.
        engine::Object::DestroyImmediate(&updater->sceneObject());
    }
}

// The returned function runs before the next poll: it copies polls while that is still 1, so seen
// is 1 and not 2. The second poll returns nil, which ends the update and leaves polls at 2.
TEST_F(GameUpdaterTest, AReturnedFunctionIsCalledOnceThenPollingGoesOnAtTheNextFixedStep) {
    GameUpdater* updater = Start(R"(
        polls, calls = 0, 0
        function onDownloadFinished()
            polls = polls + 1
            if polls == 1 then return function() calls = calls + 1; seen = polls end end
            return nil
        end)");
    ASSERT_NE(updater, nullptr);
    RunFrames(30);
    EXPECT_EQ(Eval("calls"), "1");
    EXPECT_EQ(Eval("seen"), "1");
    EXPECT_EQ(Eval("polls"), "2");
}

// The integer part of 1.7 is 1, which asks for a retry. The scripts run again in the same Lua
// state, so runs goes from 1 to 2, and the next poll returns 2, an error that ends the update.
TEST_F(GameUpdaterTest, ARetryAfterHalfASecondRunsTheExtraScriptFirst) {
    // Set before Start so that it already takes part in the first run. The main script appends to
    // order without a default value, so it would fail on nil if the extra script had not run
    // before it.
    GameUpdater::extraScript = "extra = (extra or 0) + 1; order = (order or '') .. 'e'";
    GameUpdater::extraScriptOrigin = GameUpdater::ScriptOrigin::AppPackage;
    LogCapture log;
    GameUpdater* updater = Start(R"(
        order = order .. 'm'
        runs = (runs or 0) + 1
        function onDownloadFinished()
            if runs == 1 then retryAt = retryAt or true; return 1.7 end
            return 2
        end)");
    ASSERT_NE(updater, nullptr);
    const double start = engine::Time::timeAsDouble();
    ASSERT_TRUE(RunUntil([&] { return log.Contains("[GameUpdater] got update error, 2"); }, 200));
    // One e and m for the first run, one e and m for the retry.
    EXPECT_EQ(Eval("order"), "emem");
    EXPECT_EQ(Eval("extra"), "2");
    // A lower bound only, since the frames around the wait add to it.
    EXPECT_GE(engine::Time::timeAsDouble() - start, 0.5);
}

TEST_F(GameUpdaterTest, Waiting2GameStepsTheBarToItsHalfThenSwitches) {
    struct Case {
        double percent;
        std::vector<std::string> shown;  // the percentage label, change by change
    };
    for (const Case& c : {Case{0.4, {"20%", "30%", "40%", "50%"}}, Case{1.6, {"80%", "50%"}}, Case{1.0, {"50%"}}}) {
        SCOPED_TRACE(c.percent);
        GameUpdater::Reset();
        GameUpdater::Register();
        GameGlobal::IsAppStarted = true;  // the switch then closes the screen
        LogCapture log;
        GameUpdater* updater =
            Start("function onDownloadFinished() m6aux.FireProgress('go', " + std::to_string(c.percent) + ") return 0 end");
        ASSERT_NE(updater, nullptr);
        engine::Ref<GameUpdater> ref(updater);
        // Waits for the fired progress, so that Follow begins at 0.2 and does not record the empty
        // bar as an extra sample.
        ASSERT_TRUE(RunUntil([&] { return updater->BarValue() > 0; }, 30));
        const std::vector<Sample> samples = Follow(updater, [&] { return !ref.Get(); });
        std::vector<std::string> shown;
        // 23 is the length of the prefix, so what remains is the label text, such as 20%. The
        // capture began before Start and therefore holds the first value too.
        for (const std::string& line : log.Texts(engine::LogType::Log))
            if (line.starts_with("[GameUpdater] progress ")) shown.push_back(line.substr(23));
        EXPECT_EQ(shown, c.shown);
        // Only the 0.4 case has several steps to time. They come about 0.05 s apart, and the
        // tolerance allows for a step landing on a whole frame.
        if (c.shown.size() == 4) {
            ASSERT_EQ(samples.size(), 4u);
            for (std::size_t i = 1; i < samples.size(); ++i)
                EXPECT_NEAR(samples[i].time - samples[i - 1].time, 0.05, 0.02) << i;
        }
        EXPECT_FALSE(ref.Get());  // switched, on the frame after the bar reached its half
        EXPECT_EQ(GameUpdater::mBindLuaState, nullptr);
        EXPECT_FALSE(GameAppLoad::mInstance);  // the game ran already: no load sequence
    }
}

// IsAppStarted is not set here, unlike in the test above, so the switch begins the load sequence
// and the screen stays up to show its progress.
TEST_F(GameUpdaterTest, Waiting2GlueFollowsTheSwitchAndClosesTheScreenAfterIt) {
    GameUpdater* updater = Start("function onDownloadFinished() return 0 end");
    ASSERT_NE(updater, nullptr);
    engine::Ref<GameUpdater> ref(updater);
    LogCapture log;
    // The Lua state is disposed at the switch, so its absence is the sign that the switch has
    // happened.
    ASSERT_TRUE(RunUntil([] { return GameUpdater::mBindLuaState == nullptr; }, 60));
    // The load sequence may be over by now, in which case its log line is the evidence.
    EXPECT_TRUE(GameAppLoad::mInstance || log.Contains("[GameAppLoad] basic init done"));
    EXPECT_NEAR(updater->BarValue(), 0.5f, 1e-4);
    RunFrames(10);
    EXPECT_NEAR(updater->BarValue(), 0.5f, 1e-4);  // no switch yet: the bar waits

    // A stand-in switch at half progress: bar + progress / 2 climbs to 1 in steps of 0.1.
    SceneLoad::m_fLastProgress = 0.5f;
    SceneLoad::SetIsLoading(true);
    // The condition never holds, so all 40 frames run. Half the progress is 0.25: at 0.5, 0.6 and
    // 0.7 the sums are 0.75, 0.85 and 0.95, and the bar steps on; at 0.8 the sum is 1.05 and it
    // stops. The value on entry and three steps make four samples.
    std::vector<Sample> samples = Follow(updater, [] { return false; }, 40);
    ASSERT_EQ(samples.size(), 4u);
    EXPECT_NEAR(samples.back().value, 0.8f, 1e-4);
    // The sum is now 0.8 + 0.5 = 1.3, and the bar neither climbs nor falls back.
    SceneLoad::m_fLastProgress = 1.0f;
    RunFrames(10);
    EXPECT_NEAR(updater->BarValue(), 0.8f, 1e-4);
    SceneLoad::m_fLastProgress = 0.0f;  // a new step of the switch
    samples = Follow(updater, [] { return false; }, 40);
    // With no progress the sum is the bar alone, so it climbs the rest of the way to 1.
    EXPECT_NEAR(samples.back().value, 1.0f, 1e-4);

    SceneLoad::SetIsLoading(false);
    const double end = engine::Time::timeAsDouble();
    ASSERT_TRUE(RunUntil([&] { return !ref.Get(); }, 60));
    EXPECT_NEAR(engine::Time::timeAsDouble() - end, 0.15, 0.04);
    EXPECT_TRUE(log.Contains("the update screen closes"));
}

// Without a bundle, Init leaves mInstance empty and logs the failure in a later frame. Both blocks
// run in one process, and the root made in the first also serves the second.
TEST_F(GameUpdaterTest, Failures) {
    {
        SCOPED_TRACE("no version package: no bundle preloaded");
        LogCapture log;
        EXPECT_FALSE(GameAppVers::LoadConfig());
        GameAppVers::PreloadUpdateBundle();
        MakeRoot(GameChoose::Browse);
        GameUpdater::Init();
        RunFrames(3);
        EXPECT_TRUE(log.Contains("[GameUpdateBundle]load update object failed."));
        EXPECT_FALSE(GameUpdater::mInstance.Get());
    }
    {
        SCOPED_TRACE("no bundle file");
        std::filesystem::remove(Content() / "game_update.bytes");
        LogCapture log;
        // A bundle that does not load is logged by the preload call itself, before any frame runs.
        // The path joins the package and the entry inside it with an exclamation mark.
        GameUpdater::PreloadUpdateBundle();
        EXPECT_TRUE(log.Contains("[GameUpdater]load update bundle failed. " + Content().string() +
                                 "!assets/game_update.bytes"));
        GameUpdater::Init();
        RunFrames(3);
        EXPECT_TRUE(log.Contains("[GameUpdateBundle]load update object failed."));
        EXPECT_FALSE(GameUpdater::mInstance.Get());
    }
}

// A bundle file in the update directory takes precedence over the one in the app package. The out
// parameter tells which was chosen, and it is written in both cases.
TEST_F(GameUpdaterTest, TheUpdateDirectorysBundleWinsAndItsScriptsKeepTheirOrigin) {
    bool inApp = false;
    EXPECT_EQ(GameUpdater::UpdateBundlePath(&inApp), Content().string() + "!assets/game_update.bytes");
    EXPECT_TRUE(inApp);
    // A downloaded bundle with its own scripts.
    std::filesystem::create_directories(UpdateDir());
    const std::string bundle = jux::Jux3BundleArchive::Build({
        {"GameUpdater.tpl", R"({"name": "screen", "components": [{"type": "GameUpdater"}]})"},
        {"ui/updateScript.bytes", "order = (order or '') .. 'm'; function onDownloadFinished() end"},
        {"extraScriptName.txt", "order = (order or '') .. 'e'"},
    });
    // The temporary stream closes at the end of this statement, so the file is complete when the
    // path is looked up again.
    std::ofstream(UpdateDir() / "game_update.bytes", std::ios::binary) << bundle;
    EXPECT_EQ(GameUpdater::UpdateBundlePath(&inApp), (UpdateDir() / "game_update.bytes").string());
    EXPECT_FALSE(inApp);
    // The script passed here must not run, since it would overwrite order with its own text. The
    // result em shows that the bundle's scripts ran instead, the extra one first.
    ASSERT_NE(Start("order = 'from the version package'"), nullptr);
    RunFrames(3);
    EXPECT_EQ(Eval("order"), "em");
    EXPECT_EQ(GameUpdater::scriptOrigin, GameUpdater::ScriptOrigin::UpdateDirectory);
    EXPECT_EQ(GameUpdater::extraScriptOrigin, GameUpdater::ScriptOrigin::UpdateDirectory);
}

// The first start only makes the next one count as the second. The state that the second Init has
// to clear is then set up by hand: a timer hook, an HTTP manager and IsAppStarted.
TEST_F(GameUpdaterTest, ASecondStartResetsTheGameBeforeItWaitsForTheBundle) {
    int timerUnloads = 0;
    GameUpdater* first = Start("function onDownloadFinished() end");
    ASSERT_NE(first, nullptr);
    engine::Object::DestroyImmediate(&first->sceneObject());
    // Set after the first start, so the count covers the second start alone.
    GameUpdater::SetScriptTimersUnloadHook([&] { ++timerUnloads; });
    Plumo::HTTPWrapMgr::Create(GameApp::mInstance.Get());
    GameGlobal::IsAppStarted = true;

    LogCapture log;
    GameUpdater::PreloadUpdateBundle();
    GameUpdater::Init();
    // No frame has run since Init, so these checks show that the reset happens inside the call,
    // while the screen appears only in a later frame.
    EXPECT_EQ(GameUpdater::updaterLoadCount, 2);
    EXPECT_FALSE(GameGlobal::IsAppStarted);
    EXPECT_EQ(timerUnloads, 1);
    EXPECT_FALSE(GameUpdater::mInstance.Get());
    ASSERT_TRUE(RunUntil([] { return GameUpdater::mInstance.Get() != nullptr; }, 20));
    EXPECT_TRUE(log.Contains("[HTTPWrapMgr] destroy"));
}

}  // namespace
