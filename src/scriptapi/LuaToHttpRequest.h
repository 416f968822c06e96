// HTTP requests for scripts: the script class "HTTPRequest" over Plumo::HTTPRequest, and the
// Tarvel functions NetWWWRequest, NetStopWWWRequest and NetGetPing.
//
// NetWWWRequest(url, post, onBegin, onComplete) queues a request on the HTTP queue
// (Plumo::HTTPWrapMgr) and gives its handle: "http://" goes in front of a URL without an
// http(s) scheme, an empty or missing post makes a GET, any other a POST of exactly its
// bytes. The two functions travel in a RefWeaks holder (slot 0 begin, slot 1 complete) and
// are called, each with the request, in protected calls on the main state: an error in
// them is logged and the queue goes on.
//
// The request object is shared: a script may keep it after the queue has disposed it.
// Members of the class: `error` (nil on a successful answer, else its status code; without
// an answer the error text, "\n" and the trace, or "No Exception"), `bytes` (the body as a
// byte array), `dataAsText` (the body as text), `Dispose()` (releases the request; a
// second call does nothing). Reading `bytes` or `dataAsText` of a request without an
// answer raises the script error; once the request is disposed (by Dispose, or by the
// queue right after the complete callback) every member but Dispose raises it.
//
// NetGetPing(host, timeout) is the UDP probe of "address:port" (kv_gameware_net::
// MyPingByUDP), -1 on any failure; a host text without a colon and a port gives -1 at once,
// without a look-up. It blocks the main thread for up to the time-out.
//
// Main thread only (the HTTP client's own threads never reach this code).
#pragma once

#include <any>
#include <array>
#include <memory>

#include "foundation/HTTPRequest.h"
#include "platform/ScriptHandles.h"
#include "platform/ScriptLua.h"

class LuaToHttpRequest {
public:
    LuaToHttpRequest() = delete;

    // The script functions of one queued request: slot 0 begin, slot 1 complete.
    class RefWeaks {
    public:
        // Stores a function in slot 0 or 1; other slots are ignored.
        void Set(int slot, std::shared_ptr<vorn::LuaFunction> function);
        // The function of the slot; none for an empty slot or one outside 0 and 1.
        std::shared_ptr<vorn::LuaFunction> Get(int slot) const;

    private:
        std::array<std::shared_ptr<vorn::LuaFunction>, 2> mSlots;
    };

    // Registers the class "HTTPRequest"; the stack ends where it was.
    static void Register(lua_State* state);

    // The queue's callbacks: call slot 0 and slot 1 of the holder.
    static void OnHTTPBegin(const std::shared_ptr<Plumo::HTTPRequest>& request, const std::any& refData);
    static void OnHTTPComplete(const std::shared_ptr<Plumo::HTTPRequest>& request, const std::any& refData);

    // The URL as it is requested.
    static std::string RequestUrl(std::string url);

    // Members.
    static int get_error(lua_State* L);
    static int get_bytes(lua_State* L);
    static int get_dataAsText(lua_State* L);
    static int Dispose(lua_State* L);

    // Tarvel functions.
    static int NetWWWRequest(lua_State* L);
    static int NetStopWWWRequest(lua_State* L);
    static int NetGetPing(lua_State* L);
};
