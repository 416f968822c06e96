// Asynchronous requests: sharing, the done answers, release and disposal, the pools, the
// raw and texture kinds and their buffers, the failure answers and the seams the worker
// fills.
#include <gtest/gtest.h>

#include "AsyncFixture.h"
#include "assets/RawAssetKinds.h"
#include "engine/Texture2D.h"

namespace assettest {
namespace {

using Plumo::AssetObject;
using Plumo::Request;
using RawRequest = Plumo::AssetBundleManager::RawAsset_Request;
using TextureRequest = Plumo::AssetBundleManager::Texture2D_Request;
using Done = Plumo::AssetBundleManager::RequestDone;

// Supplies two raw entries, a texture and a deflated bundle in one package, plus a texture
// resource outside it, so both sources are covered. Each 2 x 2 texture is an 8-byte header and 2 *
// 2 * 4 = 16 pixel bytes, 24 in all.
class AsyncRequestsTest : public AsyncFixture {
protected:
    void SetUp() override {
        AsyncFixture::SetUp();
        WritePackage("p.jux3", {{"pkg/a", "alpha"},
                                {"pkg/b", "bravo!"},
                                {"pkg/tex", RawTexture(2, 2), Kind(jux::Jux3FileType::Texture2D)},
                                {"pkg/deflated", jux::Jux3BundleArchive::Build({{"Assets/Data/x.txt", "x"}}),
                                 Kind(jux::Jux3FileType::AssetBundle), jux::Jux3Storage::Deflated}});
        Resource("tex/r.tex", RawTexture(2, 2));
    }
};

TEST_F(AsyncRequestsTest, TwoLoadsShareOneRequestThatGoesBackToItsPoolAfterTheSecondRelease) {
    Start();
    // The counter is static, so the test compares it with this starting value instead of a fixed
    // number.
    const std::int32_t loads = Manager::mLoadCount;
    RequestHandle first = Manager::LoadAsync("pkg/a");
    // Other letter case finds the same record, so this load adds a reference to the active request
    // instead of posting a second read.
    RequestHandle second = Manager::LoadAsync("PKG/A");
    ASSERT_TRUE(first);
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(first->RefCount, 2);
    EXPECT_EQ(Manager::mLoadCount, loads + 1);
    EXPECT_EQ(Manager::RequestCount(), 1);
    EXPECT_EQ(first->Progress(), 0.0f);
    first->SetPriority(4);
    // Setting a priority is accepted but changes nothing: it still reads 0.
    EXPECT_EQ(first->Priority(), 0);

    ASSERT_TRUE(FramesUntil([&] { return first.IsDone(); }));
    // Completion takes the request off the active list even though both handles still refer to it.
    EXPECT_EQ(Manager::RequestCount(), 0);
    EXPECT_EQ(*first->data().raw()->source(), "alpha");
    // A raw entry delivers its bytes through data().raw(); there is no engine object behind it.
    EXPECT_EQ(first->asset(), nullptr);

    // The pool is measured with two references out. The first release goes from 2 to 1 and leaves
    // it unchanged; the second reaches 0 and adds one spare.
    const std::size_t spares = Spares<RawRequest>();
    first.Release();
    EXPECT_EQ(second->RefCount, 1);
    EXPECT_EQ(Spares<RawRequest>(), spares);
    second.Release();
    EXPECT_EQ(Spares<RawRequest>(), spares + 1);
}

TEST_F(AsyncRequestsTest, LoadedAndFailedRecordsAnswerWithADoneRequestAndMoveNoCounter) {
    Start();
    RequestHandle texture = Manager::LoadAsync("tex/r");
    RequestHandle missing = Manager::LoadAsync("no/such/thing");
    // Capturing can begin after the loads because the null commit is logged when a frame completes
    // the request, not inside LoadAsync.
    testsupport::LogCapture log;
    ASSERT_TRUE(FramesUntil([&] { return texture.IsDone() && missing.IsDone(); }));
    EXPECT_TRUE(log.Contains("Asset Error : Commit null no/such/thing"));
    ASSERT_NE(dynamic_cast<engine::Texture2D*>(texture->asset()), nullptr);

    const std::int32_t loads = Manager::mLoadCount;
    RequestHandle again = Manager::LoadAsync("tex/r");
    RequestHandle failed = Manager::LoadAsync("no/such/thing");
    // The outcome is kept in the record, so a repeated load of either name gets a ready answer of
    // the Done kind, with no post, no active request and no load counted.
    EXPECT_NE(dynamic_cast<Done*>(again.get()), nullptr);
    EXPECT_NE(dynamic_cast<Done*>(failed.get()), nullptr);
    EXPECT_TRUE(again.IsDone());
    EXPECT_EQ(again->asset(), texture->asset());
    EXPECT_FALSE(failed->data());
    EXPECT_EQ(Manager::mLoadCount, loads);
    EXPECT_EQ(Manager::RequestCount(), 0);
}

TEST_F(AsyncRequestsTest, ARequestReleasedBeforeItIsDoneStillCommitsAndIsDisposed) {
    Start();
    RequestHandle request = Manager::LoadAsync("tex/r");
    // Counted after the load, when any spare that the load took is already out of the pool.
    const std::size_t spares = Spares<BundleRequest>();
    request.Release();
    // Dropping the last handle does not cancel the load. The request stays active, commits its
    // texture, and goes back to the pool at completion.
    EXPECT_EQ(Manager::RequestCount(), 1);
    ASSERT_TRUE(FramesUntil([] { return Manager::RequestCount() == 0; }));
    EXPECT_NE(Manager::GetAsset<engine::Texture2D>("tex/r"), nullptr);
    EXPECT_EQ(Spares<BundleRequest>(), spares + 1);
}

TEST_F(AsyncRequestsTest, RawEntryBytesGoWithTheRawAssetAndTextureBuffersGoBackAtCompletion) {
    Start();
    RequestHandle raw = Manager::LoadAsync("pkg/b");
    RequestHandle texture = Manager::LoadAsync("pkg/tex");
    ASSERT_TRUE(FramesUntil([&] { return raw.IsDone() && texture.IsDone(); }));
    ReadStandIn& reads = ReadStandIn::Get();
    // Two reads handed out two buffers. The texture's went back once its pixels had been used,
    // which leaves one.
    EXPECT_EQ(reads.BuffersOut(), 1);  // the raw entry's, owned by its raw asset
    ASSERT_NE(dynamic_cast<TextureRequest*>(texture.get()), nullptr);
    EXPECT_NE(dynamic_cast<engine::Texture2D*>(texture->asset()), nullptr);
    EXPECT_EQ(texture->data().object(), texture->asset());

    // This extra owner keeps the bytes alive after the request is released; the buffer goes back
    // when the last shared pointer is reset.
    std::shared_ptr<Plumo::RawAsset> bytes = raw->data().raw();
    ASSERT_NE(dynamic_cast<Manager::RawAsset_Data*>(bytes.get()), nullptr);
    raw.Release();
    EXPECT_EQ(reads.BuffersOut(), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes->bytep()), 6), "bravo!");
    bytes.reset();
    EXPECT_EQ(reads.BuffersOut(), 0);
}

TEST_F(AsyncRequestsTest, SteadyLoadingReusesTheRequestObjects) {
    Start();
    Request* used = nullptr;
    // Each handle ends with its pass, after completion, so its request is back in the pool when
    // the next name is loaded. The saved pointer is only compared, never followed.
    for (const char* name : {"pkg/a", "pkg/b"}) {
        RequestHandle request = Manager::LoadAsync(name);
        if (used) {
            EXPECT_EQ(request.get(), used) << name;
        }
        used = request.get();
        ASSERT_TRUE(FramesUntil([&] { return request.IsDone(); }));
    }
    RequestHandle done1 = Manager::LoadAsync("pkg/tex");
    ASSERT_TRUE(FramesUntil([&] { return done1.IsDone(); }));
    Request* first = Manager::LoadAsync("pkg/tex").get();  // a done answer, released at once
    // The temporary handle above was released at the end of its statement, so the same Done object
    // is handed out again. The handle done1 is still held, but its request belongs to another
    // pool.
    EXPECT_EQ(Manager::LoadAsync("pkg/tex").get(), first);
}

TEST_F(AsyncRequestsTest, AReleaseWithNoReferenceLeftIsLoggedAndIgnored) {
    Start();
    RequestHandle texture = Manager::LoadAsync("tex/r");
    ASSERT_TRUE(FramesUntil([&] { return texture.IsDone(); }));
    RequestHandle answer = Manager::LoadAsync("tex/r");
    Request* request = answer.get();
    // The added reference keeps the request alive through answer.Release(), so the raw pointer can
    // make the last release and then one too many.
    request->AddRef();
    answer.Release();
    const std::size_t spares = Spares<Done>();
    request->Release();  // the last reference: back to the pool
    EXPECT_EQ(Spares<Done>(), spares + 1);
    testsupport::LogCapture log;
    request->Release();
    EXPECT_TRUE(log.Contains("Request.Release : no reference left"));
    // If the extra release put the object in the pool a second time, two later loads could receive
    // the same request, which the last check rules out.
    EXPECT_EQ(Spares<Done>(), spares + 1);
    // Two later loads get two requests.
    RequestHandle a = Manager::LoadAsync("tex/r");
    RequestHandle b = Manager::LoadAsync("tex/r");
    EXPECT_NE(a.get(), b.get());
}

TEST_F(AsyncRequestsTest, FailureAnswers) {
    // Before the index is built there is no request.
    EXPECT_FALSE(Manager::LoadAsync("pkg/a"));
    Start();
    testsupport::LogCapture log;

    // A bundle that is not stored plainly: done at once, no asset, not failed, nothing posted.
    RequestHandle deflated = Manager::LoadAsync("pkg/deflated");
    ASSERT_TRUE(deflated);
    EXPECT_TRUE(deflated.IsDone());
    EXPECT_EQ(deflated->asset(), nullptr);
    EXPECT_EQ(Manager::RequestCount(), 0);
    // The answer holds no asset, yet the record is not marked failed, so this outcome stays
    // distinct from a read that went wrong.
    EXPECT_FALSE(Find("pkg/deflated")->failed());

    // A record of a bad source type.
    Find("pkg/a")->mSourceType = 9;
    EXPECT_FALSE(Manager::LoadAsync("pkg/a"));
    EXPECT_TRUE(log.Contains("PkgBundleMgr.Load : bad source type 9 "));
    EXPECT_FALSE(log.Contains("Commit null"));
}

TEST_F(AsyncRequestsTest, AResourceRequestedInOtherLetterCaseLoadsForBothSpellings) {
    Resource("ui/panel.txt", "hello");
    Start();
    testsupport::LogCapture log;
    RequestHandle asked = Manager::LoadAsync("UI/Panel");
    ASSERT_TRUE(FramesUntil([&] { return asked.IsDone(); }));
    ASSERT_NE(asked->data().raw(), nullptr);
    EXPECT_EQ(*asked->data().raw()->source(), "hello");
    RequestHandle right = Manager::LoadAsync("ui/panel");
    // No frame runs between this load and the check, so the answer comes from the record that the
    // first spelling filled.
    ASSERT_TRUE(right.IsDone());
    EXPECT_TRUE(right->data());
    EXPECT_FALSE(Find("ui/panel")->failed());
    EXPECT_FALSE(log.Contains("Commit null"));
}

TEST_F(AsyncRequestsTest, TheWorkerFillsTheManagersSeams) {
    Start();
    // CacheAsync posts and lets its request go; the request is active until it completes.
    EXPECT_TRUE(Manager::CacheAsync("pkg/tex"));
    EXPECT_TRUE(Manager::CheckAsyncRequest("pkg/tex"));
    // An asset with an active request cannot be destroyed; the refusal leaves the load to finish
    // normally.
    EXPECT_FALSE(Manager::DestroyAsset("pkg/tex"));
    ASSERT_TRUE(FramesUntil([] { return !Manager::CheckAsyncRequest("pkg/tex"); }));
    EXPECT_NE(Manager::GetAsset<engine::Texture2D>("pkg/tex"), nullptr);

    // Free stops the threads and drops what is queued before the packages close.
    ReadStandIn::Get().CloseGate();
    RequestHandle held = Manager::LoadAsync("pkg/a");
    RequestHandle queued = Manager::LoadAsync("pkg/b");
    ASSERT_TRUE(ReadStandIn::Get().WaitBlocked(1));
    // Free waits for the reading thread, which waits at the gate. The main thread is inside Free
    // by then, so another thread has to open the gate.
    std::thread opener([] {
        // The reading thread finishes its read before it sees the stop.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ReadStandIn::Get().OpenGate();
    });
    Manager::Free();
    opener.join();
    EXPECT_EQ(Manager::RequestCount(), 0);
    // The held read did finish, but its result is dropped rather than committed and its buffer is
    // given back. Both handles must still be releasable after Free.
    EXPECT_FALSE(held.IsDone());
    EXPECT_EQ(ReadStandIn::Get().BuffersOut(), 0);
    held.Release();
    queued.Release();
}

}  // namespace
}  // namespace assettest
