/*
 * Holds the state of one HTTP request and lets it be sent, aborted, sent again and disposed. Send
 * checks the address and headers and passes a copy of the settings to the shared client, whose
 * answer comes back through OnTransferEnded. The transfer id links the two: it is nonzero just
 * while a send is under way, and an answer with another id is dropped.
 */
#include "foundation/HTTPRequest.h"

#include <cctype>
#include <exception>
#include <string_view>

#include "foundation/log/FWDebugUtil.h"
#include "foundation/HTTPClient.h"

namespace Plumo {

namespace {

// Only the text is lowered, so the prefix must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

bool IsHttpUrl(std::string_view uri) { return StartsWithNoCase(uri, "http://") || StartsWithNoCase(uri, "https://"); }

// A carriage return or line feed inside a header would end it early and let the rest pass as a
// further header.
bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

const char* HTTPRequestStateName(HTTPRequestStates state) {
    switch (state) {
        case HTTPRequestStates::Initial: return "Initial";
        case HTTPRequestStates::Queued: return "Queued";
        case HTTPRequestStates::Processing: return "Processing";
        case HTTPRequestStates::Finished: return "Finished";
        case HTTPRequestStates::Error: return "Error";
        case HTTPRequestStates::Aborted: return "Aborted";
        case HTTPRequestStates::ConnectionTimedOut: return "ConnectionTimedOut";
        case HTTPRequestStates::TimedOut: return "TimedOut";
    }
    return "Unknown";
}

std::shared_ptr<HTTPRequest> HTTPRequest::Create(std::string uri, HTTPMethods method,
                                                 FinishedCallback callback) {
    return std::shared_ptr<HTTPRequest>(new HTTPRequest(std::move(uri), method, std::move(callback)));
}

HTTPRequest::HTTPRequest(std::string uri, HTTPMethods method, FinishedCallback callback)
    : Callback(std::move(callback)), mUri(std::move(uri)), mMethod(method) {}

// Stops a transfer that nobody can receive any more, since the client holds its requests weakly.
HTTPRequest::~HTTPRequest() { CancelTransfer(); }

bool HTTPRequest::IsFinalState() const {
    switch (mState) {
        case HTTPRequestStates::Finished:
        case HTTPRequestStates::Error:
        case HTTPRequestStates::Aborted:
        case HTTPRequestStates::ConnectionTimedOut:
        case HTTPRequestStates::TimedOut: return true;
        default: return false;
    }
}

void HTTPRequest::Send() {
    if (mDisposed) {
        FWDebugUtil::LogWarning("[HTTPRequest] a disposed request is not sent: {0}", mUri);
        return;
    }
    // A second Send during a transfer changes nothing. After an end or an abort the id is 0, and
    // the same request can be sent again.
    if (mTransferId != 0) return;  // a send is under way
    mResponse.reset();
    mErrorText.clear();
    // Kept for later sends too. Holding it also keeps the client alive for as long as this request
    // exists.
    if (!mClient) mClient = HTTPClient::Shared();
    mState = HTTPRequestStates::Processing;
    if (!IsHttpUrl(mUri)) {
        FWDebugUtil::LogWarning("[HTTPRequest] only http and https addresses are requested: {0}", mUri);
        // The refusal takes the same path as a real failure, so the state stays Processing and the
        // callback waits for the next Poll.
        mTransferId = mClient->Refuse(weak_from_this(), "only http and https addresses are requested");
        return;
    }
    HTTPClient::TransferSettings settings;
    settings.url = mUri;
    settings.post = mMethod == HTTPMethods::Post;
    // Copied, not moved, so that a resend still has the body.
    if (settings.post) settings.body = RawData;
    for (const auto& [name, value] : Headers) {
        if (name.empty() || HasLineBreak(name) || HasLineBreak(value) || name.find(':') != std::string::npos) {
            FWDebugUtil::LogWarning("[HTTPRequest] a malformed header is left out: {0}", name);
            continue;
        }
        settings.headers.push_back(name + ": " + value);
    }
    settings.connectTimeoutMs = ConnectTimeoutMs;
    settings.timeoutMs = TimeoutMs;
    settings.maxResponseBytes = MaxResponseBytes;
    mTransferId = mClient->Submit(std::move(settings), weak_from_this());
}

// Unlike a transfer that ends by itself, an abort runs the finished callback at once, inside this
// call and with no response.
void HTTPRequest::Abort() {
    if (mTransferId == 0) return;
    CancelTransfer();
    mState = HTTPRequestStates::Aborted;
    mErrorText = "aborted";
    FinishedCallback callback = Callback;  // the callback may replace or drop it
    if (!callback) return;
    try {
        callback(shared_from_this(), nullptr);
    } catch (const std::exception& e) {
        FWDebugUtil::Exception(e, "[HTTPRequest] finished callback");
    }
}

// Ends the request for good without running its callback. A final state reached earlier is kept,
// but the response and body are released, so they must be read before this.
void HTTPRequest::Dispose() {
    if (mDisposed) return;
    mDisposed = true;
    if (mTransferId != 0) {
        CancelTransfer();
        mState = HTTPRequestStates::Aborted;
        mErrorText = "aborted";
    }
    mResponse.reset();
    RawData.clear();
    RawData.shrink_to_fit();
    Callback = nullptr;
}

void HTTPRequest::CancelTransfer() {
    // The id is cleared before the client is told, so a completion already queued for this send no
    // longer matches.
    const std::uint64_t id = std::exchange(mTransferId, 0);
    if (id != 0 && mClient) mClient->Cancel(id);
}

void HTTPRequest::OnTransferEnded(std::uint64_t transferId, HTTPRequestStates state,
                                  std::optional<HTTPResponse> response, std::string errorText) {
    // If send 7 is aborted and the request goes out again as 8, a late completion for 7 stops here
    // and leaves send 8 untouched.
    if (transferId == 0 || transferId != mTransferId || mDisposed) return;
    // Cleared before the callback runs, otherwise a Send from inside it would return as already
    // under way.
    mTransferId = 0;
    mState = state;
    mResponse = std::move(response);
    mErrorText = std::move(errorText);
    FinishedCallback callback = Callback;  // the callback may replace or drop it
    if (!callback) return;
    try {
        callback(shared_from_this(), Response());
    } catch (const std::exception& e) {
        FWDebugUtil::Exception(e, "[HTTPRequest] finished callback");
    }
}

}  // namespace Plumo
