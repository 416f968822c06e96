// The asset worker: the component that carries the moving parts of asynchronous loading.
// It owns the table of active requests (one per index record), the bundle requests that
// are stepped on the main thread, and two load threads that read whole package entries.
//
// A data request passes from the main thread into the locked work queue, is read by a
// load thread (OnWork), passes back through the locked main queue and is finished and
// committed on the main thread (DoUpdateMain) within a per-frame budget: 100 while the app
// is still loading, else 2. A frame routine (WorkUpdateProc) runs DoUpdateMain, then
// AssetBundleManager::DoUpdateRequests, once a frame from the frame after DoInit on.
//
// The threads are "Tarvel Asset Async Load" and "Tarvel Asset Async Load2" (system names
// "tarvel-asset1" and "tarvel-asset2": a Linux thread name holds 15 bytes). The first
// takes work as soon as it is queued; the second only while EnableWork2(true) lets it. The
// waits are condition variables with predicates (work queued, the second thread enabled,
// stop), so no thread spins. A thread in the middle of a read finishes it and queues its
// request before it sees a stop.
//
// Shared between threads: the two queues, each under its own lock (never both held at
// once), and the two atomic flags. Everything else is main-thread only; a load thread
// touches only the request it took from the work queue.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "assets/Request.h"
#include "engine/AssetBundle.h"
#include "engine/AsyncOperation.h"
#include "engine/Component.h"

namespace Plumo {

class AssetBundleWorker : public engine::Component {
public:
    static constexpr const char* kThreadName = "Tarvel Asset Async Load";
    static constexpr const char* kThreadName2 = "Tarvel Asset Async Load2";
    static constexpr const char* kSystemThreadName = "tarvel-asset1";
    static constexpr const char* kSystemThreadName2 = "tarvel-asset2";

    // A load stepped through the engine's asynchronous operations on the main thread.
    class BundleRequest : public Request {
    public:
        enum class State : std::uint8_t {
            None = 0,
            ResourcesWait = 1,
            ResourcesLoad = 2,
            BundleWait = 3,
            BundleCreate = 4,
            BundleLoad = 5,
            AssetFileWait = 6,
            AssetFileLoad = 7,
        };

        State mIsState = State::None;
        // The pending open of a package bundle.
        std::shared_ptr<engine::AssetBundleCreateRequest> mBundleReq;
        // The pending load of a resource or of bundle assets.
        std::shared_ptr<engine::AsyncOperation> mAssetReq;
        // The loaded object, replaced by the committed one; held strongly.
        HeldObject mAssetObj;
        bool mAssetIsDone = false;

        bool IsDone() const override { return mAssetIsDone; }
        engine::Object* asset() const override { return mAssetObj.get().object(); }
        AssetObject data() const override { return mAssetObj.get(); }
        void OnDispose() override;

        // Stores a loaded object: an engine text asset becomes a RawAsset_Text over it.
        void LoadAsset(const AssetObject& object);
        void Clear();
    };

    // A whole package entry read on a load thread. Only its two kinds are made
    // (AssetRequests.h).
    class DataRequest : public Request {
    public:
        // The entry's bytes (a buffer of the package library).
        std::uint8_t* rawPtr = nullptr;
        // Their count; negative when the read failed.
        std::int32_t mSize = 0;
        bool mReqIsDone = false;
        // The result made on the main thread, replaced by the committed one; held strongly.
        HeldObject mObjResult;

        bool IsDone() const override { return mReqIsDone; }
        engine::Object* asset() const override { return mObjResult.get().object(); }
        AssetObject data() const override { return mObjResult.get(); }

        // On the main thread: makes the result.
        virtual void OnMain() {}
        // On a load thread: the read.
        virtual void OnWork();
        // Gives a buffer the result did not take back to the package library.
        virtual void Free();
        void Clear();
    };

    // A timing scope of the worker's steps: with AssetBundleUri::mIsWarnEnable on, its end
    // notes "Big Package Request : {0}ms, {1}, {2}" (milliseconds, kind, name); with the
    // switch off it takes no tick count and notes nothing.
    struct Jux3WorkFoo {
        Jux3WorkFoo(std::string_view name, std::string_view kind);
        ~Jux3WorkFoo();
        Jux3WorkFoo(const Jux3WorkFoo&) = delete;
        Jux3WorkFoo& operator=(const Jux3WorkFoo&) = delete;
        std::string foo;
        std::string reqName;
        std::int32_t tick = 0;
    };

    AssetBundleWorker();
    ~AssetBundleWorker() override;

    // The one worker; none before Init and once its object is destroyed.
    static AssetBundleWorker* mInstance();

    // When no worker exists: a scene object "AssetBundleWorker" with the worker, then
    // DoInit. Every call installs the worker's hooks into the asset manager (the
    // asynchronous load of CacheAsync, the active-request check and bundle look-up, and
    // Reset before the packages close).
    static void Init();
    // StartThread, then the frame routine WorkUpdateProc.
    void DoInit();
    void StartThread();
    // Stops and joins both threads; a second call does nothing.
    void StopThread();
    // Lets the second thread take work, or parks it after its current read.
    static void EnableWork2(bool enabled);

    static void PostBundleRequest(BundleRequest* request);
    static void PostDataRequest(DataRequest* request);
    // The active request of the record; none when there is none.
    static Request* FindRequest(const AssetBundleManager::Jux3AssetInfo& info);
    // Reads up to c queued requests on the calling thread, then DoUpdateMain.
    static void Flush(std::int32_t c);
    // The main-thread step of read requests.
    void DoUpdateMain();
    // One read on the current thread, then into the main queue.
    void WorkProcessRequest(DataRequest* request);
    // ResetResource of the worker when it exists.
    static void Reset();
    // Stops the threads, drops every request (read buffers go back, the list of reference
    // requests waiting for their dependencies is emptied) and starts again.
    void ResetResource();

    // For the manager's stepping (main thread).
    std::vector<BundleRequest*>& bundleRequests() { return mBundleRequests; }
    std::size_t activeRequestCount() const { return mActiveRequests.size(); }
    // Removes the record from the active table.
    void RemoveActive(const AssetBundleManager::Jux3AssetInfo& info);
    bool work2enabled() const { return mWork2Enabled.load(); }
    // Read requests waiting for the main thread.
    std::size_t mainQueueCount();

protected:
    void OnDestroy() override;

private:
    void ThreadWorkProc();
    void ThreadWork2Proc();
    engine::Routine WorkUpdateProc();
    // Takes one request from the work queue; none when it is empty.
    DataRequest* TakeWork();
    // Steps 2-5 of ResetResource: the queues emptied (buffers back), the bundle requests'
    // open bundles unloaded, the waiting reference requests let go, every active request
    // dropped.
    void DropAll();

    std::unordered_map<const AssetBundleManager::Jux3AssetInfo*, Request*> mActiveRequests;
    std::vector<BundleRequest*> mBundleRequests;

    std::atomic<bool> mIsStop{true};
    std::atomic<bool> mWork2Enabled{false};
    std::thread mThread;
    std::thread mThread2;

    // The work queue, and the condition both threads wait on for work (or a stop, or the
    // second thread's parking).
    std::mutex mWorkLock;
    std::condition_variable mWorkEvent;
    std::deque<DataRequest*> mWorkRequests;
    // The second thread's parking place.
    std::mutex mWork2Lock;
    std::condition_variable mWork2Event;
    // The main queue.
    std::mutex mMainLock;
    std::deque<DataRequest*> mMainRequests;
};

}  // namespace Plumo
