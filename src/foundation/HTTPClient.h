// The transfer engine behind HTTPRequest: one worker thread that runs every transfer of
// the process on one libcurl multi handle, and a locked queue of ended transfers that the
// main thread drains with Poll.
//
// The worker is the only thread that touches libcurl handles. The main thread hands it
// transfer descriptions (Submit) and cancellations (Cancel) under the lock and wakes it;
// the worker starts and cancels transfers, drives them, and puts each ended one on the
// completion queue. Poll, on the main thread, takes the whole queue and gives each ended
// transfer to its request, which updates itself and runs its finished callback there. A
// cancelled transfer never reaches the queue, and one already on it is dropped by its
// request, so nothing of a cancelled send arrives afterwards.
//
// Every transfer keeps to http and https, also on redirects (at most
// HTTPRequest::MaxRedirects), verifies the TLS peer and host, and stops receiving once the
// body would pass its size cap. Proxies follow the usual libcurl environment variables.
//
// The client is made on the first Submit and lives while the process or any request that
// used it does (requests hold it); its destructor stops and joins the worker.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/HTTPRequest.h"

namespace Plumo {

class HTTPClient {
public:
    struct TransferSettings {
        std::string url;
        bool post = false;
        std::vector<std::uint8_t> body;
        std::vector<std::string> headers;  // "name: value"
        std::int64_t connectTimeoutMs = 0;
        std::int64_t timeoutMs = 0;
        std::int64_t maxResponseBytes = 0;
    };

    // The process's client, made on first use.
    static std::shared_ptr<HTTPClient> Shared();
    // Main thread: gives every ended transfer to its request. Does nothing while no client
    // has been made.
    static void Poll();

    ~HTTPClient();
    HTTPClient(const HTTPClient&) = delete;
    HTTPClient& operator=(const HTTPClient&) = delete;

    // Starts a transfer for the request; returns its id (never 0).
    std::uint64_t Submit(TransferSettings settings, std::weak_ptr<HTTPRequest> owner);
    // Ends a send without a transfer: it arrives at the next Poll in the error state.
    std::uint64_t Refuse(std::weak_ptr<HTTPRequest> owner, std::string errorText);
    // Stops a transfer; nothing of it is delivered afterwards. Unknown ids are ignored.
    void Cancel(std::uint64_t id);

    // Transfers the worker is running now (taken, not yet ended or cancelled).
    std::size_t ActiveCount() const;

private:
    struct Completion {
        std::uint64_t id = 0;
        std::weak_ptr<HTTPRequest> owner;
        HTTPRequestStates state = HTTPRequestStates::Error;
        std::optional<HTTPResponse> response;
        std::string errorText;
    };
    struct Transfer;

    HTTPClient();
    void Run();
    void Wake();
    void PollCompletions();
    void StartTransfer(std::unique_ptr<Transfer> transfer);
    void EndTransfer(Transfer& transfer, int result);

    void* mMulti = nullptr;  // CURLM*, used by the worker only (and Wake)
    bool mCurlReady = false;

    mutable std::mutex mMutex;
    std::vector<std::unique_ptr<Transfer>> mIncoming;
    std::vector<std::uint64_t> mCancels;
    std::deque<Completion> mDone;
    std::size_t mActive = 0;
    std::uint64_t mNextId = 1;
    bool mStop = false;

    // Worker only.
    std::vector<std::unique_ptr<Transfer>> mRunning;

    std::thread mWorker;
};

}  // namespace Plumo
