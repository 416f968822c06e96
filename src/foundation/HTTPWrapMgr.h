// The HTTP request queue: requests run one at a time, strictly in the order they were
// queued, each with a begin callback (right after its request has been sent), a finish
// callback (once, after it has ended) and a reference object handed back to both.
//
// The queue's routine "HTTPRoutine" runs on the root component (Create). Once a frame it
// drains the ended transfers of the HTTP client (HTTPClient::Poll), and it serves the first
// queued entry: sends its request, runs the begin callback, waits frame by frame until the
// request has ended with no resend under way, unlinks the entry (if a stop or a clear has
// not already), runs the finish callback, disposes the request and gives the entry to the
// spare pool; the next entry starts no earlier than the next frame. A send that ends in
// the error state is sent again up to three times (HTTPBundle); time-outs are not.
//
// Stopping a waiting request takes it out unsent with no callback; stopping the running
// one changes nothing about it (it still ends with its finish callback). Destroy drops
// every queued request without callbacks; a request in flight is aborted (its transfer is
// cancelled) and no callback of it runs afterwards. The queue object stays and its routine
// keeps running on the empty list. Handles count from 0 for the life of the queue.
//
// Everything here is main-thread only: queueing, stopping, the routine and the callbacks.
#pragma once

#include <any>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Routine.h"
#include "foundation/HTTPBundle.h"
#include "foundation/HTTPBundlePool.h"

namespace engine {
class Component;
}

namespace Plumo {

class HTTPWrapMgr {
public:
    using OnHTTPFunc = Plumo::OnHTTPFunc;

    // Makes the queue and starts its routine on the root component, which calls this
    // once with itself when it is created. A second call while the routine runs does
    // nothing.
    static void Create(engine::Component* root);
    // Queues a request (body none: GET; a byte array, even empty: POST with it as the raw
    // body) and returns its handle. Nothing is sent here.
    static std::int32_t CreateHTTPRequest(std::string url, std::optional<std::vector<std::uint8_t>> post,
                                          std::any refData, OnHTTPFunc funcBegin, OnHTTPFunc funcFinish);
    // Unlinks the queued entry with that handle (searching from the last); neither of its
    // callbacks runs. An unknown handle changes nothing.
    static void StopHTTPRequest(std::int32_t handle);
    // Notes "[HTTPWrapMgr] destroy..." and clears the queue and the spare pool.
    static void Destroy();
    // Destroy, then drops the queue object itself; its routine ends at its next step and
    // the next use makes a new queue (handles from 0 again). For the end of a run.
    static void Release();

    // Observers: entries linked in the queue, spare entries in the pool (0 with no queue).
    static std::size_t QueuedCount();
    static std::size_t SpareCount();

    HTTPWrapMgr(const HTTPWrapMgr&) = delete;
    HTTPWrapMgr& operator=(const HTTPWrapMgr&) = delete;

protected:
    HTTPWrapMgr();

    static HTTPWrapMgr* Get();
    void StartDaemon(engine::Component* root);
    std::int32_t OnCreateHTTPRequest(std::string url, std::optional<std::vector<std::uint8_t>> post,
                                     std::any refData, OnHTTPFunc funcBegin, OnHTTPFunc funcFinish);
    void OnStopHTTPRequest(std::int32_t handle);
    void OnDestroy();

    // The queue's routine; it ends once the queue with this serial no longer exists.
    static engine::Routine HTTPRoutine(std::uint64_t serial);
    static HTTPWrapMgr* Alive(std::uint64_t serial);
    void Unlink(const std::shared_ptr<HTTPBundle>& entry);

    static std::unique_ptr<HTTPWrapMgr> instance;

    std::list<std::shared_ptr<HTTPBundle>> mRequestHTTP;
    HTTPBundlePool mBundlePool;
    std::int32_t m_handle = 0;
    std::uint64_t mSerial = 0;
    engine::Ref<engine::Component> mDaemonHost;
    engine::RoutineHandle mDaemon;
};

}  // namespace Plumo
