/*
 * Carries asset requests from posting to result. Data requests enter mWorkRequests, are read by
 * one of two threads or by Flush, move to mMainRequests and are finished by DoUpdateMain within a
 * budget; bundle requests are registered without going to a thread. mActiveRequests finds a
 * request by its asset's info and has no lock, so posting, lookup and finishing belong to one
 * thread. Teardown must join the threads before it drops requests, because a request being read is
 * in neither queue.
 */
#include "assets/AssetBundleWorker.h"

#include <pthread.h>

#include <exception>
#include <utility>

#include "foundation/log/FWDebugUtil.h"
#include "foundation/shell/GameAppBase.h"
#include "assets/AssetBundleUri.h"
#include "assets/AssetRequests.h"
#include "assets/Jux3AssetInfo.h"
#include "assets/PkgFunctions.h"
#include "assets/RawAssetKinds.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/TextAsset.h"

namespace Plumo {

namespace {

using Manager = AssetBundleManager;
using Info = Manager::Jux3AssetInfo;

engine::Ref<AssetBundleWorker>& Instance() {
    static engine::Ref<AssetBundleWorker> instance;
    return instance;
}

// Linux takes at most 15 characters here; a longer name is refused and the thread keeps its old
// one, since the result is not looked at.
void NameThread(std::thread& thread, const char* systemName) {
    pthread_setname_np(thread.native_handle(), systemName);
}

}  // namespace

// --- The request bases ---------------------------------------------------------------

void AssetBundleWorker::BundleRequest::LoadAsset(const AssetObject& object) {
    if (auto* text = object.As<engine::TextAsset>()) {
        mAssetObj.Set(AssetObject(std::make_shared<Manager::RawAsset_Text>(text)));
        return;
    }
    mAssetObj.Set(object);
}

void AssetBundleWorker::BundleRequest::Clear() {
    Request::Clear();
    mBundleReq.reset();
    mAssetReq.reset();
    mAssetObj.Reset();
    mAssetIsDone = false;
}

void AssetBundleWorker::BundleRequest::OnDispose() {
    Clear();
    Manager::PutRequest(this);
}

// Runs on a load thread, or in Flush on the caller's. A buffer left in rawPtr stays with the
// request until Free.
void AssetBundleWorker::DataRequest::OnWork() { mSize = Manager::LoadPackageRawAsync(*mAssetInfo, rawPtr); }

// Nulling rawPtr first makes a second call harmless: DoUpdateMain frees after OnMain, and Clear
// frees again.
void AssetBundleWorker::DataRequest::Free() {
    if (std::uint8_t* buffer = std::exchange(rawPtr, nullptr)) PkgTools::PkgFunctions::destroyBuffer(buffer);
    mSize = 0;
}

void AssetBundleWorker::DataRequest::Clear() {
    Request::Clear();
    Free();
    mReqIsDone = false;
    mObjResult.Reset();
}

// --- The timing scope ----------------------------------------------------------------

AssetBundleWorker::Jux3WorkFoo::Jux3WorkFoo(std::string_view name, std::string_view kind) {
    if (!AssetBundleUri::mIsWarnEnable()) return;
    foo = std::string(kind);
    reqName = std::string(name);
    tick = GameAppBase::GetTickCount();
}

AssetBundleWorker::Jux3WorkFoo::~Jux3WorkFoo() {
    if (!AssetBundleUri::mIsWarnEnable()) return;
    // Unsigned subtraction survives a wrap of the tick count: from 4294967290 to 10 gives 16 ms.
    const auto elapsed = static_cast<std::int32_t>(static_cast<std::uint32_t>(GameAppBase::GetTickCount()) -
                                                   static_cast<std::uint32_t>(tick));
    FWDebugUtil::Log("Big Package Request : {0}ms, {1}, {2}", elapsed, foo, reqName);
}

// --- The component -------------------------------------------------------------------

AssetBundleWorker::AssetBundleWorker() {
    mActiveRequests.reserve(50);
    mBundleRequests.reserve(50);
}

AssetBundleWorker::~AssetBundleWorker() {
    // OnDestroy has run for a worker of a scene; this covers one that never was in one.
    StopThread();
    DropAll();
}

AssetBundleWorker* AssetBundleWorker::mInstance() { return Instance().Get(); }

void AssetBundleWorker::Init() {
    if (!mInstance()) {
        engine::SceneObject* object = engine::SceneObject::Create("AssetBundleWorker");
        auto* worker = object->AddComponent<AssetBundleWorker>();
        Instance() = engine::Ref<AssetBundleWorker>(worker);
        worker->DoInit();
    }
    Manager::SetLoadAsync([](std::string_view name) { return static_cast<bool>(Manager::LoadAsync(name)); });
    Manager::SetActiveRequestCheck([](const Info& info) { return FindRequest(info) != nullptr; });
    Manager::SetActiveBundleLookup([](const Info& info, engine::AssetBundle*& bundle) {
        bundle = nullptr;
        auto* request = dynamic_cast<BundleRequest*>(FindRequest(info));
        if (!request || !request->mBundleReq) return false;
        // The synchronous load takes the bundle this open gives: it opens now.
        request->mBundleReq->Complete();
        bundle = request->mBundleReq->assetBundle();
        return true;
    });
    // Reset joins the threads and empties the queues, so no earlier read is still under way when
    // the manager goes on to free.
    Manager::SetBeforeFree([] { Reset(); });
}

void AssetBundleWorker::DoInit() {
    StartThread();
    StartRoutine(WorkUpdateProc(), "WorkUpdateProc");
}

// Both threads must be joined before this, since assigning over a joinable std::thread ends the
// program. mIsStop is cleared first, or the new threads would return at once.
void AssetBundleWorker::StartThread() {
    mIsStop = false;
    mThread = std::thread([this] { ThreadWorkProc(); });
    NameThread(mThread, kSystemThreadName);
    // The second thread starts parked, so EnableWork2 must be called again after a Reset.
    mWork2Enabled = false;
    mThread2 = std::thread([this] { ThreadWork2Proc(); });
    NameThread(mThread2, kSystemThreadName2);
}

void AssetBundleWorker::StopThread() {
    // Lets OnDestroy and the destructor both call this; the second call returns here.
    if (mIsStop.exchange(true)) return;
    // Under each lock, so that a thread between its predicate check and its wait sees it.
    { const std::lock_guard lock(mWorkLock); }
    mWorkEvent.notify_all();
    { const std::lock_guard lock(mWork2Lock); }
    mWork2Event.notify_all();
    // A read under way is finished first, and its request lands in mMainRequests, where DropAll
    // finds its buffer.
    if (mThread.joinable()) mThread.join();
    if (mThread2.joinable()) mThread2.join();
    mWork2Enabled = false;
}

void AssetBundleWorker::EnableWork2(bool enabled) {
    AssetBundleWorker* worker = mInstance();
    if (!worker) return;
    worker->mWork2Enabled = enabled;
    if (enabled) {
        { const std::lock_guard lock(worker->mWork2Lock); }
        worker->mWork2Event.notify_all();
    } else {
        // The second thread, waiting for work, parks instead.
        { const std::lock_guard lock(worker->mWorkLock); }
        worker->mWorkEvent.notify_all();
    }
}

// Takes a request under the lock but reads it outside, so a long read does not block posting or
// the second thread. Stop is tested before the queue, so requests still queued stay unread.
void AssetBundleWorker::ThreadWorkProc() {
    for (;;) {
        DataRequest* request = nullptr;
        {
            std::unique_lock lock(mWorkLock);
            mWorkEvent.wait(lock, [this] { return mIsStop.load() || !mWorkRequests.empty(); });
            if (mIsStop.load()) return;
            request = mWorkRequests.front();
            mWorkRequests.pop_front();
        }
        WorkProcessRequest(request);
    }
}

void AssetBundleWorker::ThreadWork2Proc() {
    for (;;) {
        {
            std::unique_lock lock(mWork2Lock);
            mWork2Event.wait(lock, [this] { return mIsStop.load() || mWork2Enabled.load(); });
            if (mIsStop.load()) return;
        }
        DataRequest* request = nullptr;
        {
            std::unique_lock lock(mWorkLock);
            mWorkEvent.wait(lock, [this] {
                return mIsStop.load() || !mWork2Enabled.load() || !mWorkRequests.empty();
            });
            if (mIsStop.load()) return;
            // Disabled while waiting: it goes back to park and leaves any request to the first
            // thread.
            if (!mWork2Enabled.load()) continue;
            request = mWorkRequests.front();
            mWorkRequests.pop_front();
        }
        WorkProcessRequest(request);
    }
}

// A failed read is logged and still queued for the main side; otherwise the request would stay
// active and its holders would wait without end.
void AssetBundleWorker::WorkProcessRequest(DataRequest* request) {
    try {
        request->OnWork();
    } catch (const std::exception& e) {
        engine::Log::Error(e.what());
    }
    const std::lock_guard lock(mMainLock);
    mMainRequests.push_back(request);
}

AssetBundleWorker::DataRequest* AssetBundleWorker::TakeWork() {
    const std::lock_guard lock(mWorkLock);
    if (mWorkRequests.empty()) return nullptr;
    DataRequest* request = mWorkRequests.front();
    mWorkRequests.pop_front();
    return request;
}

// Needs Init to have run. The info's address is the key, so a second request for the same info
// would take over the first one's entry.
void AssetBundleWorker::PostBundleRequest(BundleRequest* request) {
    AssetBundleWorker* worker = mInstance();
    worker->mActiveRequests[request->mAssetInfo.get()] = request;
    worker->mBundleRequests.push_back(request);
}

void AssetBundleWorker::PostDataRequest(DataRequest* request) {
    AssetBundleWorker* worker = mInstance();
    worker->mActiveRequests[request->mAssetInfo.get()] = request;
    {
        const std::lock_guard lock(worker->mWorkLock);
        worker->mWorkRequests.push_back(request);
    }
    worker->mWorkEvent.notify_all();
}

Request* AssetBundleWorker::FindRequest(const Info& info) {
    AssetBundleWorker* worker = mInstance();
    if (!worker) return nullptr;
    const auto found = worker->mActiveRequests.find(&info);
    return found == worker->mActiveRequests.end() ? nullptr : found->second;
}

std::size_t AssetBundleWorker::mainQueueCount() {
    const std::lock_guard lock(mMainLock);
    return mMainRequests.size();
}

void AssetBundleWorker::RemoveActive(const Info& info) { mActiveRequests.erase(&info); }

// Reads up to c queued requests on the calling thread, then makes one main pass: with c = 5 and
// two queued, it reads two. A request already with a thread is not waited for, and the pass keeps
// its budget, so results may be left over.
void AssetBundleWorker::Flush(std::int32_t c) {
    AssetBundleWorker* worker = mInstance();
    if (!worker) return;
    for (std::int32_t i = 0; i < c; ++i) {
        DataRequest* request = worker->TakeWork();
        if (!request) break;
        worker->WorkProcessRequest(request);
    }
    worker->DoUpdateMain();
}

// With nothing loading, five finished reads take three calls: 2, 2 and 1. While something loads,
// one call handles up to 100.
void AssetBundleWorker::DoUpdateMain() {
    const std::int32_t budget = Manager::IsAnyLoading() ? 100 : 2;
    for (std::int32_t count = 0; count < budget; ++count) {
        DataRequest* request = nullptr;
        {
            const std::lock_guard lock(mMainLock);
            if (mMainRequests.empty()) return;
            request = mMainRequests.front();
            mMainRequests.pop_front();
        }
        Info& info = *request->mAssetInfo;
        try {
            // Done before OnMain, so that the request leaves the active map even when OnMain
            // throws.
            RemoveActive(info);
            const Jux3WorkFoo scope(info.name, "OnMain");
            request->OnMain();
            request->mReqIsDone = true;
            request->mObjResult.Set(info.Commit(request->mObjResult.get()));
        } catch (const std::exception& e) {
            FWDebugUtil::LogError("{0}", FWDebugUtil::ExceptionText(e));
            // Done with no result, so that its holders do not wait for ever.
            request->mObjResult.Reset();
            request->mReqIsDone = true;
        }
        // Success and failure both come here, as the raw buffer is not needed past OnMain.
        // DisposeIfUnheld may let the request go, so it must stay the last use.
        request->Free();
        request->DisposeIfUnheld();
    }
}

void AssetBundleWorker::Reset() {
    if (AssetBundleWorker* worker = mInstance()) worker->ResetResource();
}

// The threads must be stopped: a request still being read would be pushed to mMainRequests after
// this had emptied it.
void AssetBundleWorker::DropAll() {
    {
        const std::lock_guard lock(mWorkLock);
        mWorkRequests.clear();  // not read: no buffer to give back
    }
    std::deque<DataRequest*> read;
    {
        const std::lock_guard lock(mMainLock);
        read.swap(mMainRequests);
    }
    // Just the buffers go here; the requests are still in mActiveRequests and are dropped at the
    // end.
    for (DataRequest* request : read) request->Free();
    // In the two states tested, a finished open has its bundle unloaded and the manager told; one
    // still pending is left alone.
    for (BundleRequest* request : mBundleRequests) {
        if (request->mIsState != BundleRequest::State::BundleCreate &&
            request->mIsState != BundleRequest::State::BundleLoad)
            continue;
        if (!request->mBundleReq || request->mBundleReq->IsPending()) continue;
        if (engine::AssetBundle* bundle = request->mBundleReq->assetBundle()) {
            bundle->Unload(true);
            Manager::OnAssetBundleUnload(*request->mAssetInfo);
        }
    }
    mBundleRequests.clear();
    // The bundle requests waiting for their dependencies are active ones: the waiting list
    // lets them go before they are dropped.
    Manager::DropAssetRefRequests();
    // Swapped out first, so a Drop that reaches back into mActiveRequests cannot disturb the walk.
    std::unordered_map<const Info*, Request*> active;
    active.swap(mActiveRequests);
    for (const auto& [info, request] : active) request->Drop();
}

// The order matters: no thread may run during the drop, and the new ones start on empty queues.
// The frame routine is left running.
void AssetBundleWorker::ResetResource() {
    StopThread();
    DropAll();
    StartThread();
}

void AssetBundleWorker::OnDestroy() {
    StopThread();
    DropAll();
    if (Instance().Get() == this) Instance() = nullptr;
}

// Finished reads are handled before the manager's update, so it sees their results in the same
// frame.
engine::Routine AssetBundleWorker::WorkUpdateProc() {
    co_await engine::WaitForNextFrame{};
    for (;;) {
        DoUpdateMain();
        Manager::DoUpdateRequests();
        co_await engine::WaitForNextFrame{};
    }
}

}  // namespace Plumo
