/*
 * Runs the request queue behind static entry points that forward to one instance made on first
 * use. A queued request becomes a pooled bundle at the back of a list; the routine takes the front
 * one, sends it, polls until it is final, then unlinks it and gives it back to the pool. The
 * routine is static and knows its queue only by serial number, because the queue may be released
 * during a wait or a callback.
 */
#include "foundation/HTTPWrapMgr.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "foundation/log/FWDebugUtil.h"
#include "engine/Component.h"
#include "engine/RoutineScheduler.h"
#include "engine/Runtime.h"
#include "foundation/HTTPClient.h"

namespace Plumo {

namespace {

// Raised for every queue made, so a new queue that lands at the address of a released one still
// has another serial, and the old routine does not take it for its own.
std::uint64_t gNextSerial = 1;

}  // namespace

std::unique_ptr<HTTPWrapMgr> HTTPWrapMgr::instance;

HTTPWrapMgr::HTTPWrapMgr() : mSerial(gNextSerial++) {}

HTTPWrapMgr* HTTPWrapMgr::Get() {
    if (!instance) instance.reset(new HTTPWrapMgr());
    return instance.get();
}

HTTPWrapMgr* HTTPWrapMgr::Alive(std::uint64_t serial) {
    return instance && instance->mSerial == serial ? instance.get() : nullptr;
}

void HTTPWrapMgr::Create(engine::Component* root) {
    try {
        Get()->StartDaemon(root);
    } catch (const std::exception& e) {
        FWDebugUtil::Exception(e, "[HTTPWrapMgr] create");
    }
}

void HTTPWrapMgr::StartDaemon(engine::Component* root) {
    if (!root) {
        FWDebugUtil::LogError("[HTTPWrapMgr] no root component to run the queue on");
        return;
    }
    engine::Runtime* runtime = engine::Runtime::Current();
    // All three must hold to skip the start; with no current runtime the routine can not be
    // confirmed as running.
    if (mDaemonHost && runtime && runtime->routines().IsRunning(mDaemon)) return;  // already running
    mDaemon = root->StartRoutine(HTTPRoutine(mSerial), "HTTPRoutine");
    // A start that gave no routine leaves the host null, so a later Create tries again.
    mDaemonHost = mDaemon ? root : nullptr;
}

std::int32_t HTTPWrapMgr::CreateHTTPRequest(std::string url, std::optional<std::vector<std::uint8_t>> post,
                                            std::any refData, OnHTTPFunc funcBegin, OnHTTPFunc funcFinish) {
    // Get makes the queue when there is none, so requests can be queued before Create; they wait
    // in the list until the routine runs.
    return Get()->OnCreateHTTPRequest(std::move(url), std::move(post), std::move(refData), std::move(funcBegin),
                                      std::move(funcFinish));
}

std::int32_t HTTPWrapMgr::OnCreateHTTPRequest(std::string url, std::optional<std::vector<std::uint8_t>> post,
                                              std::any refData, OnHTTPFunc funcBegin, OnHTTPFunc funcFinish) {
    std::shared_ptr<HTTPBundle> entry = mBundlePool.Get();
    entry->fileUri = std::move(url);
    entry->post = std::move(post);
    entry->funcBegin = std::move(funcBegin);
    entry->funcFinish = std::move(funcFinish);
    entry->refData = std::move(refData);
    entry->handle = m_handle;
    // Grows by one per request; wraps instead of overflowing.
    m_handle = static_cast<std::int32_t>(static_cast<std::uint32_t>(m_handle) + 1u);
    mRequestHTTP.push_back(entry);
    return entry->handle;
}

void HTTPWrapMgr::StopHTTPRequest(std::int32_t handle) {
    if (instance) instance->OnStopHTTPRequest(handle);
}

void HTTPWrapMgr::OnStopHTTPRequest(std::int32_t handle) {
    auto found = std::find_if(mRequestHTTP.rbegin(), mRequestHTTP.rend(),
                              [handle](const std::shared_ptr<HTTPBundle>& e) { return e->handle == handle; });
    // The base of a reverse iterator is one element further on, hence the step first: with handles
    // 0, 1, 2 and a match on 1, found.base() is entry 2 and std::next(found).base() is entry 1.
    if (found != mRequestHTTP.rend()) mRequestHTTP.erase(std::next(found).base());
}

void HTTPWrapMgr::Destroy() {
    FWDebugUtil::LogNote("[HTTPWrapMgr] destroy...");
    if (instance) instance->OnDestroy();
}

void HTTPWrapMgr::OnDestroy() {
    mBundlePool.Clear();
    if (mRequestHTTP.empty()) return;
    // Take the list first: disposing aborts transfers and must not see a half-cleared list.
    std::list<std::shared_ptr<HTTPBundle>> entries;
    entries.swap(mRequestHTTP);
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) (*it)->Dispose();
}

void HTTPWrapMgr::Release() {
    // Entries are disposed before the object goes: the routine may still hold a reference to the
    // running one, so dropping the list alone would not end it.
    Destroy();
    instance.reset();
}

std::size_t HTTPWrapMgr::QueuedCount() { return instance ? instance->mRequestHTTP.size() : 0; }

std::size_t HTTPWrapMgr::SpareCount() { return instance ? instance->mBundlePool.Count() : 0; }

void HTTPWrapMgr::Unlink(const std::shared_ptr<HTTPBundle>& entry) {
    auto it = std::find(mRequestHTTP.begin(), mRequestHTTP.end(), entry);
    if (it != mRequestHTTP.end()) mRequestHTTP.erase(it);
}

engine::Routine HTTPWrapMgr::HTTPRoutine(std::uint64_t serial) {
    // The queue is looked up again after every wait and every callback: a callback may
    // queue, stop, clear, or release the queue.
    for (;;) {
        HTTPClient::Poll();
        HTTPWrapMgr* mgr = Alive(serial);
        if (!mgr) co_return;
        if (mgr->mRequestHTTP.empty()) {
            co_await engine::WaitForNextFrame{};
            continue;
        }

        // This reference keeps the entry alive when a callback stops it or clears the list.
        std::shared_ptr<HTTPBundle> entry = mgr->mRequestHTTP.front();
        std::shared_ptr<HTTPRequest> request;
        try {
            request = entry->CreateHTTP();
        } catch (const std::exception& e) {
            FWDebugUtil::Exception(e, "[HTTPWrapMgr] send");
        }
        if (!request) {
            // Could not be made: the entry leaves the queue without callbacks.
            if ((mgr = Alive(serial))) mgr->Unlink(entry);
            co_await engine::WaitForNextFrame{};
            continue;
        }
        entry->Preprocess();

        // A resend, made while the transfers are drained, leaves the request in flight.
        while (!request->IsFinalState()) {
            co_await engine::WaitForNextFrame{};
            HTTPClient::Poll();
        }

        // Unlinked before the finish callback, so a stop or destroy made inside it no longer finds
        // this entry.
        if ((mgr = Alive(serial))) mgr->Unlink(entry);
        entry->Postprocess();
        // Pooled only after the callback has returned; earlier, a request queued inside it could
        // be handed this same bundle and overwrite fields still in use.
        if ((mgr = Alive(serial))) mgr->mBundlePool.Put(std::move(entry));
        request.reset();
        co_await engine::WaitForNextFrame{};
    }
}

}  // namespace Plumo
