// The program's HTTP client request: one request (method, URL, body, headers, time-outs)
// that can be sent, sent again, aborted and disposed, and that keeps the outcome of its
// last send: its state, the response (status code, body bytes and text) or the error text.
//
// Sending hands the transfer to the client's worker thread (HTTPClient); the end of a send
// comes back to the main thread when HTTPClient::Poll drains the completed transfers
// (the HTTP queue's routine does so once per frame). Only then do the state and the
// response change and the finished callback run. Everything here is main-thread only.
//
// Safety: only "http" and "https" URLs are sent (any other scheme ends the send in the
// error state without touching the network), redirects are followed only to http(s) and at
// most MaxRedirects times, TLS peer and host checks are always on, and a response body
// larger than MaxResponseBytes (64 MiB unless set lower) ends the send in the error state.
//
// The script class "HTTPRequest" wraps this type once the script layer exists: its `error`
// reads Response() (status code) or ErrorText(), `bytes` and `dataAsText` the response,
// `Dispose` calls Dispose().
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Plumo {

class HTTPClient;

enum class HTTPMethods { Get, Post };

// Finished, Error, Aborted, ConnectionTimedOut and TimedOut are final.
enum class HTTPRequestStates {
    Initial,
    Queued,      // waiting to be sent (this client goes from Initial straight to Processing)
    Processing,  // being transferred
    Finished,    // a response arrived (whatever its status code)
    Error,       // the transfer failed without a response
    Aborted,
    ConnectionTimedOut,
    TimedOut,
};

const char* HTTPRequestStateName(HTTPRequestStates state);

// What the server answered.
struct HTTPResponse {
    std::int32_t StatusCode = 0;
    std::vector<std::uint8_t> Data;

    // A 2xx status.
    bool IsSuccess() const { return StatusCode >= 200 && StatusCode < 300; }
    // The body as text (the bytes as they came, taken for UTF-8).
    std::string DataAsText() const { return std::string(Data.begin(), Data.end()); }
};

class HTTPRequest : public std::enable_shared_from_this<HTTPRequest> {
public:
    // Called on the main thread at the end of every send (after each resend too), and
    // when the request is aborted. The response is null when there was none.
    using FinishedCallback =
        std::function<void(const std::shared_ptr<HTTPRequest>& request, const HTTPResponse* response)>;

    static constexpr std::int64_t DefaultConnectTimeoutMs = 20000;
    static constexpr std::int64_t DefaultTimeoutMs = 60000;
    static constexpr std::int64_t DefaultMaxResponseBytes = 64LL * 1024 * 1024;
    static constexpr long MaxRedirects = 10;

    static std::shared_ptr<HTTPRequest> Create(std::string uri, HTTPMethods method = HTTPMethods::Get,
                                               FinishedCallback callback = {});
    ~HTTPRequest();
    HTTPRequest(const HTTPRequest&) = delete;
    HTTPRequest& operator=(const HTTPRequest&) = delete;

    const std::string& Uri() const { return mUri; }
    HTTPMethods Method() const { return mMethod; }

    // The raw body of a POST (an empty array is an empty body), sent as it is; without a
    // "Content-Type" header of the caller's, libcurl's default for a POST body applies.
    std::vector<std::uint8_t> RawData;
    // Extra request headers, sent as "name: value".
    std::vector<std::pair<std::string, std::string>> Headers;
    std::int64_t ConnectTimeoutMs = DefaultConnectTimeoutMs;
    std::int64_t TimeoutMs = DefaultTimeoutMs;
    std::int64_t MaxResponseBytes = DefaultMaxResponseBytes;
    // Free for the owner (the HTTP queue keeps its resend count here); none at first.
    std::any Tag;
    FinishedCallback Callback;

    HTTPRequestStates State() const { return mState; }
    bool IsFinalState() const;
    // Null unless the last send got an answer (and the request is not disposed).
    const HTTPResponse* Response() const { return mResponse ? &*mResponse : nullptr; }
    // Why the last send failed; empty when it did not.
    const std::string& ErrorText() const { return mErrorText; }
    bool IsDisposed() const { return mDisposed; }

    // Starts a send. Ignored while a send is under way and after Dispose. A URL that is
    // not http(s) is refused: the send ends in the error state at the next poll.
    void Send();
    // Ends a send under way at once: the transfer is cancelled, the state becomes Aborted
    // and the finished callback runs now. Does nothing when no send is under way.
    void Abort();
    // Cancels a send under way (the state becomes Aborted, no callback runs) and drops the
    // response. The request can not be sent again. Safe to call more than once.
    void Dispose();

private:
    friend class HTTPClient;
    HTTPRequest(std::string uri, HTTPMethods method, FinishedCallback callback);

    // The end of the send with this transfer id, on the main thread (from HTTPClient::Poll).
    void OnTransferEnded(std::uint64_t transferId, HTTPRequestStates state, std::optional<HTTPResponse> response,
                         std::string errorText);
    void CancelTransfer();

    std::string mUri;
    HTTPMethods mMethod;
    HTTPRequestStates mState = HTTPRequestStates::Initial;
    std::optional<HTTPResponse> mResponse;
    std::string mErrorText;
    std::uint64_t mTransferId = 0;  // the send under way, 0 when none
    bool mDisposed = false;
    std::shared_ptr<HTTPClient> mClient;  // kept while this request lives
};

}  // namespace Plumo
