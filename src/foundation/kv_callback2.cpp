/*
 * Keeps script functions in a table keyed by command and calls them when program code reports that
 * command. Registering takes a registry reference from the installed ScriptState and stores it
 * with a name in a LuaFunc; invoking looks the key up and hands the reference back to the same
 * state; removing or clearing releases it. The script state and the event sink are static and
 * shared by all instances, so the state must be set before anything is registered. Status numbers
 * take a separate path to the event sink and never touch the table.
 */
#include "kv_callback2.h"

#include <stdexcept>

#include "foundation/log/FWDebugUtil.h"

namespace {

constexpr const char* kBadType = "kv_callback : bad callback function type";
constexpr const char* kBadName = "kv_callback : bad callback function name";

}  // namespace

// ---- FunctionState

int kv_callback2::FunctionState::Push(Function fn) {
    mStack.push_back(std::move(fn));
    return static_cast<int>(mStack.size());
}

const kv_callback2::FunctionState::Function* kv_callback2::FunctionState::At(int index) const {
    // Negative positions count from the top, as on a script stack.
    const int size = static_cast<int>(mStack.size());
    // With three values pushed, -1 gives position 2 (the top), 1 gives 0 (the bottom) and -4 gives
    // -1, which is refused below.
    const int pos = index < 0 ? size + index : index - 1;
    if (index == 0 || pos < 0 || pos >= size) return nullptr;
    // Points into mStack, so it holds only until the next Push or Clear.
    return &mStack[static_cast<std::size_t>(pos)];
}

bool kv_callback2::FunctionState::IsFunction(int index) const {
    const Function* fn = At(index);
    return fn != nullptr && static_cast<bool>(*fn);
}

int kv_callback2::FunctionState::Ref(int index) {
    const Function* fn = At(index);
    if (fn == nullptr || !*fn) return -1;  // nil has no reference
    // Numbers only count up and are not handed out again after Unref, so a stale reference finds
    // nothing instead of another function.
    const int ref = mNextRef++;
    mRegistry.emplace(ref, *fn);
    return ref;
}

void kv_callback2::FunctionState::Unref(int ref) { mRegistry.erase(ref); }

void kv_callback2::FunctionState::Call(int ref, int cmdType, int cmd, int param,
                                       std::optional<std::string_view> data) {
    const auto it = mRegistry.find(ref);
    if (it == mRegistry.end()) {
        FWDebugUtil::LogError("kv_callback : no function at reference {0}", ref);
        return;
    }
    // A copy, so a function that unregisters itself keeps running safely.
    const Function fn = it->second;
    try {
        fn(cmdType, cmd, param, data);
    } catch (const std::exception& e) {
        FWDebugUtil::Exception(e, "kv_callback");
    }
}

void kv_callback2::FunctionState::RaiseError(const char* text) { throw std::runtime_error(text); }

// ---- LuaFunc

void kv_callback2::LuaFunc::Ref(int index) {
    ScriptState* state = MainState();
    if (state == nullptr) return;
    // The old reference goes before the new one is taken; otherwise overwriting m_ref would leave
    // the old function in the registry for good.
    Unref();
    m_ref = state->Ref(index);
}

void kv_callback2::LuaFunc::Unref() {
    // Covers both -2 (none held) and the -1 that FunctionState::Ref returns for a non-function, so
    // a repeated Unref does nothing.
    if (m_ref < 0) return;
    if (ScriptState* state = MainState()) state->Unref(m_ref);
    m_ref = -2;
}

void kv_callback2::LuaFunc::Call(int r, int cmdType, int cmd, int param, std::span<const std::uint8_t> data) {
    if (r < 0) return;
    ScriptState* state = MainState();
    if (state == nullptr) return;
    std::optional<std::string_view> text;
    // A view of the caller's bytes, not a copy; they must stay alive until the call returns.
    if (!data.empty()) text = std::string_view(reinterpret_cast<const char*>(data.data()), data.size());
    state->Call(r, cmdType, cmd, param, text);
}

// ---- kv_callback2

kv_callback2::kv_callback2() { callBackMapLua.reserve(10); }

kv_callback2::~kv_callback2() { ClearLuaCallback(); }

std::int32_t kv_callback2::MakeEventName(int cmdType, int cmd) {
    // Type 2 with command 5 gives 0x00020005. Masking makes 65541 share the key of 5, and a type
    // with bit 15 set gives a negative key.
    const std::uint32_t key = (static_cast<std::uint32_t>(cmd) & 0xFFFFu) |
                              ((static_cast<std::uint32_t>(cmdType) & 0xFFFFu) << 16);
    return static_cast<std::int32_t>(key);
}

void kv_callback2::SetOnCallBack(int cmdType, int cmd, int index, std::string_view name) {
    ScriptState* state = MainState();
    // With no state there is nothing to raise a script error through, hence the plain C++
    // exception.
    if (state == nullptr) throw std::runtime_error(kBadType);
    // Both checks come before the table is touched, so a refused registration changes nothing.
    if (!state->IsFunction(index)) state->RaiseError(kBadType);
    if (name.empty()) state->RaiseError(kBadName);
    const std::int32_t key = MakeEventName(cmdType, cmd);
    const auto it = callBackMapLua.find(key);
    if (it != callBackMapLua.end()) {
        // The first registration under a key keeps it until removed; the same name
        // replaces its function.
        if (it->second.m_name == name) it->second.Ref(index);
        return;
    }
    // Starting at -2 means Ref finds nothing to release.
    LuaFunc entry(-2, std::string(name));
    entry.Ref(index);
    callBackMapLua.emplace(key, std::move(entry));
}

void kv_callback2::RemoveCallBack(int cmdType, int cmd, int /*index*/, std::string_view name) {
    const auto it = callBackMapLua.find(MakeEventName(cmdType, cmd));
    if (it == callBackMapLua.end() || it->second.m_name != name) return;
    // LuaFunc has no destructor that releases its reference, so erasing the entry alone would
    // leave the function in the registry.
    it->second.Unref();
    callBackMapLua.erase(it);
}

void kv_callback2::InvokeCallBack(int cmdType, int cmd, int param, std::span<const std::uint8_t> data) {
    const auto it = callBackMapLua.find(MakeEventName(cmdType, cmd));
    if (it == callBackMapLua.end()) return;
    // The reference is read first: the function may change the table while it runs.
    LuaFunc::Call(it->second.m_ref, cmdType, cmd, param, data);
}

void kv_callback2::ClearLuaCallback() {
    if (MainState() != nullptr)
        for (auto& [key, entry] : callBackMapLua) entry.Unref();
    callBackMapLua.clear();
}

std::optional<std::string_view> kv_callback2::StatusEventName(int msg) {
    // The enum has a fixed underlying type, so casting any int is valid. Values without a case
    // reach the default: 2 gives no name, 13 gives STATUS_GATE_DROPPED.
    switch (static_cast<STATUS>(msg)) {
        case STATUS::STATUS_GATE_CON_ING: return "STATUS_GATE_CON_ING";
        case STATUS::STATUS_GATE_CON_OK: return "STATUS_GATE_CON_OK";
        case STATUS::STATUS_GATE_CON_FAILED: return "STATUS_GATE_CON_FAILED";
        case STATUS::STATUS_GATE_DROPPED: return "STATUS_GATE_DROPPED";
        case STATUS::STATUS_HOME_CON_ING: return "STATUS_HOME_CON_ING";
        case STATUS::STATUS_HOME_CON_OK: return "STATUS_HOME_CON_OK";
        case STATUS::STATUS_HOME_CON_FAILED: return "STATUS_HOME_CON_FAILED";
        case STATUS::STATUS_HOME_DROPPED: return "STATUS_HOME_DROPPED";
        case STATUS::STATUS_ROOM_WORKING: return "STATUS_ROOM_WORKING";
        case STATUS::STATUS_ROOM_FAILED: return "STATUS_ROOM_FAILED";
        case STATUS::STATUS_ROOM_DROPPED: return "STATUS_ROOM_DROPPED";
        default: return std::nullopt;
    }
}

void kv_callback2::InvokeSignalS(int msg, std::span<const std::uint8_t> /*data*/) {
    const auto name = StatusEventName(msg);
    // Calling an empty std::function would throw std::bad_function_call, so a missing sink is
    // tested first.
    if (!name || !sUIEventSink) return;
    sUIEventSink(*name);
}
