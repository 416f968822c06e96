// The asset worker and its two load threads, driven through a stand-in read that records
// its thread and can hold reads at a gate.
#include <gtest/gtest.h>

#include "AsyncFixture.h"
#include "engine/Object.h"

namespace assettest {
namespace {

// Writes one package of six small raw entries, raw/0 to raw/5, whose contents carry the same
// number. No worker is started here, so a test can set the application state before it calls
// Start.
class AssetWorkerTest : public AsyncFixture {
protected:
    void SetUp() override {
        AsyncFixture::SetUp();
        std::vector<Entry> entries;
        for (int i = 0; i < 6; ++i) entries.push_back({"raw/" + std::to_string(i), "content " + std::to_string(i)});
        WritePackage("p.jux3", entries);
    }
    // Loads the half-open range from `from` up to but not including `to`. The returned handles
    // hold references, so the requests stay out of the pools and can still be asked whether they
    // are done.
    std::vector<RequestHandle> Post(int from, int to) {
        std::vector<RequestHandle> requests;
        for (int i = from; i < to; ++i) requests.push_back(Manager::LoadAsync("raw/" + std::to_string(i)));
        return requests;
    }
    static int CountDone(const std::vector<RequestHandle>& requests) {
        int n = 0;
        for (const RequestHandle& r : requests) n += r.IsDone();
        return n;
    }
    ReadStandIn& reads = ReadStandIn::Get();
};

TEST_F(AssetWorkerTest, TheSecondThreadReadsOnlyWhileItIsEnabled) {
    Start();
    // The gate must close before anything is posted; otherwise the first thread could run through
    // both reads before the test looks.
    reads.CloseGate();
    std::vector<RequestHandle> requests = Post(0, 2);
    ASSERT_TRUE(reads.WaitBlocked(1));
    // The first thread holds one read; the second thread, parked, takes nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(reads.Blocked(), 1);
    EXPECT_EQ(reads.Readers(), (std::vector<std::string>{Worker::kSystemThreadName}));

    // The first thread is still held at the gate, so the second read can only be taken by the
    // second thread, which makes the order of the two names certain.
    Worker::EnableWork2(true);
    ASSERT_TRUE(reads.WaitBlocked(2));
    EXPECT_EQ(reads.Readers(), (std::vector<std::string>{Worker::kSystemThreadName, Worker::kSystemThreadName2}));

    // Parked again, the second thread finishes its read and then takes no more.
    Worker::EnableWork2(false);
    // Opening the gate after the disable matters: the second thread comes out of its read already
    // disabled, so it cannot pick up a later one.
    reads.OpenGate();
    ASSERT_TRUE(FramesUntil([&] { return CountDone(requests) == 2; }));
    std::vector<RequestHandle> later = Post(2, 6);
    ASSERT_TRUE(FramesUntil([&] { return CountDone(later) == 4; }));
    const std::vector<std::string> readers = reads.Readers();
    ASSERT_EQ(readers.size(), 6u);
    // Readings 0 and 1 were the held pair, so indexes 2 to 5 are the four later loads.
    for (std::size_t i = 2; i < readers.size(); ++i) EXPECT_EQ(readers[i], Worker::kSystemThreadName) << i;
    EXPECT_EQ(*later[3]->data().raw()->source(), "content 5");
}

TEST_F(AssetWorkerTest, AfterStartAtMostTwoReadsFinishAFrame) {
    GameGlobal::IsAppStarted = true;
    Start();
    Frame();  // the worker's routine is running
    std::vector<RequestHandle> requests = Post(0, 3);
    // Waiting without frames puts all three finished reads in the main queue first, so the next
    // frame is limited by its budget and not by slow threads.
    ASSERT_TRUE(ReadsQueued(3));
    Frame();
    EXPECT_EQ(CountDone(requests), 2);
    // Three reads were queued and two finished, so one request is still active until the next
    // frame.
    EXPECT_EQ(Manager::RequestCount(), 1);
    Frame();
    EXPECT_EQ(CountDone(requests), 3);
}

TEST_F(AssetWorkerTest, WhileLoadingAHundredReadsFinishAFrame) {
    Start();
    Frame();
    std::vector<RequestHandle> requests = Post(0, 6);
    ASSERT_TRUE(ReadsQueued(6));
    Frame();
    // SetUp left IsAppStarted false; six completions in one frame are enough to tell this budget
    // from the two allowed after start.
    EXPECT_EQ(CountDone(requests), 6);
}

TEST_F(AssetWorkerTest, FlushWithAnEmptyWorkQueueStillFinishesUpToTheBudget) {
    GameGlobal::IsAppStarted = true;
    Start();
    std::vector<RequestHandle> requests = Post(0, 3);
    ASSERT_TRUE(ReadsQueued(3));
    // The three reads already wait in the main queue, so the argument 1 does not limit
    // completions: two finish, without a frame.
    Worker::Flush(1);
    EXPECT_EQ(CountDone(requests), 2);
    // Flush reads on the calling thread what the threads have not taken yet.
    worker().StopThread();
    std::vector<RequestHandle> more = Post(3, 4);
    Worker::Flush(1);
    // The read left over from the first three and the new raw/3 together use the budget of two
    // again.
    EXPECT_EQ(CountDone(requests), 3);
    EXPECT_EQ(CountDone(more), 1);
    EXPECT_NE(reads.Readers().back(), Worker::kSystemThreadName);
    EXPECT_NE(reads.Readers().back(), Worker::kSystemThreadName2);
}

TEST_F(AssetWorkerTest, StopThreadIsPromptWhileBothThreadsWaitAndHarmlessTwice) {
    Start();
    // With the second thread enabled and nothing posted, both threads are waiting for work when
    // the stop arrives.
    Worker::EnableWork2(true);
    const auto before = std::chrono::steady_clock::now();
    worker().StopThread();
    worker().StopThread();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
    EXPECT_FALSE(worker().work2enabled());
    // Requests wait in the queue; Flush still serves them on the main thread.
    std::vector<RequestHandle> requests = Post(0, 1);
    Worker::Flush(1);
    EXPECT_EQ(CountDone(requests), 1);
}

TEST_F(AssetWorkerTest, AFailedReadCompletesWithNoResultAndFailsTheRecord) {
    Start();
    // The failure is set before the post, because a load thread may read the entry as soon as it
    // is queued.
    reads.FailEntry(Find("raw/1")->mFileData);
    testsupport::LogCapture log;
    std::vector<RequestHandle> requests = Post(1, 2);
    ASSERT_TRUE(FramesUntil([&] { return CountDone(requests) == 1; }));
    EXPECT_FALSE(requests[0]->data());
    EXPECT_TRUE(log.Contains("Asset Error : Commit null raw/1"));
    EXPECT_TRUE(Find("raw/1")->failed());
    EXPECT_EQ(Manager::RequestCount(), 0);
}

TEST_F(AssetWorkerTest, DestroyingTheWorkerGivesEveryQueuedBufferBack) {
    Start();
    std::vector<RequestHandle> requests = Post(0, 3);
    ASSERT_TRUE(ReadsQueued(3));
    EXPECT_EQ(reads.BuffersOut(), 3);
    // No frame has run, so the three buffers still belong to queued reads. The handles outlive the
    // worker and must still answer, as not done.
    engine::Object::DestroyImmediate(&worker().sceneObject());
    EXPECT_EQ(Worker::mInstance(), nullptr);
    EXPECT_EQ(reads.BuffersOut(), 0);
    EXPECT_EQ(CountDone(requests), 0);
    EXPECT_FALSE(Manager::LoadAsync("raw/4"));  // no worker, no request
}

}  // namespace
}  // namespace assettest
