/*
 * Runs HTTP transfers on a worker thread and hands their results back to the main thread. Submit
 * puts a transfer on the incoming list, Run moves it to the running list and drives it through
 * libcurl, and EndTransfer turns the result into a completion that PollCompletions delivers. The
 * incoming, cancel and completion lists, the id counter, the active count and the stop flag are
 * shared under one mutex, while the running list belongs to the worker until it is joined.
 */
#include "foundation/HTTPClient.h"

#include <curl/curl.h>

#if LIBCURL_VERSION_NUM < 0x075500
#error "the HTTP client needs libcurl 7.85 or later (protocol lists as text)"
#endif

#include <algorithm>
#include <exception>

#include "foundation/log/FWDebugUtil.h"

namespace Plumo {

namespace {

// Made and read on the main thread only.
std::shared_ptr<HTTPClient> gShared;

// Applied to the first address and to redirects alike, so a server cannot redirect a transfer to
// another scheme such as file.
constexpr const char* kAllowedProtocols = "http,https";

}  // namespace

// Owns everything libcurl points into while a transfer runs: the body, the header list, the
// receive buffer and the error buffer. It must therefore outlive its easy handle's use, and it
// cannot be copied.
struct HTTPClient::Transfer {
    std::uint64_t id = 0;
    std::weak_ptr<HTTPRequest> owner;
    TransferSettings settings;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::vector<std::uint8_t> data;
    bool overflow = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        // The easy handle goes first because it still refers to the header list.
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }

    // libcurl's receive callback, run on the worker inside curl_multi_perform. Returning anything
    // but the number of bytes offered makes libcurl end the transfer.
    static std::size_t Write(char* ptr, std::size_t size, std::size_t count, void* user) {
        auto* self = static_cast<Transfer*>(user);
        const std::size_t n = size * count;
        const auto cap = static_cast<std::uint64_t>(std::max<std::int64_t>(self->settings.maxResponseBytes, 0));
        // A chunk that would pass the cap is dropped whole: with a cap of 100 and 90 bytes held, a
        // chunk of 20 ends the transfer. A negative cap counts as 0.
        if (self->data.size() + static_cast<std::uint64_t>(n) > cap) {
            self->overflow = true;
            return 0;  // ends the transfer with a write error
        }
        self->data.insert(self->data.end(), ptr, ptr + n);
        return n;
    }
};

std::shared_ptr<HTTPClient> HTTPClient::Shared() {
    if (!gShared) gShared = std::shared_ptr<HTTPClient>(new HTTPClient());
    return gShared;
}

void HTTPClient::Poll() {
    if (gShared) gShared->PollCompletions();
}

HTTPClient::HTTPClient() {
    mCurlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (mCurlReady) mMulti = curl_multi_init();
    // Without a multi handle no worker is started, and Submit turns each send into an error
    // completion that Poll still delivers.
    if (!mMulti) {
        FWDebugUtil::LogError("[HTTPClient] the HTTP client could not start; every request will fail");
        return;
    }
    // Started last, since the worker reads mMulti and the other fields at once.
    mWorker = std::thread([this] { Run(); });
}

HTTPClient::~HTTPClient() {
    {
        std::lock_guard lock(mMutex);
        mStop = true;
    }
    // Without the wake-up the join could wait for up to a second, until the worker's poll times
    // out.
    Wake();
    if (mWorker.joinable()) mWorker.join();
    mIncoming.clear();
    // After the join this thread may touch the worker's list. Each easy handle must leave the
    // multi handle before it is cleaned up, and the multi handle must go before the global
    // cleanup.
    for (auto& transfer : mRunning)
        if (transfer->easy) curl_multi_remove_handle(static_cast<CURLM*>(mMulti), transfer->easy);
    mRunning.clear();
    if (mMulti) curl_multi_cleanup(static_cast<CURLM*>(mMulti));
    if (mCurlReady) curl_global_cleanup();
}

std::uint64_t HTTPClient::Submit(TransferSettings settings, std::weak_ptr<HTTPRequest> owner) {
    if (!mMulti) return Refuse(std::move(owner), "the HTTP client is not available");
    auto transfer = std::make_unique<Transfer>();
    transfer->settings = std::move(settings);
    transfer->owner = std::move(owner);
    std::uint64_t id;
    {
        std::lock_guard lock(mMutex);
        // Refuse draws from the same counter, so ids are unique across both. Counting starts at 1,
        // which leaves 0 to mean that no send is under way.
        id = mNextId++;
        transfer->id = id;
        mIncoming.push_back(std::move(transfer));
    }
    Wake();
    return id;
}

// The refusal is queued and not reported at once, so the caller can store the returned id before
// its request is told. The worker needs no wake-up because it never reads this list.
std::uint64_t HTTPClient::Refuse(std::weak_ptr<HTTPRequest> owner, std::string errorText) {
    std::lock_guard lock(mMutex);
    Completion done;
    done.id = mNextId++;
    done.owner = std::move(owner);
    done.state = HTTPRequestStates::Error;
    done.errorText = std::move(errorText);
    const std::uint64_t id = done.id;
    mDone.push_back(std::move(done));
    return id;
}

void HTTPClient::Cancel(std::uint64_t id) {
    if (id == 0) return;
    {
        std::lock_guard lock(mMutex);
        // Not yet taken by the worker: drop it here.
        auto it = std::find_if(mIncoming.begin(), mIncoming.end(), [id](const auto& t) { return t->id == id; });
        if (it != mIncoming.end()) {
            mIncoming.erase(it);
            return;
        }
        // The worker has already taken this transfer, and only it may remove a running handle. If
        // the transfer has ended meanwhile, the worker finds no match and the id is ignored.
        mCancels.push_back(id);
    }
    Wake();
}

std::size_t HTTPClient::ActiveCount() const {
    std::lock_guard lock(mMutex);
    return mActive;
}

// curl_multi_wakeup may be called from another thread, and it also cuts short a poll that has not
// begun yet, so work queued just before the worker sleeps is not left waiting.
void HTTPClient::Wake() {
    if (mMulti) curl_multi_wakeup(static_cast<CURLM*>(mMulti));
}

void HTTPClient::PollCompletions() {
    std::deque<Completion> done;
    {
        std::lock_guard lock(mMutex);
        // The queue is taken out so that callbacks run without the lock. A callback may send
        // again, which locks the same non-recursive mutex, and a completion it queues waits for
        // the next Poll.
        done.swap(mDone);
    }
    for (Completion& c : done) {
        // A request that is gone, or has moved on to another send, drops it.
        if (auto request = c.owner.lock())
            request->OnTransferEnded(c.id, c.state, std::move(c.response), std::move(c.errorText));
    }
}

// Each pass takes the new work under the lock, starts and cancels transfers, lets libcurl make
// progress, collects what has ended and then sleeps until there is activity.
void HTTPClient::Run() {
    auto* multi = static_cast<CURLM*>(mMulti);
    for (;;) {
        std::vector<std::unique_ptr<Transfer>> incoming;
        std::vector<std::uint64_t> cancels;
        {
            std::lock_guard lock(mMutex);
            if (mStop) break;
            incoming.swap(mIncoming);
            cancels.swap(mCancels);
        }
        for (auto& transfer : incoming) StartTransfer(std::move(transfer));
        for (std::uint64_t id : cancels) {
            auto it = std::find_if(mRunning.begin(), mRunning.end(), [id](const auto& t) { return t->id == id; });
            if (it == mRunning.end()) continue;  // already ended
            // Detach before erasing, because erasing destroys the transfer and cleans up its easy
            // handle.
            curl_multi_remove_handle(multi, (*it)->easy);
            mRunning.erase(it);
        }

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            // Both values are copied out now because the message is no longer valid once the
            // handle is removed from the multi handle.
            CURL* easy = msg->easy_handle;
            const CURLcode result = msg->data.result;
            auto it = std::find_if(mRunning.begin(), mRunning.end(), [easy](const auto& t) { return t->easy == easy; });
            if (it == mRunning.end()) continue;
            std::unique_ptr<Transfer> transfer = std::move(*it);
            mRunning.erase(it);
            curl_multi_remove_handle(multi, easy);
            EndTransfer(*transfer, result);
        }
        {
            std::lock_guard lock(mMutex);
            // A copy of the size lets ActiveCount answer from the main thread without touching the
            // worker's own list.
            mActive = mRunning.size();
        }
        // Waits for socket activity, a libcurl timer or a wake-up, for at most one second.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
}

void HTTPClient::StartTransfer(std::unique_ptr<Transfer> transfer) {
    // libcurl keeps raw pointers to this object and its body. They stay valid when the transfer
    // moves into mRunning, because only the unique_ptr moves.
    Transfer& t = *transfer;
    t.easy = curl_easy_init();
    bool ok = t.easy != nullptr;
    // After the first failure the remaining options are skipped, which also keeps a null easy
    // handle from being used.
    auto set = [&](CURLoption option, auto value) {
        if (ok && curl_easy_setopt(t.easy, option, value) != CURLE_OK) ok = false;
    };
    set(CURLOPT_URL, t.settings.url.c_str());
    set(CURLOPT_PROTOCOLS_STR, kAllowedProtocols);
    set(CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols);
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, HTTPRequest::MaxRedirects);
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max<std::int64_t>(t.settings.connectTimeoutMs, 1)));
    set(CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<std::int64_t>(t.settings.timeoutMs, 1)));
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(std::max<std::int64_t>(t.settings.maxResponseBytes, 0)));
    set(CURLOPT_WRITEFUNCTION, &Transfer::Write);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&t));
    set(CURLOPT_ERRORBUFFER, t.errorBuffer);
    if (t.settings.post) {
        static const char kEmpty[] = "";
        set(CURLOPT_POST, 1L);
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.settings.body.size()));
        // The body is sent as it is; a null pointer would make libcurl read it elsewhere.
        set(CURLOPT_POSTFIELDS, t.settings.body.empty() ? kEmpty : reinterpret_cast<const char*>(t.settings.body.data()));
        // No "100-continue" round trip before the body.
        t.headers = curl_slist_append(t.headers, "Expect:");
    } else {
        set(CURLOPT_HTTPGET, 1L);
    }
    for (const std::string& header : t.settings.headers) {
        // On failure curl_slist_append returns null and leaves the old list intact, so the old
        // pointer is kept for the destructor to free.
        curl_slist* grown = curl_slist_append(t.headers, header.c_str());
        if (!grown) ok = false;
        else t.headers = grown;
    }
    if (t.headers) set(CURLOPT_HTTPHEADER, t.headers);

    if (ok && curl_multi_add_handle(static_cast<CURLM*>(mMulti), t.easy) == CURLM_OK) {
        mRunning.push_back(std::move(transfer));
        return;
    }
    // The handle never joined the multi handle, so no message will come for it and the error must
    // be queued here.
    Completion done;
    done.id = t.id;
    done.owner = t.owner;
    done.state = HTTPRequestStates::Error;
    done.errorText = "the HTTP transfer could not be set up";
    std::lock_guard lock(mMutex);
    mDone.push_back(std::move(done));
}

void HTTPClient::EndTransfer(Transfer& t, int resultCode) {
    const auto result = static_cast<CURLcode>(resultCode);
    Completion done;
    done.id = t.id;
    done.owner = t.owner;
    // Checked first, because going over the cap in Write would otherwise be reported as a plain
    // write error.
    if (t.overflow || result == CURLE_FILESIZE_EXCEEDED) {
        done.state = HTTPRequestStates::Error;
        done.errorText = "response larger than " + std::to_string(t.settings.maxResponseBytes) + " bytes";
    } else if (result == CURLE_OK) {
        // Any HTTP status counts as Finished: a 404 arrives as a response with status 404, not as
        // an error.
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        done.state = HTTPRequestStates::Finished;
        done.response = HTTPResponse{static_cast<std::int32_t>(status), std::move(t.data)};
    } else {
        // The error buffer holds the more detailed text but may be empty, in which case the
        // general text for the code is used.
        done.errorText = t.errorBuffer[0] ? std::string(t.errorBuffer) : std::string(curl_easy_strerror(result));
        if (result == CURLE_OPERATION_TIMEDOUT) {
            // Never connected: the connect time-out; otherwise the total one.
            curl_off_t connected = 0;
            curl_easy_getinfo(t.easy, CURLINFO_CONNECT_TIME_T, &connected);
            done.state = connected == 0 ? HTTPRequestStates::ConnectionTimedOut : HTTPRequestStates::TimedOut;
        } else if (result == CURLE_ABORTED_BY_CALLBACK) {
            done.state = HTTPRequestStates::Aborted;
        } else {
            done.state = HTTPRequestStates::Error;
        }
    }
    std::lock_guard lock(mMutex);
    mDone.push_back(std::move(done));
}

}  // namespace Plumo
