// The scene switch end to end on the virtual clock: the first and a second switch with
// their events, bands and pool clearing, the preload cache, the request limit, forced
// synchronous loading after a switch, and a new switch that stops a running one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/scene/SceneFixture.h"
#include "assets/AssetBundleWorker.h"
#include "assets/TemplatePool_ObjectsPool.h"

namespace assettest {
namespace {

// The switch and its preloads live in static state of SceneLoad, so these helpers need no object
// passed to them. Preloads have to be asked for before Load, which takes over the list gathered so
// far.
class SceneLoadTest : public SceneFixture {
protected:
    // The distinct progress values read once before and once after every frame until the
    // switch has loaded.
    std::vector<float> ProgressUntilLoaded() {
        std::vector<float> seen{SceneLoad::progress()};
        EXPECT_TRUE(FramesUntil([&] {
            const float p = SceneLoad::progress();
            if (std::fabs(p - seen.back()) > 1e-6f) seen.push_back(p);
            // The value is stored before this check, so the final progress of the switch is in the
            // result as well.
            return !SceneLoad::IsLoading();
        }));
        return seen;
    }
    // Package entries in the update directory, each asked for as a preload.
    void Entries(const std::string& prefix, int count) {
        std::vector<Entry> entries;
        for (int i = 0; i < count; ++i) {
            entries.push_back({prefix + std::to_string(i), "data" + std::to_string(i)});
            SceneLoad::Preload(prefix + std::to_string(i));
        }
        // The package is named after the part before the slash: "raw/e" gives raw.jux3 with
        // entries raw/e0, raw/e1 and so on.
        WritePackage(prefix.substr(0, prefix.find('/')) + ".jux3", entries);
    }
    // The tolerance absorbs float rounding yet stays far below the smallest gap between the bands
    // tested, 0.005 from 0.995 to 1.0.
    static bool Near(const std::vector<float>& values, float v) {
        return std::any_of(values.begin(), values.end(), [v](float x) { return std::fabs(x - v) < 1e-4f; });
    }
};

TEST_F(SceneLoadTest, TheFirstSwitchRaisesNoUnloadClearsNoPoolAndGoesStraightToTheConfigurationBand) {
    Scene("a", {"panel"}, {"board"});
    Resource("tpl/pooled.tpl", R"({"name": "pooled"})");
    Entries("raw/e", 1);  // held at the load thread's gate: the asset step waits for it
    StartScenes();
    // Puts a template into the pool before the switch, so that its cache entry can be looked up
    // afterwards.
    ASSERT_NE(TemplateManager::objectsPool->Spawn("tpl/pooled", nullptr), nullptr);
    ReadStandIn::Get().CloseGate();

    SceneLoad::Load("a", false);
    EXPECT_TRUE(SceneLoad::IsLoading());
    // The frame rate cap is lifted while a switch runs; GameApp::mSaveFPS is put back later.
    EXPECT_EQ(engine::Application::targetFrameRate(), -1);
    std::vector<float> seen{SceneLoad::progress()};
    ASSERT_TRUE(FramesUntil([&] {
        seen.push_back(SceneLoad::progress());
        return !SceneLoadInfo::mRequestQueue().empty();
    }));
    Frame();
    seen.push_back(SceneLoad::progress());
    // The asset step starts from 0.03, and two of its three assets are in.
    ASSERT_TRUE(SceneLoad::mLoadInfo);
    EXPECT_EQ(SceneLoad::mLoadInfo->mStepName, "LoadAssetCallback");
    EXPECT_FLOAT_EQ(SceneLoad::mLoadInfo->mPrevProgress, 0.03f);
    // Panel and board are in and raw/e0 is held, so two thirds of the band from 0.03 to 0.9 are
    // done: 0.03 + 0.87 * 2 / 3 = 0.61.
    const float waiting = 0.03f + (0.9f - 0.03f) * 2.0f / 3.0f;
    EXPECT_FLOAT_EQ(seen.back(), waiting);
    for (float p : seen) EXPECT_TRUE(p == 0.0f || std::fabs(p - waiting) < 1e-6f) << p << ": no unload band";
    ReadStandIn::Get().OpenGate();
    ASSERT_TRUE(UntilLoaded());

    EXPECT_EQ(events, (std::vector<std::string>{"SCENE_LOAD_FINISHED a"}));
    EXPECT_FLOAT_EQ(SceneLoad::progress(), 1.0f);
    TemplatePool::Cache* cache = TemplateManager::objectsPool->FindCache("tpl/pooled");
    ASSERT_NE(cache, nullptr);
    EXPECT_TRUE(cache->asset) << "the template pools are cleared only when a scene is ended";
    // The two assets counted here are the templates. The preload is counted in the progress but
    // kept apart, in mCachePreloadAssetsDic.
    EXPECT_TRUE(log->Contains("[LoadAssetCallback] cached assets = 2, all assets = 2"));
    EXPECT_EQ(SceneLoad::mCachePreloadAssetsDic->size(), 1u);
    EXPECT_EQ(Notes("SceneLoad a done : time=").size(), 1u);

    engine::SceneObject* gui = Root("GUI");
    engine::SceneObject* node = Root("GameNode");
    ASSERT_NE(gui, nullptr);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(gui->parent(), nullptr);
    ASSERT_NE(gui->Find("panel/child"), nullptr);
    ASSERT_NE(node->Find("board/child"), nullptr);
    EXPECT_TRUE(SceneLoadInfo::mCacheDic().empty());
    EXPECT_TRUE(SceneLoadInfo::mRequestQueue().empty());
    // Preloaded assets stay in this static dictionary after the switch until they are fetched or
    // cleared, so the test drops its own.
    SceneLoad::mCachePreloadAssetsDic.reset();
}

TEST_F(SceneLoadTest, ASecondSwitchUnloadsWithTheNewIdBeforeTheOldRootsGoAndRunsEveryBand) {
    Scene("a", {"panel"}, {"board"});
    Scene("b", {"menu"}, {"field", "stars"});
    Resource("tpl/pooled.tpl", R"({"name": "pooled"})");
    StartScenes();
    SceneLoad::Load("a", false);
    // Waits for the forced-sync tail as well, so that nothing of the first switch runs on into the
    // second.
    ASSERT_TRUE(UntilSettled());
    // A Ref tests false once its object is destroyed, which lets the checks below tell when the
    // old root goes.
    engine::Ref<engine::SceneObject> oldGui = Root("GUI");
    ASSERT_TRUE(oldGui);
    ASSERT_NE(TemplateManager::objectsPool->Spawn("tpl/pooled", nullptr), nullptr);
    events.clear();
    // Both flags start at the value that fails, so a handler that is not called cannot pass the
    // checks.
    bool oldRootAtUnload = false;
    bool loadingAtFinish = true;
    onEvent = [&](std::string_view name) {
        if (name == "SCENE_UNLOAD") oldRootAtUnload = static_cast<bool>(oldGui);
        if (name == "SCENE_LOAD_FINISHED") loadingAtFinish = SceneLoad::IsLoading();
    };
    log->Clear();
    // The load counter runs on across switches, so only its growth is compared: menu, field and
    // stars make three. A fourth load would mean that the unload step had dropped a cached
    // template before the build.
    const std::int32_t loadsBefore = Manager::mLoadCount;

    SceneLoad::Load("b", false);
    const std::vector<float> seen = ProgressUntilLoaded();

    EXPECT_EQ(events, (std::vector<std::string>{"SCENE_UNLOAD b", "SCENE_LOAD_FINISHED b"}));
    EXPECT_TRUE(oldRootAtUnload);
    EXPECT_FALSE(loadingAtFinish);
    EXPECT_FALSE(oldGui) << "the old scene's roots are destroyed";
    for (float band : {0.01f, 0.03f, 0.9f, 0.935f, 0.952f, 0.974f, 0.995f, 1.0f})
        EXPECT_TRUE(Near(seen, band)) << band;
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // The pools were cleared and unused assets unloaded before the build, yet the cached
    // templates were still there to build from.
    TemplatePool::Cache* cache = TemplateManager::objectsPool->FindCache("tpl/pooled");
    // Clearing the pools may remove the entry or just empty it; either way the asset must be gone.
    EXPECT_TRUE(cache == nullptr || !cache->asset);
    EXPECT_EQ(Manager::mLoadCount - loadsBefore, 3) << "each template loaded once: the pre-unload took none";
    ASSERT_NE(Root("GUI"), nullptr);
    EXPECT_NE(Root("GUI")->Find("menu/child"), nullptr);
    ASSERT_NE(Root("GameNode"), nullptr);
    EXPECT_EQ(Root("GameNode")->childCount(), 2);
    EXPECT_NE(Root("GameNode")->Find("stars/child"), nullptr);
}

TEST_F(SceneLoadTest, AFileWithOnlyGuiBuildsTheSceneTemplatesOfTheFileBefore) {
    Scene("a", {"panel"}, {"board"});
    // The list kept from "a" holds bare names, while a template's path is built with the id of the
    // scene being loaded. So "board" needs a template in b's folder too, although b's file does
    // not list it.
    Scene("b", R"({"GUI": {"files": ["menu"]}})", {"menu"}, {"board"});
    StartScenes();
    SceneLoad::Load("a", false);
    ASSERT_TRUE(UntilSettled());
    SceneLoad::Load("b", false);
    ASSERT_TRUE(UntilLoaded());
    ASSERT_NE(Root("GameNode"), nullptr);
    EXPECT_NE(Root("GameNode")->Find("board"), nullptr);
    EXPECT_NE(Root("GUI")->Find("menu"), nullptr);
}

TEST_F(SceneLoadTest, AMissingTemplateIsReportedAndSkipped) {
    // The file lists two templates but only "panel" is registered, so the load of "gone" fails
    // while the switch goes on to its end.
    Scene("a", R"({"GUI": {"files": ["panel", "gone"]}})", {"panel"}, {});
    StartScenes();
    SceneLoad::Load("a", false);
    ASSERT_TRUE(UntilLoaded());
    EXPECT_TRUE(log->Contains("SceneLoad ScenesList/a : failed load async asset ScenesList/a/gui/gone "));
    ASSERT_NE(Root("GUI"), nullptr);
    EXPECT_EQ(Root("GUI")->childCount(), 1);
    EXPECT_EQ(Root("GameNode"), nullptr) << "no scene templates, no GameNode root";
}

TEST_F(SceneLoadTest, APreloadIsServedOnceThenLoadedAndTheRestIsReportedByPreloadClear) {
    Scene("a", {"panel"}, {});
    Resource("extra/one.txt", "1");
    Resource("extra/two.txt", "2");
    StartScenes();
    SceneLoad::Preload("extra/one");
    SceneLoad::Preload("extra/two");
    SceneLoad::Preload("extra/one");
    // Three calls but two entries: a name asked for twice is listed once.
    ASSERT_EQ(SceneLoad::mPreloadAssetsList->size(), 2u);
    SceneLoad::Load("a", false);
    ASSERT_TRUE(UntilLoaded());
    EXPECT_FALSE(SceneLoad::mPreloadAssetsList);
    EXPECT_TRUE(log->Contains("[LoadAssetCallback] cached assets = 1, all assets = 1"));
    ASSERT_TRUE(SceneLoad::mCachePreloadAssetsDic);
    ASSERT_EQ(SceneLoad::mCachePreloadAssetsDic->size(), 2u);

    EXPECT_TRUE(SceneLoad::GetPreloadAsset("extra/one", ".txt"));
    // Fetching a preload takes it out of the dictionary. The next call therefore loads the asset
    // anew and does not put it back, which is why PreloadClear reports extra/two alone.
    EXPECT_EQ(SceneLoad::mCachePreloadAssetsDic->count("extra/one"), 0u);
    EXPECT_TRUE(SceneLoad::GetPreloadAsset("extra/one")) << "a second call loads it synchronously";
    SceneLoad::PreloadClear();
    EXPECT_EQ(Notes("Preload not hit"), (std::vector<std::string>{"Preload not hit : extra/two"}));
    EXPECT_FALSE(SceneLoad::mCachePreloadAssetsDic);
}

// 100 package entries as preloads; the load threads are held, so requests stay in flight.
using SceneRequestLimitTest = SceneLoadTest;

TEST_F(SceneRequestLimitTest, NeverMoreThanFortyRequestsAreInFlight) {
    Scene("a", {"panel"}, {});
    Entries("raw/e", 100);
    StartScenes();
    ReadStandIn::Get().CloseGate();
    SceneLoad::Load("a", false);
    std::size_t most = 0;
    // With the gate closed no package request can finish, so the queue fills up to the limit and
    // stays there. It is sampled after each frame.
    for (int i = 0; i < 30; ++i) {
        Frame();
        most = std::max(most, SceneLoadInfo::mRequestQueue().size());
    }
    EXPECT_EQ(most, 40u);
    ReadStandIn::Get().OpenGate();
    // The load threads run in real time while the clock is virtual, so the loop yields to let them
    // work. The bound of 2000 frames turns a hang into a failed check.
    for (int i = 0; i < 2000 && SceneLoad::IsLoading(); ++i) {
        Frame();
        most = std::max(most, SceneLoadInfo::mRequestQueue().size());
        std::this_thread::yield();
    }
    EXPECT_FALSE(SceneLoad::IsLoading());
    EXPECT_EQ(most, 40u);
    ASSERT_TRUE(SceneLoad::mCachePreloadAssetsDic);
    EXPECT_EQ(SceneLoad::mCachePreloadAssetsDic->size(), 100u);
    SceneLoad::mCachePreloadAssetsDic.reset();
}

TEST_F(SceneRequestLimitTest, ALoadDuringASwitchReleasesItsRequestsAndTheNewSwitchTakesNone) {
    Scene("a", {"panel"}, {});
    Scene("b", {"menu"}, {});
    Entries("raw/e", 10);
    StartScenes();
    ReadStandIn::Get().CloseGate();
    SceneLoad::Load("a", false);
    // All ten entries are below the limit of forty, so the whole list is in flight when the switch
    // is stopped.
    ASSERT_TRUE(FramesUntil([] { return SceneLoadInfo::mRequestQueue().size() == 10; }));
    ASSERT_TRUE(ReadStandIn::Get().WaitBlocked(1));
    // Set by hand to stand for the tail of an earlier switch; Load must clear it before the new
    // switch begins.
    Manager::mForceSync = true;

    SceneLoad::Load("b", false);
    EXPECT_TRUE(SceneLoad::IsLoading());
    EXPECT_FALSE(Manager::mForceSync);
    EXPECT_TRUE(SceneLoadInfo::mRequestQueue().empty()) << "the stopped switch's requests are released";
    EXPECT_TRUE(SceneLoadInfo::mCacheDic().empty());
    ReadStandIn::Get().OpenGate();
    ASSERT_TRUE(UntilLoaded());
    EXPECT_FALSE(SceneLoad::mCachePreloadAssetsDic) << "b had no preloads of its own";
    EXPECT_TRUE(log->Contains("[LoadAssetCallback] cached assets = 1, all assets = 1"));
    EXPECT_FALSE(log->Contains("failed load async asset"));
    // The stopped switch raises no SCENE_LOAD_FINISHED for "a".
    EXPECT_EQ(events, (std::vector<std::string>{"SCENE_UNLOAD b", "SCENE_LOAD_FINISHED b"}))
        << "a's half-built scene is ended by b's unload step";
    // Releasing a request does not end a read that is already under way, so the manager's count
    // reaches zero only some frames after the gate opens.
    ASSERT_TRUE(FramesUntil([] { return Manager::RequestCount() == 0; }));
}

TEST_F(SceneLoadTest, ForcedSyncEndsAfterACalmWindowOrAtFiveSeconds) {
    Scene("a", {"panel"}, {});
    StartScenes();
    // A value other than the 60 of the run, so that a restored frame rate can be told from one
    // that was left alone.
    GameApp::mSaveFPS = 30;
    SceneLoad::Load("a", false);
    ASSERT_TRUE(UntilLoaded());
    EXPECT_TRUE(Manager::mForceSync);
    Frames(5);
    EXPECT_FALSE(Manager::mForceSync) << "no loads in the first window";
    EXPECT_EQ(Notes("[SceneLoad] done force sync").size(), 1u);
    EXPECT_EQ(engine::Application::targetFrameRate(), 30);

    // Busy loading: six or more loads in every window.
    SceneLoad::Load("a", false);
    ASSERT_TRUE(UntilLoaded());
    const std::int32_t start = GameApp::GetTickCount();
    int frames = 0;
    while (Manager::mForceSync && frames < 1000) {
        // Written before each frame, so whichever frame closes a window finds it busy and only the
        // time limit can end the forced sync.
        Manager::mForceSyncCount = 6;
        Frame();
        ++frames;
    }
    const std::int32_t took = GameApp::GetTickCount() - start;
    EXPECT_FALSE(Manager::mForceSync);
    EXPECT_GE(took, 5000);
    // At 60 frames a second six frames take 100 ms, and 1 ms is added for rounding: the end must
    // fall from 5000 to 5100 ms. The limit is checked at the end of a window, so it can be passed
    // by a few frames.
    EXPECT_LT(took, 5000 + 6 * 1000 / 60 + 1);
    // A window is five frames long, and forced sync ends on a window's last frame.
    EXPECT_EQ(frames % 5, 0);
    EXPECT_EQ(engine::Application::targetFrameRate(), 30);
}

TEST_F(SceneLoadTest, BlackFillFadesOutBeforeAndInAfterTheSwitchAndUnloadRoutineEndsTheScene) {
    Scene("a", {"panel"}, {"board"});
    StartScenes();
    std::vector<std::string> fades;
    std::function<void()> pending;
    SceneLoad::SetFadeHook([&](float a0, float a1, float duration, float delay, std::function<void()> done) {
        fades.push_back(std::to_string(a0) + ">" + std::to_string(a1) + " " + std::to_string(duration) + " " +
                        std::to_string(delay));
        // The hook keeps the completion callback instead of calling it, so the test decides when a
        // fade ends.
        pending = std::move(done);
    });
    SceneLoad::Load("a", false);
    ASSERT_TRUE(UntilSettled());
    EXPECT_TRUE(fades.empty()) << "no fade without blackFill";

    SceneLoad::Load("a", true);
    ASSERT_EQ(fades.size(), 1u);
    // The numbers are start and end alpha, duration and delay; std::to_string prints six decimals.
    EXPECT_EQ(fades[0], "0.000000>1.000000 0.300000 0.000000");
    // 20 frames are about 0.33 s: longer than the 0.3 s fade, shorter than the 0.5 s wait. The
    // switch is thus seen to hold for the wait, not for the length of the fade.
    Frames(20);  // the 0.5 s wait is not over: nothing happens before it
    EXPECT_EQ(events, (std::vector<std::string>{"SCENE_LOAD_FINISHED a"}));
    // The build is done, but the fade back waits for the first fade's end.
    ASSERT_TRUE(FramesUntil([] { return SceneLoad::mLoadInfo && SceneLoad::mLoadInfo->mStepName == "BuildSceneCallback" &&
                                        !SceneLoad::mLoadInfo->mStepRoutine.Valid(); }));
    Frames(3);
    EXPECT_EQ(fades.size(), 1u);
    EXPECT_TRUE(SceneLoad::IsLoading());
    // Reports the first fade as ended, which lets the switch ask for the fade back. The second
    // callback is not called, so the switch does not depend on it.
    pending();
    ASSERT_TRUE(UntilLoaded());
    ASSERT_EQ(fades.size(), 2u);
    EXPECT_EQ(fades[1], "1.000000>0.000000 1.000000 0.200000");

    engine::Ref<engine::SceneObject> gui = Root("GUI");
    ASSERT_TRUE(gui);
    mRoot->StartRoutine(SceneLoad::UnloadRoutine(), "unload");
    // The scene is let go within the start call, but its root objects are destroyed by the end of
    // the next frame.
    EXPECT_FALSE(SceneLoad::mScene0);
    Frame();
    EXPECT_FALSE(gui);
}

TEST_F(SceneLoadTest, AFailingStepEndsThatStepOnlyAndTheSwitchGoesOn) {
    Scene("a", {"panel"}, {"board"});
    Scene("b", {"menu"}, {});
    StartScenes();
    SceneLoad::Load("a", false);
    ASSERT_TRUE(UntilSettled());
    // Replaces the fixture's sink, so `events` is no longer filled and the checks rely on the log
    // and the built roots.
    UiEvents::SetSink([](std::string_view name, UiEvents::Args) {
        if (name == "SCENE_UNLOAD") throw std::runtime_error("handler failed");
    });
    SceneLoad::Load("b", false);
    // The exception costs the rest of the unload step alone; the later steps still load and build
    // "b".
    ASSERT_TRUE(UntilLoaded());
    ASSERT_EQ(log->Errors().size(), 1u);
    EXPECT_NE(log->Errors()[0].find("SceneLoad step UnloadCallback"), std::string::npos) << log->Errors()[0];
    EXPECT_NE(log->Errors()[0].find("handler failed"), std::string::npos);
    EXPECT_EQ(Notes("SceneLoad b done").size(), 1u);
    ASSERT_NE(Root("GUI"), nullptr);
    EXPECT_NE(Root("GUI")->Find("menu"), nullptr);
}

TEST_F(SceneLoadTest, ALoadThatCannotStartChangesNothing) {
    // Without the root component.
    Scene("a", {"panel"}, {});
    // Start and not StartScenes: the index and the worker are there, but no GameApp to run the
    // switch on.
    Start();
    SceneLoad::Load("a", false);
    EXPECT_FALSE(SceneLoad::IsLoading());
    EXPECT_TRUE(log->Contains("SceneLoad a : no root component, the scene is not loaded"));
    // A missing scene list file, and one that stops a running switch.
    mRoot = engine::SceneObject::Create("root")->AddComponent<GameApp>(GameChoose::Browse);
    SceneLoad::Load("nothing", false);
    EXPECT_FALSE(SceneLoad::IsLoading());
    SceneLoad::Load("a", false);
    EXPECT_TRUE(SceneLoad::IsLoading());
    // The running switch is stopped before the new list file turns out to be absent, so no switch
    // is left and the frame rate has to be restored on this path too.
    SceneLoad::Load("nothing", false);
    EXPECT_FALSE(SceneLoad::IsLoading()) << "the stopped switch counts as ended";
    EXPECT_EQ(engine::Application::targetFrameRate(), GameApp::mSaveFPS);
    // Ten more frames show that the stopped switch does not resume and raise an event late.
    Frames(10);
    EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace assettest
