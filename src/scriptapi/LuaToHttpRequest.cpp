/*
 * Gives Lua scripts HTTP requests with callbacks, and a UDP ping. NetWWWRequest puts two script
 * functions into a RefWeaks holder that travels with the request as its reference data. The begin
 * and complete hooks hand that data to CallSlot, which calls the matching function with the
 * request object. The script then reads the outcome through the registered members; bytes and
 * dataAsText raise an error without a response, so error is the one to read first.
 */
#include "scriptapi/LuaToHttpRequest.h"

#include <optional>
#include <string>
#include <vector>

#include "foundation/HTTPWrapMgr.h"
#include "foundation/shell/GameGlobal.h"
#include "foundation/kv_gameware_net.h"
#include "script/LuaRgsHelper.h"
#include "script/LuaToAddonMgr.h"

namespace {

using RequestPtr = std::shared_ptr<Plumo::HTTPRequest>;

// The receiver of a member; raises `missing` as the script error when it is no request.
RequestPtr Receiver(lua_State* L, const char* member) {
    // Both error calls leave the function, so members use the result untested. A table is reported
    // as an unknown member; any other value that yields no request is reported as a nil index.
    RequestPtr request = LuaRgsHelper::Get<RequestPtr>(1);
    if (request) return request;
    if (lua_istable(L, 1)) luaL_error(L, "unknown member name %s", member);
    luaL_error(L, "attempt to index %s on a nil value", member);
    return nullptr;
}

// The answer of a request that has one; raises the script error otherwise.
const Plumo::HTTPResponse& Answer(lua_State* L, const RequestPtr& request, const char* member) {
    // Disposal is tested before the response is asked for, so a disposed request gets its own
    // message and not the one about a missing response.
    if (request->IsDisposed()) luaL_error(L, "HTTPRequest.%s : the request is disposed", member);
    const Plumo::HTTPResponse* response = request->Response();
    if (!response) luaL_error(L, "HTTPRequest.%s : the request has no response", member);
    return *response;
}

void CallSlot(const RequestPtr& request, const std::any& refData, int slot) {
    // The pointer form of any_cast gives null on another type instead of throwing. The type named
    // here must match exactly what NetWWWRequest stores, or the callbacks silently stop.
    const auto* holder = std::any_cast<std::shared_ptr<LuaToHttpRequest::RefWeaks>>(&refData);
    if (!holder || !*holder) return;
    // The local shared pointer keeps the function handle alive during the call, even if the slot
    // is changed meanwhile.
    std::shared_ptr<vorn::LuaFunction> function = (*holder)->Get(slot);
    // The call runs on the base state and not on the coroutine that issued the request, which may
    // have ended by now.
    lua_State* L = LuaToAddonMgr::mBaseState ? LuaToAddonMgr::mBaseState->L() : nullptr;
    if (!function || !L || GameGlobal::IsAppExit) return;
    // The guard is given m_L before the next line replaces it; with the two lines swapped it would
    // see the new state instead of the previous one.
    LuaRgsHelper::SafeCall::GuardL guard(LuaToAddonMgr::m_L);
    LuaToAddonMgr::m_L = L;
    // The function has to be set up before its argument is pushed, as Lua expects the arguments
    // above the function.
    std::int32_t top = LuaRgsHelper::PCallCreate(L, function);
    LuaRgsHelper::Put(request);
    LuaRgsHelper::PCall(L, top, 1);
}

}  // namespace

// ---- the holder ----

void LuaToHttpRequest::RefWeaks::Set(int slot, std::shared_ptr<vorn::LuaFunction> function) {
    // Only 0 (begin) and 1 (complete) exist; a function given for another slot is dropped without
    // an error.
    if (slot == 0 || slot == 1) mSlots[static_cast<std::size_t>(slot)] = std::move(function);
}

std::shared_ptr<vorn::LuaFunction> LuaToHttpRequest::RefWeaks::Get(int slot) const {
    // An unknown slot reads like an empty one, and CallSlot then makes no call.
    if (slot != 0 && slot != 1) return nullptr;
    return mSlots[static_cast<std::size_t>(slot)];
}

// ---- registration ----

void LuaToHttpRequest::Register(lua_State* /*state*/) {
    // Held in a local variable, the scope object lasts until the end of the function, while the
    // members below are registered.
    LuaRgsHelper::RgsObject scope = LuaRgsHelper::RgsClass<Plumo::HTTPRequest>("HTTPRequest");
    LuaRgsHelper::ClassType<Plumo::HTTPRequest>();
    LuaRgsHelper::PropertyX("error", &get_error, nullptr);
    LuaRgsHelper::PropertyX("bytes", &get_bytes, nullptr);
    LuaRgsHelper::PropertyX("dataAsText", &get_dataAsText, nullptr);
    LuaRgsHelper::FunctionX("Dispose", &Dispose);
}

// ---- callbacks ----

void LuaToHttpRequest::OnHTTPBegin(const std::shared_ptr<Plumo::HTTPRequest>& request, const std::any& refData) {
    // Slot 0 holds the third argument of NetWWWRequest, slot 1 the fourth.
    CallSlot(request, refData, 0);
}

void LuaToHttpRequest::OnHTTPComplete(const std::shared_ptr<Plumo::HTTPRequest>& request, const std::any& refData) {
    CallSlot(request, refData, 1);
}

// ---- members ----

int LuaToHttpRequest::get_error(lua_State* L) {
    RequestPtr request = Receiver(L, "error");
    if (request->IsDisposed()) return luaL_error(L, "HTTPRequest.error : the request is disposed");
    const Plumo::HTTPResponse* response = request->Response();
    if (response) {
        // The type of the result tells the cases apart: nil for success, a number for an answer
        // with a failing status (404 gives 404), and a text when there is no response.
        if (response->IsSuccess()) {
            lua_pushnil(L);
            return 1;
        }
        lua_pushinteger(L, response->StatusCode);
        return 1;
    }
    // The client keeps no stack trace of its failures: the trace part is empty.
    if (!request->ErrorText().empty()) return LuaRgsHelper::Put(request->ErrorText() + "\n");
    // A request with neither a response nor an error text still yields a text, so a non-nil error
    // alone does not prove a failure.
    return LuaRgsHelper::Put(std::string("No Exception"));
}

int LuaToHttpRequest::get_bytes(lua_State* L) {
    RequestPtr request = Receiver(L, "bytes");
    const Plumo::HTTPResponse& response = Answer(L, request, "bytes");
    // The body goes out as a byte buffer object; dataAsText is the member that gives a Lua string.
    return LuaRgsHelper::Put(vorn::ByteBuffer(response.Data));
}

int LuaToHttpRequest::get_dataAsText(lua_State* L) {
    RequestPtr request = Receiver(L, "dataAsText");
    const std::string text = Answer(L, request, "dataAsText").DataAsText();
    // The explicit length keeps zero bytes within the body from ending the string early.
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

int LuaToHttpRequest::Dispose(lua_State* L) {
    Receiver(L, "Dispose")->Dispose();
    return 0;
}

// ---- Tarvel functions ----

std::string LuaToHttpRequest::RequestUrl(std::string url) {
    if (url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0) return url;
    return "http://" + url;
}

int LuaToHttpRequest::NetWWWRequest(lua_State* /*L*/) {
    std::string url = RequestUrl(LuaRgsHelper::Get<std::string>(1));
    std::string post = LuaRgsHelper::Get<std::string>(2);
    std::optional<std::vector<std::uint8_t>> body;
    // An empty post text leaves the optional unset, so the request is created with no body at all,
    // not with one of zero length.
    if (!post.empty()) body = std::vector<std::uint8_t>(post.begin(), post.end());
    auto holder = std::make_shared<RefWeaks>();
    // Both slots are filled before the request is created, so the begin callback finds its
    // function however early it comes.
    holder->Set(0, LuaRgsHelper::GetFunction(3, true));
    holder->Set(1, LuaRgsHelper::GetFunction(4, true));
    std::int32_t handle = Plumo::HTTPWrapMgr::CreateHTTPRequest(std::move(url), std::move(body), std::any(holder),
                                                                 &OnHTTPBegin, &OnHTTPComplete);
    // The script needs this handle to stop the request through NetStopWWWRequest.
    return LuaRgsHelper::Put(handle);
}

int LuaToHttpRequest::NetStopWWWRequest(lua_State* /*L*/) {
    Plumo::HTTPWrapMgr::StopHTTPRequest(LuaRgsHelper::Get<std::int32_t>(1));
    return 0;
}

int LuaToHttpRequest::NetGetPing(lua_State* /*L*/) {
    std::string host = LuaRgsHelper::Get<std::string>(1);
    std::int32_t timeout = LuaRgsHelper::Get<std::int32_t>(2);
    // A host text without a colon and a port names nothing to probe: -1 without a look-up.
    if (host.find(':') == std::string::npos) return LuaRgsHelper::Put<std::int32_t>(-1);
    return LuaRgsHelper::Put(kv_gameware_net::MyPingByUDP(host, timeout));
}
