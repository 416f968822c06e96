// One request of the HTTP queue: what to send, the callbacks, the caller's reference
// object, and the client request once it has been made.
//
// The queue sends an entry's request with CreateHTTP (connect time-out 4 s, total 8 s),
// runs the begin callback with Preprocess, and when the request has ended the finish
// callback with Postprocess, which then disposes the request. A request whose send ends in
// the error state is sent again by OnHTTPRequestFinished, at most MaxResends times, each
// resend noted as "HTTPRequest.Send retry {0}" with its number; time-outs and aborts are
// not sent again. The time-outs are the network's, on the real clock (the virtual clock of
// headless runs does not apply to the wire).
//
// Main thread only.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/HTTPRequest.h"

namespace Plumo {

// A begin or finish callback: (the client request, the caller's reference object).
using OnHTTPFunc = std::function<void(const std::shared_ptr<HTTPRequest>& request, const std::any& refData)>;

class HTTPBundle {
public:
    static constexpr std::int64_t ConnectTimeoutMs = 4000;
    static constexpr std::int64_t TimeoutMs = 8000;
    static constexpr std::int32_t MaxResends = 3;

    std::string fileUri;
    // Set: a POST with these bytes as its raw body (an empty array too). None: a GET.
    std::optional<std::vector<std::uint8_t>> post;
    std::shared_ptr<HTTPRequest> http;
    OnHTTPFunc funcBegin;
    OnHTTPFunc funcFinish;
    std::int32_t handle = 0;
    std::any refData;

    bool isCreate() const { return http != nullptr; }

    // The client request: the one already made, or a new one, made and sent now.
    std::shared_ptr<HTTPRequest> CreateHTTP();
    // The begin callback, when there is a request and a callback.
    void Preprocess();
    // The finish callback (when set), then disposes the request if it is still held.
    void Postprocess();
    // Lets go of the request without disposing it.
    void OnFailed();
    // Disposes the request, if any, and lets go of it.
    void Dispose();
    // Clears every field, for the spare pool.
    void OnPut();

    // The client's finished callback of every send: the resend rule.
    static void OnHTTPRequestFinished(const std::shared_ptr<HTTPRequest>& request, const HTTPResponse* response);

private:
    void Call(const OnHTTPFunc& func, const char* which);
};

}  // namespace Plumo
