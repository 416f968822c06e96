// Script functions registered per command, called later by program code with the
// command's parameter and data; and the connection status numbers turned into UI events.
//
// A command key is (cmd AND 0xFFFF) OR ((cmdType AND 0xFFFF) shifted left by 16): both
// parts are masked to 16 bits, so no cmd can reach into the cmdType half.
//
// The functions live in the main script state. The table reaches that state only through
// the ScriptState seam: the script layer installs its implementation over the main Lua
// state (a value at a stack index, registry references, the protected call with the
// traceback handler) with SetMainState, and removes it when the state closes.
// FunctionState is a C++ form of the seam whose "functions" are std::function values,
// for program code and tests while no Lua state is in play.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class kv_callback2 {
public:
    // Connection status numbers; those from 10 up are raised as UI events named after the
    // member, the others never.
    enum class STATUS : std::int32_t {
        STATUS_NOTING = 0,
        STATUS_CONNECTING = 1,
        STATUS_DROPPED = 2,
        STATUS_WORKING = 4,
        STATUS_CONNECTFAIL = -1,
        STATUS_GATE_CON_ING = 10,
        STATUS_GATE_CON_OK = 11,
        STATUS_GATE_CON_FAILED = 12,
        STATUS_GATE_DROPPED = 13,
        STATUS_HOME_CON_ING = 20,
        STATUS_HOME_CON_OK = 21,
        STATUS_HOME_CON_FAILED = 22,
        STATUS_HOME_DROPPED = 23,
        STATUS_ROOM_WORKING = 30,
        STATUS_ROOM_FAILED = 31,
        STATUS_ROOM_DROPPED = 32,
    };

    // What the table needs of the main script state.
    class ScriptState {
    public:
        virtual ~ScriptState() = default;
        // True when the value at the stack position is a function.
        virtual bool IsFunction(int index) const = 0;
        // A new registry reference (0 or more) to a copy of the value at the stack position.
        virtual int Ref(int index) = 0;
        // Releases a registry reference.
        virtual void Unref(int ref) = 0;
        // Calls the function stored at ref with cmdType, cmd, param (integers) and data (a
        // byte string; nil when none), protected: a failing call is logged, the state is
        // restored, and nothing reaches the caller.
        virtual void Call(int ref, int cmdType, int cmd, int param, std::optional<std::string_view> data) = 0;
        // Raises a script error with the text in the calling script; does not return.
        [[noreturn]] virtual void RaiseError(const char* text) = 0;
    };

    // The C++ form of the seam: a stack of std::function values (an empty function stands
    // for a value that is not a function) and a registry of references to them. A function
    // that throws a std::exception is logged with FWDebugUtil, like a failing script call;
    // RaiseError throws std::runtime_error with the text.
    class FunctionState : public ScriptState {
    public:
        using Function = std::function<void(int cmdType, int cmd, int param, std::optional<std::string_view> data)>;

        // Pushes the value and returns its stack position (from 1).
        int Push(Function fn);
        // Empties the stack.
        void Clear() { mStack.clear(); }
        // References not yet released.
        std::size_t LiveRefs() const { return mRegistry.size(); }

        bool IsFunction(int index) const override;
        int Ref(int index) override;
        void Unref(int ref) override;
        void Call(int ref, int cmdType, int cmd, int param, std::optional<std::string_view> data) override;
        [[noreturn]] void RaiseError(const char* text) override;

    private:
        const Function* At(int index) const;

        std::vector<Function> mStack;
        std::map<int, Function> mRegistry;
        int mNextRef = 1;
    };

    // One registered function.
    class LuaFunc {
    public:
        LuaFunc(int ref, std::string name) : m_ref(ref), m_name(std::move(name)) {}

        // Releases any reference held, then refers to a copy of the value at index.
        void Ref(int index);
        // When m_ref >= 0, releases it and sets m_ref to -2.
        void Unref();
        // Calls the function at registry reference r with the command's values; data of
        // length 0 is passed as nil. Nothing for r < 0 or without a main state.
        static void Call(int r, int cmdType, int cmd, int param, std::span<const std::uint8_t> data);

        int m_ref = -2;  // -2 when it holds none
        std::string m_name;
    };

    kv_callback2();
    ~kv_callback2();
    kv_callback2(const kv_callback2&) = delete;
    kv_callback2& operator=(const kv_callback2&) = delete;

    static std::int32_t MakeEventName(int cmdType, int cmd);

    // Registers the function at stack position index under the command key and name. A
    // second registration under a key replaces the function when the name is the same and
    // changes nothing when it differs. Raises the script errors "kv_callback : bad callback
    // function type" and "kv_callback : bad callback function name" (empty name). Without
    // a main state there is no function to take: throws std::runtime_error with the first
    // text.
    void SetOnCallBack(int cmdType, int cmd, int index, std::string_view name);
    // Releases and removes the entry of the key when its name equals name exactly.
    void RemoveCallBack(int cmdType, int cmd, int index, std::string_view name);
    // Calls the entry of the key, if any, with param and data.
    void InvokeCallBack(int cmdType, int cmd, int param, std::span<const std::uint8_t> data);
    // Releases every entry's reference while the main state exists and empties the table.
    // Without a main state the references died with it: the entries are dropped unreleased.
    void ClearLuaCallback();
    void Dispose() { ClearLuaCallback(); }
    void Dispose2(bool /*disposing*/) { ClearLuaCallback(); }

    // For msg 10 to 13, 20 to 23 and 30 to 32, raises the UI event named after the STATUS
    // member, with no arguments; any other msg does nothing. data is not used.
    static void InvokeSignalS(int msg, std::span<const std::uint8_t> data);
    // The event name of a status number that is raised, else none.
    static std::optional<std::string_view> StatusEventName(int msg);

    // The main script state; null while there is none.
    static ScriptState* MainState() { return sMainState; }
    static void SetMainState(ScriptState* state) { sMainState = state; }
    // Where InvokeSignalS raises its events (the UI root's event call, through the UI event
    // bus: the program installs it at start); an empty function drops them.
    using UIEventSink = std::function<void(std::string_view eventName)>;
    static void SetUIEventSink(UIEventSink sink) { sUIEventSink = std::move(sink); }

    // The entries by command key.
    const std::unordered_map<std::int32_t, LuaFunc>& callBackMap() const { return callBackMapLua; }

private:
    std::unordered_map<std::int32_t, LuaFunc> callBackMapLua;

    static inline ScriptState* sMainState = nullptr;
    static inline UIEventSink sUIEventSink;
};
