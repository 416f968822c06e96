/*
 * Carries one queued request from its creation through its callbacks to its disposal. CreateHTTP
 * makes and sends the client request once, Preprocess and Postprocess do nothing without it, and a
 * static finished callback resends failures using a counter kept in the request's Tag.
 */
#include "foundation/HTTPBundle.h"

#include <exception>

#include "foundation/log/FWDebugUtil.h"

namespace Plumo {

std::shared_ptr<HTTPRequest> HTTPBundle::CreateHTTP() {
    if (http) return http;
    auto request = HTTPRequest::Create(fileUri, post ? HTTPMethods::Post : HTTPMethods::Get, &OnHTTPRequestFinished);
    if (post) request->RawData = *post;
    request->ConnectTimeoutMs = ConnectTimeoutMs;
    request->TimeoutMs = TimeoutMs;
    http = request;
    request->Send();
    return request;
}

void HTTPBundle::Preprocess() {
    if (http && funcBegin) Call(funcBegin, "begin");
}

void HTTPBundle::Postprocess() {
    if (!http) return;
    if (funcFinish) Call(funcFinish, "finish");
    Dispose();
}

void HTTPBundle::OnFailed() { http.reset(); }

void HTTPBundle::Dispose() {
    if (!http) return;
    // The entry lets go of the request before disposing it, so isCreate is already false while
    // Dispose runs.
    std::shared_ptr<HTTPRequest> request = std::move(http);
    http.reset();
    request->Dispose();
}

void HTTPBundle::OnPut() {
    fileUri.clear();
    post.reset();
    http.reset();
    funcBegin = nullptr;
    funcFinish = nullptr;
    handle = 0;
    refData.reset();
}

void HTTPBundle::Call(const OnHTTPFunc& func, const char* which) {
    // Copies keep the request, the callback and the reference object alive while the
    // callback runs, whatever it does to this entry or the queue.
    std::shared_ptr<HTTPRequest> request = http;
    OnHTTPFunc callback = func;
    std::any ref = refData;
    try {
        callback(request, ref);
    } catch (const std::exception& e) {
        FWDebugUtil::Exception(e, std::string("[HTTPWrapMgr] ") + which + " callback");
    }
}

void HTTPBundle::OnHTTPRequestFinished(const std::shared_ptr<HTTPRequest>& request, const HTTPResponse*) {
    if (!request || request->State() != HTTPRequestStates::Error) return;
    std::int32_t count = 1;
    if (const auto* sent = std::any_cast<std::int32_t>(&request->Tag)) {
        // The first error finds no number in Tag and stores 1, and later ones store 2 and 3. The
        // fourth error finds 3 and stops, so a request is sent at most four times.
        if (*sent >= MaxResends) return;  // given up: the request stays in the error state
        count = *sent + 1;
    }
    request->Tag = count;
    // Sending from inside the callback works because the request has already cleared its transfer
    // id.
    request->Send();
    FWDebugUtil::LogNote("HTTPRequest.Send retry {0}", count);
}

}  // namespace Plumo
