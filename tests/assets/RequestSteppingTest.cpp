// The per-frame stepping of requests: budgets, the engine's refused open, the unload of
// unreferenced assets, material references, the boost and the object value cache.
#include <gtest/gtest.h>

#include "AsyncFixture.h"
#include "engine/AsyncOperation.h"
#include "engine/Material.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "engine/Texture2D.h"
#include "engine/Time.h"

namespace assettest {
namespace {

using State = Plumo::AssetBundleWorker::BundleRequest::State;

// Gives null for an empty handle and for a request of another kind, so a caller must test the
// result before reading a state from it, as CountState does.
Plumo::AssetBundleWorker::BundleRequest* AsBundle(const Plumo::RequestHandle& handle) {
    return dynamic_cast<Plumo::AssetBundleWorker::BundleRequest*>(handle.get());
}

class RequestSteppingTest : public AsyncFixture {
protected:
    void SetUp() override {
        AsyncFixture::SetUp();
        // Set after the base set-up, so that nothing done there can put the flag back. The step
        // counts expected in these tests hold for a started app.
        GameGlobal::IsAppStarted = true;  // the running budgets
    }
    void WriteTextures(int count, const std::string& prefix = "tex/t") {
        // The names run from prefix0 to prefix(count-1). Post builds the same names without the
        // extension, so the two must be given the same prefix to meet.
        for (int i = 0; i < count; ++i) Resource(prefix + std::to_string(i) + ".tex", RawTexture(1, 1));
    }
    std::vector<RequestHandle> Post(int count, const std::string& prefix = "tex/t") {
        std::vector<RequestHandle> requests;
        for (int i = 0; i < count; ++i) requests.push_back(Manager::LoadAsync(prefix + std::to_string(i)));
        return requests;
    }
    // Leaves out finished requests, because a request may still show the state it ended in and
    // would then be counted as if it were loading.
    static int CountState(const std::vector<RequestHandle>& requests, State state) {
        int n = 0;
        // The bool adds 0 or 1. The first AsBundle test guards the second call against a null
        // result.
        for (const RequestHandle& r : requests) n += AsBundle(r) && AsBundle(r)->mIsState == state && !r.IsDone();
        return n;
    }
    static int CountDone(const std::vector<RequestHandle>& requests) {
        int n = 0;
        for (const RequestHandle& r : requests) n += r.IsDone();
        return n;
    }
};

// A resource request costs two steps, one to start and one to finish, so 15 requests need 30. At
// ten steps a frame the frames use 10, 10, 5 and 5: the last five starts cannot finish in the
// frame that made them, which is why there are four frames and not three.
TEST_F(RequestSteppingTest, FifteenResourceRequestsAfterStartTakeTenStepsAFrame) {
    WriteTextures(15);
    Start();
    std::vector<RequestHandle> requests = Post(15);
    Frame();  // the worker's first frame: ten loads start
    EXPECT_EQ(CountState(requests, State::ResourcesLoad), 10);
    // The engine has as many operations as requests were started, which shows that the five
    // waiting requests have not reached it yet.
    EXPECT_EQ(engine::AsyncOperation::PendingCount(), 10u);
    EXPECT_EQ(engine::Application::backgroundLoadingPriority(), engine::ThreadPriority::BelowNormal);
    Frame();  // ten steps finish them
    EXPECT_EQ(CountDone(requests), 10);
    // Finishing counts against the same budget as starting. The ten finishing steps used up the
    // frame, so the other five requests did not move.
    EXPECT_EQ(CountState(requests, State::ResourcesWait), 5);
    Frame();
    EXPECT_EQ(CountState(requests, State::ResourcesLoad), 5);
    Frame();
    EXPECT_EQ(CountDone(requests), 15);
    EXPECT_EQ(Manager::RequestCount(), 0);
}

TEST_F(RequestSteppingTest, ABundleWhoseOpenIsRefusedCompletesInOnePassForTwoSteps) {
    const std::string bundle = jux::Jux3BundleArchive::Build({{"Assets/Data/b.tex", RawTexture(1, 1)}});
    WritePackage("p.jux3", {{"pkg/bundle", bundle, Kind(jux::Jux3FileType::AssetBundle)}});
    WriteTextures(9);
    Start();
    // The bundle is open already: the engine refuses a second open at once.
    const auto& package = *Manager::PackageOf(*Find("pkg/bundle"));
    // The offset is where the stored bundle begins in the package file. Opening it here at that
    // place makes the worker's own open of the same bundle the second one.
    const std::int32_t offset = Plumo::PkgTools::PkgFunctions::getRawFileInfo(package.handle, Find("pkg/bundle")->mFileData);
    ASSERT_GT(offset, 0);
    testsupport::LogCapture log;
    engine::AssetBundle* open = engine::AssetBundle::LoadFromFile(package.fileUri, static_cast<std::uint64_t>(offset));
    ASSERT_NE(open, nullptr);

    // Posted before the textures, so it is stepped first and its cost shows in what is left for
    // them: 10 - 2 = 8 starts, and the ninth texture waits.
    RequestHandle refused = Manager::LoadAsync("pkg/bundle");
    std::vector<RequestHandle> textures = Post(9);
    Frame();
    // A refused open still completes the request. Whoever waits on it must look at the asset,
    // which is null here, and not take being done for success.
    EXPECT_TRUE(refused.IsDone());
    EXPECT_EQ(refused->asset(), nullptr);
    EXPECT_TRUE(Find("pkg/bundle")->failed());
    EXPECT_TRUE(log.Contains("Asset Error : Commit null pkg/bundle"));
    EXPECT_EQ(CountState(textures, State::ResourcesLoad), 8);  // 10 steps: 2 for the bundle, 8 starts
    EXPECT_EQ(CountState(textures, State::ResourcesWait), 1);
    // The failed open must leave no entry in the list of loaded bundles, since there is no bundle
    // that a later step could close.
    EXPECT_TRUE(Manager::mAssetBundlesLoaded().empty());
}

// Follows one unload through posted, begun and done. Posting it does not stop requests that are
// already active; they run to their end first, and requests posted after the begin are accepted
// but held.
TEST_F(RequestSteppingTest, AnUnloadWaitsForActiveRequestsAndWhileItRunsOnlyReadsFinish) {
    WritePackage("p.jux3", {{"pkg/raw", "raw"}});
    WriteTextures(2);
    Start();
    testsupport::LogCapture log;
    RequestHandle first = Manager::LoadAsync("tex/t0");
    Manager::UnloadUnusedAssets();
    EXPECT_TRUE(log.Contains("[PkgBundleMgr]UnloadUnusedAssets post"));
    EXPECT_TRUE(Manager::UnloadUnusedAssetsPosted());
    // The first of these two frames starts the load and the second finishes it, so the unload can
    // begin in the third at the earliest.
    Frame();
    Frame();
    EXPECT_TRUE(first.IsDone());  // stepped: the unload waited for it
    EXPECT_FALSE(log.Contains("UnloadUnusedAssets begin"));
    Frame();  // no active request: the unload begins and nothing else steps
    ASSERT_TRUE(log.Contains("[PkgBundleMgr]UnloadUnusedAssets begin"));
    ASSERT_TRUE(Manager::mUnloadUnusedAssets);

    // One request goes through the engine and the other reads from the package. The unload holds
    // back the first kind, while a finished read may still be delivered.
    RequestHandle resource = Manager::LoadAsync("tex/t1");
    RequestHandle read = Manager::LoadAsync("pkg/raw");
    EXPECT_TRUE(log.Contains("Inner UnloadUnusedAssets LoadAsync tex/t1"));
    ASSERT_TRUE(ReadsQueued(1));
    Worker::Flush(1);  // the read finishes while the unload runs
    EXPECT_TRUE(read.IsDone());
    // Steps the requests directly and not through Frame, because the next Frame is where the
    // unload ends. The request has to be seen standing still while the unload is running.
    Manager::DoUpdateRequests();
    EXPECT_EQ(AsBundle(resource)->mIsState, State::ResourcesWait);

    Frame();  // the unload is done; the bundle request moves again
    EXPECT_TRUE(log.Contains("[PkgBundleMgr]UnloadUnusedAssets done"));
    EXPECT_FALSE(Manager::UnloadUnusedAssetsPosted());
    EXPECT_EQ(AsBundle(resource)->mIsState, State::ResourcesLoad);
    // The first result is still held by its request: the unload could not take it.
    EXPECT_NE(first->asset(), nullptr);
}

// A texture that has just finished loading is at risk until its request has taken it, as nothing
// else refers to it yet. The load and the unload end together here to hit that gap.
TEST_F(RequestSteppingTest, ALoadAndAnEngineUnloadFinishingAtOneFrameBoundaryLeaveTheAsset) {
    WriteTextures(1);
    Start();
    RequestHandle request = Manager::LoadAsync("tex/t0");
    Frame();  // the resource load starts
    ASSERT_EQ(AsBundle(request)->mIsState, State::ResourcesLoad);
    // Called on the engine and not on the manager, so the manager's wait for active requests does
    // not put it off.
    engine::Resources::UnloadUnusedAssets();  // finishes at the same boundary, after the load
    Frame();
    ASSERT_TRUE(request.IsDone());
    EXPECT_NE(request->asset(), nullptr);
    EXPECT_FALSE(Find("tex/t0")->failed());
    // The record must hold the texture as well. A request that kept it alone would leave later
    // loads by name with nothing.
    EXPECT_NE(Manager::GetAsset("tex/t0").object(), nullptr);
}

// The three references share one base material and the same three textures, so they become ready
// together. Without that the limit of two commits a frame would not show.
TEST_F(RequestSteppingTest, AMaterialReferenceCommitsAfterItsTexturesAtMostTwoAFrame) {
    Resource("mats/base.mat", "{}");
    // Makes tex/m0 to tex/m2, the names that the m_Textures lists below refer to. The test does
    // not request them; the references have to bring them in.
    WriteTextures(3, "tex/m");
    for (int i = 0; i < 3; ++i)
        Resource("mats/m" + std::to_string(i) + ".asset",
                 R"({"type": "MaterialRef", "m_Material": "mats/base", "m_Textures": [)"
                 R"({"mKey": "_A", "mValue": "tex/m0"}, {"mKey": "_B", "mValue": "tex/m1"}, {"mKey": "_C", "mValue": "tex/m2"}]})");
    Start();
    std::vector<RequestHandle> refs = Post(3, "mats/m");
    std::size_t mostWaiting = 0;
    // "before" is the count at the last frame that completed something. Counts of 0, 2, 3 pass
    // with differences of 2 and 1, while a jump from 0 to 3 would fail. The bound of ten frames
    // turns a stalled request into a failed check below instead of an endless loop.
    for (int frame = 0, before = 0; frame < 10 && CountDone(refs) < 3; ++frame) {
        Frame();
        // Keeps the highest number seen waiting after a frame. It has to reach 3 for the limit to
        // mean anything: with two or fewer waiting, at most two could commit anyway.
        mostWaiting = std::max(mostWaiting, Manager::AssetRefRequestCount());
        const int now = CountDone(refs);
        if (now == before) continue;
        EXPECT_LE(now - before, 2) << "frame " << frame;
        // Committed only once every texture is in.
        for (const char* texture : {"tex/m0", "tex/m1", "tex/m2"})
            EXPECT_NE(Manager::GetAsset(texture).object(), nullptr) << texture;
        before = now;
    }
    EXPECT_EQ(CountDone(refs), 3);
    EXPECT_EQ(mostWaiting, 3u);
    EXPECT_EQ(Manager::RequestCount(), 0);
    auto* material = dynamic_cast<engine::Material*>(refs[0]->asset());
    ASSERT_NE(material, nullptr);
    for (const char* key : {"_A", "_B", "_C"}) EXPECT_NE(material->GetTexture(key), nullptr) << key;
}

TEST_F(RequestSteppingTest, ATemplateWithoutDependenciesCommitsAtOnceAndOneWithThemWaits) {
    // Stored as a built-in resource, apart from the package, so the dependency needs a load of its
    // own after the template's bundle has been read.
    Resource("tex/dep.tex", RawTexture(1, 1));
    WritePackage("p.jux3",
                 {{"tpl/plain", jux::Jux3BundleArchive::Build({{"Assets/Data/tpl/plain.tpl", R"({"name": "plain"})"}}),
                   jux::Jux3Writer::Kind(jux::Jux3FileType::AssetBundle, 5)},
                  {"tpl/ref",
                   jux::Jux3BundleArchive::Build({{"Assets/Data/tpl/ref.tpl",
                                                   R"({"name": "ref", "components": [{"type": "TemplateRef", "fields": )"
                                                   R"({"m_ObjData": [{"m_FileUrl": "tex/dep", "m_Type": 10}]}}]})"}}),
                   jux::Jux3Writer::Kind(jux::Jux3FileType::AssetBundle, 5)}});
    Start();
    RequestHandle plain = Manager::LoadAsync("tpl/plain");
    RequestHandle withRef = Manager::LoadAsync("tpl/ref");
    Frames(3);  // open, load, done
    ASSERT_TRUE(plain.IsDone());
    EXPECT_NE(dynamic_cast<engine::Template*>(plain->asset()), nullptr);
    // Both templates went through the same three frames. This one has been read as well, but it
    // sits in the list of reference requests until its dependency is in.
    EXPECT_FALSE(withRef.IsDone());
    EXPECT_EQ(Manager::AssetRefRequestCount(), 1u);
    // The test has not asked for tex/dep itself, so a running request for it shows that the
    // template posted it.
    EXPECT_TRUE(Manager::CheckAsyncRequest("tex/dep"));
    ASSERT_TRUE(FramesUntil([&] { return withRef.IsDone(); }));
    EXPECT_NE(dynamic_cast<engine::Template*>(withRef->asset()), nullptr);
    EXPECT_NE(Manager::GetAsset("tex/dep").object(), nullptr);
}

// Each case posts a normal request, lets it run some frames to reach a given state, and then
// boosts it. The boost must finish that same request on the spot, whatever stage it was in.
TEST_F(RequestSteppingTest, ABoostFinishesABundleRequestFromEveryState) {
    const std::string inner = jux::Jux3BundleArchive::Build({{"Assets/Data/pb.tex", RawTexture(1, 1)}});
    WritePackage("p.jux3", {{"pkg/bundle", inner, Kind(jux::Jux3FileType::AssetBundle)}});
    Bundle(Update() / "loose.bytes", {{"Assets/Data/loose/t.tex", RawTexture(1, 1)}});
    Resource("tex/boost.tex", RawTexture(1, 1));
    Start();
    struct Case {
        const char* name;
        int frames;
        State state;
    };
    // The frame count picks the state. With 0 the worker has not touched the request yet, and each
    // further frame moves it one state on: pkg/bundle goes from BundleWait through BundleCreate to
    // BundleLoad. A resource and a loose file have one state less.
    for (const Case& c : {Case{"tex/boost", 0, State::ResourcesWait}, Case{"tex/boost", 1, State::ResourcesLoad},
                          Case{"pkg/bundle", 0, State::BundleWait}, Case{"pkg/bundle", 1, State::BundleCreate},
                          Case{"pkg/bundle", 2, State::BundleLoad}, Case{"loose/t", 0, State::AssetFileWait},
                          Case{"loose/t", 1, State::AssetFileLoad}}) {
        SCOPED_TRACE(c.name + std::string(" after ") + std::to_string(c.frames) + " frames");
        testsupport::LogCapture log;
        RequestHandle request = Manager::LoadAsync(c.name);
        Frames(c.frames);
        ASSERT_EQ(AsBundle(request)->mIsState, c.state);
        RequestHandle boosted = Manager::LoadAsyncBoost(c.name);
        // The boost must join the running request. A second request for the same name would load
        // the asset twice and leave the first one behind in the worker.
        EXPECT_EQ(boosted.get(), request.get());
        EXPECT_TRUE(boosted.IsDone());
        EXPECT_NE(dynamic_cast<engine::Texture2D*>(boosted->asset()), nullptr);
        // The boosted request has to leave the worker's list as well, or the next frame would step
        // a request that is already complete.
        EXPECT_TRUE(worker().bundleRequests().empty());
        EXPECT_EQ(Manager::RequestCount(), 0);
        // A bundle opened on the way must be closed again by the boost, since no later step of the
        // request will do it.
        EXPECT_TRUE(Manager::mAssetBundlesLoaded().empty());
        EXPECT_FALSE(log.Contains("Commit null"));
        Frames(2);  // an engine operation left running does no harm
        // Forget the asset, so that the next case loads it anew.
        request.Release();
        // Both handles hold the same request, and the request holds the asset, so both have to go
        // before the asset is destroyed.
        boosted.Release();
        Manager::DestroyAsset(c.name);
    }
}

TEST_F(RequestSteppingTest, ForcedSyncLoadsWaitingRequestsAtTheirFirstStepAndFreeClearsItWithTheWaitingLists) {
    WriteTextures(1);
    Resource("tex/dep.tex", RawTexture(1, 1));
    WritePackage("p.jux3",
                 {{"tpl/ref",
                   jux::Jux3BundleArchive::Build({{"Assets/Data/tpl/ref.tpl",
                                                   R"({"name": "ref", "components": [{"type": "TemplateRef", "fields": )"
                                                   R"({"m_ObjData": [{"m_FileUrl": "tex/dep", "m_Type": 10}]}}]})"}}),
                   jux::Jux3Writer::Kind(jux::Jux3FileType::AssetBundle, 5)}});
    Start();
    Manager::mForceSync = true;
    RequestHandle forced = Manager::LoadAsync("tex/t0");
    EXPECT_EQ(Manager::mForceSyncCount, 1);
    // One frame is enough here, where the same kind of load takes two without the flag, one to
    // start and one to finish.
    Frame();
    EXPECT_TRUE(forced.IsDone());
    EXPECT_NE(forced->asset(), nullptr);

    // A template waiting for its dependency, and a value-cache entry, when the index is freed.
    RequestHandle waiting = Manager::LoadAsync("tpl/ref");
    // The flag is still set, so the template is read within this one frame. Forcing does not skip
    // the dependency: the template still has to wait for tex/dep.
    Frame();
    ASSERT_EQ(Manager::AssetRefRequestCount(), 1u);
    // Gives the value cache an entry, so that the count of zero after Free proves something.
    Manager::GetValueCache(forced->asset());
    Manager::Free();
    EXPECT_FALSE(Manager::mForceSync);
    EXPECT_EQ(Manager::AssetRefRequestCount(), 0u);
    EXPECT_EQ(Manager::ValueCacheCount(), 0u);
    EXPECT_FALSE(waiting.IsDone());  // dropped with the worker's requests, not completed
}

TEST_F(RequestSteppingTest, AWorkerResetWhileAReferenceRequestWaitsLetsItGo) {
    Resource("tex/dep.tex", RawTexture(1, 1));
    std::vector<Entry> entries;
    // Three templates against a limit of two completions a frame leave exactly one waiting, which
    // is the state the reset has to meet.
    for (int i = 0; i < 3; ++i) {
        const std::string name = "tpl/r" + std::to_string(i);
        entries.push_back({name,
                           jux::Jux3BundleArchive::Build({{"Assets/Data/" + name + ".tpl",
                                                           R"({"name": "r", "components": [{"type": "TemplateRef", )"
                                                           R"("fields": {"m_ObjData": [{"m_FileUrl": "tex/dep", "m_Type": 10}]}}]})"}}),
                           jux::Jux3Writer::Kind(jux::Jux3FileType::AssetBundle, 5)});
    }
    WritePackage("p.jux3", entries);
    Start();
    // The dependency is in before the templates, so each waits with its dependency done.
    RequestHandle dep = Manager::LoadAsync("tex/dep");
    ASSERT_TRUE(FramesUntil([&] { return dep.IsDone(); }));
    std::vector<RequestHandle> templates = Post(3, "tpl/r");
    // Stops at the first frame that completes any template. One frame more would also complete the
    // third and leave nothing for the reset to drop.
    ASSERT_TRUE(FramesUntil([&] { return CountDone(templates) > 0; }));
    EXPECT_EQ(CountDone(templates), 2);  // two completions a frame
    ASSERT_EQ(Manager::AssetRefRequestCount(), 1u);
    // With the test's handles gone, nothing here keeps the waiting request alive, so the reset has
    // to let go of it by itself.
    for (RequestHandle& r : templates) r.Release();

    testsupport::LogCapture log;
    Worker::Reset();
    EXPECT_EQ(Manager::AssetRefRequestCount(), 0u);
    EXPECT_EQ(Manager::RequestCount(), 0);
    // A reference request left in a list by the reset would be stepped in these frames and show up
    // as an error in the log.
    Frames(2);
    // The text after the check is evaluated on failure alone, so front() is not called on an empty
    // list.
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
    // The record of the dropped request loads anew.
    RequestHandle again = Manager::LoadAsync("tpl/r2");
    ASSERT_TRUE(FramesUntil([&] { return again.IsDone(); }));
    EXPECT_NE(dynamic_cast<engine::Template*>(again->asset()), nullptr);
}

TEST_F(RequestSteppingTest, ValueCacheEntriesAgeOutAfter5000FramesWithSweepsAtMostEvery301Frames) {
    Start();
    auto* kept = engine::Assets::Create<engine::Texture2D>(1, 1, engine::TextureFormat::RGBA32, false, false);
    auto* aged = engine::Assets::Create<engine::Texture2D>(1, 1, engine::TextureFormat::RGBA32, false, false);
    kept->SetName("kept");
    // Asking for an object without an entry makes one and takes over the object's name, so the
    // name has to be set before this call.
    Manager::ObjectValueCache* entry = Manager::GetValueCache(kept);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->name, "kept");
    entry->data = std::make_shared<int>(7);
    // The frame of the last use of "aged". Its age is counted from here, as nothing asks for it
    // again.
    const int agedAt = engine::Time::frameCount();
    Manager::GetValueCache(aged);
    // The cache holds its objects.
    engine::Assets::UnloadUnused();
    ASSERT_TRUE(engine::Assets::Contains(aged));

    std::vector<int> sweeps;
    int freedAt = -1;
    // An entry can last 5000 frames plus the 301 to the next sweep, 5301 in all, so 5700 frames
    // see it go with some to spare.
    for (int i = 0; i < 5700; ++i) {
        Frame();
        // Asking every frame keeps this entry young. The pointer must also stay the same through
        // the sweeps, because the test goes on using it.
        EXPECT_EQ(Manager::GetValueCache(kept), entry);
        // Notes each new value of the last sweep's frame, so the list holds every sweep once and
        // the gaps between neighbours can be checked.
        if (sweeps.empty() || sweeps.back() != Manager::objectValueCacheFrame)
            sweeps.push_back(Manager::objectValueCacheFrame);
        if (freedAt < 0 && Manager::ValueCacheCount() == 1) freedAt = engine::Time::frameCount();
    }
    for (std::size_t i = 1; i < sweeps.size(); ++i) EXPECT_GE(sweeps[i] - sweeps[i - 1], 301);
    ASSERT_GE(freedAt, 0);
    EXPECT_GE(freedAt - agedAt, 5000);
    // An entry that comes of age just after a sweep has to wait for the next one, which allows up
    // to 301 frames more.
    EXPECT_LE(freedAt - agedAt, 5000 + 301);
    EXPECT_NE(std::find(sweeps.begin(), sweeps.end(), freedAt), sweeps.end());  // freed by a sweep
    EXPECT_EQ(*std::any_cast<std::shared_ptr<int>>(entry->data), 7);  // the kept entry keeps its value
}

}  // namespace
}  // namespace assettest
