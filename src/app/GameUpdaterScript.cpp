// The update script's state: the sandbox, the silent print and m6aux; loading the scripts,
// running them and polling onDownloadFinished; dialog buttons.
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <string>

#include "app/GameAppVers.h"
#include "app/GameUpdater.h"
#include "assets/RoutineToolX.h"
#include "app/GameUpdaterSandbox.h"
#include "assets/AssetBundleUri.h"
#include "engine/PlayerPrefs.h"
#include "foundation/log/FWDebugUtil.h"
#include "platform/ScriptState.h"

namespace {

// The updater's reports: silent on screen, but kept by the facade.
template <class... A>
void Report(std::string_view message, A&&... args) {
    FWDebugUtil::LogError(message, std::forward<A>(args)...);
}

std::string MessageOf(lua_State* L, int index) {
    // Null for a value that is neither text nor number; an error object that is a table is
    // reported as "(table)".
    const char* text = lua_tostring(L, index);
    return text ? text : std::string("(") + luaL_typename(L, index) + ")";
}

// A native function of m6aux with program errors turned into script errors.
template <int (*Body)(lua_State*)>
int Guarded(lua_State* L) {
    // Declared outside the try so that luaL_error, which does not return, is called after the
    // handler has ended.
    std::string failure;
    try {
        return Body(L);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    return luaL_error(L, "m6aux: %s", failure.c_str());
}

// Stricter than lua_isstring, which also accepts numbers.
bool IsText(lua_State* L, int index) { return lua_type(L, index) == LUA_TSTRING; }

// Needs a value that passed IsText: for a table, say, lua_tolstring gives null. The length is
// carried along, so embedded NULs survive.
std::string TextAt(lua_State* L, int index) {
    std::size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    return std::string(text, length);
}

void PushText(lua_State* L, const std::string& text) { lua_pushlstring(L, text.data(), text.size()); }

int SetVersion(lua_State* L) {
    if (!IsText(L, 1)) {
        FWDebugUtil::LogError("setVersion parameters error.");
        return 0;
    }
    engine::PlayerPrefs::SetString(GameAppVers::mPrefsClientVer, TextAt(L, 1));
    // A failed save is reported here and not raised, so the script carries on.
    if (!engine::PlayerPrefs::Save()) Report("[GameUpdater] setVersion: the version could not be stored");
    return 0;
}

int FireProgress(lua_State* L) {
    // The script passes (text, number) while SetProgress takes the number first. Other argument
    // types, a numeric string for the second included, are ignored without a log line.
    if (lua_gettop(L) < 2 || !IsText(L, 1) || lua_type(L, 2) != LUA_TNUMBER) return 0;
    if (GameUpdater* updater = GameUpdater::mInstance.Get()) updater->SetProgress(lua_tonumber(L, 2), TextAt(L, 1));
    return 0;
}

int SetVerInfo(lua_State* L) {
    if (!IsText(L, 1)) return 0;
    if (GameUpdater* updater = GameUpdater::mInstance.Get())
        if (engine::UiLabel* label = updater->m_VersionLabel.Get()) label->SetText(TextAt(L, 1));
    return 0;
}

int GetLocaleText(lua_State* L) {
    if (!IsText(L, 1)) return 0;
    PushText(L, GameAppVers::GetLocaleText(TextAt(L, 1)));
    return 1;
}

int GetConfig(lua_State* L) {
    if (!IsText(L, 1)) {
        FWDebugUtil::LogError("getConfig parameters error");
        return 0;
    }
    if (!GameAppVers::mRouteCfg) return 0;
    const auto found = GameAppVers::mRouteCfg->find(TextAt(L, 1));
    // A key that is absent yields one result, whereas a present value that is not text, or is
    // empty, yields none.
    if (found == GameAppVers::mRouteCfg->end()) {
        lua_pushstring(L, "");
        return 1;
    }
    if (!found->is_string()) return 0;
    const std::string& value = found->get_ref<const std::string&>();
    if (value.empty()) return 0;
    PushText(L, value);
    return 1;
}

// "LUA: " and the arguments through tostring, joined by tabs; written nowhere.
int Print(lua_State* L) {
    std::string line = "LUA: ";
    vorn::ScriptState::AppendPrintArguments(L, line);
    return 0;
}

void SetFunction(lua_State* L, const char* name, lua_CFunction fn) {
    lua_pushcfunction(L, fn);
    lua_setfield(L, -2, name);
}

void SetText(lua_State* L, const char* name, const std::string& value) {
    PushText(L, value);
    lua_setfield(L, -2, name);
}

bool FromAppPackage(GameUpdater::ScriptOrigin origin) { return origin == GameUpdater::ScriptOrigin::AppPackage; }

}  // namespace

void GameUpdater::ForLuaInject() {
    // Closes the state of an earlier call and nulls the pointer, so a failure below leaves no
    // state bound and the other methods return early.
    OnDestroyLua();
    lua_State* L = nullptr;
    try {
        L = GameUpdaterSandbox::Open({Plumo::AssetBundleUri::m_dir_update(), Plumo::AssetBundleUri::m_dir_vers()});
        // Set after Open, since opening the standard libraries installs their own print.
        lua_register(L, "print", Print);
        lua_newtable(L);
        SetFunction(L, "SetVersion", Guarded<SetVersion>);
        SetFunction(L, "FireProgress", Guarded<FireProgress>);
        SetFunction(L, "SetVerInfo", Guarded<SetVerInfo>);
        SetFunction(L, "GetLocaleText", Guarded<GetLocaleText>);
        SetFunction(L, "GetConfig", Guarded<GetConfig>);
        // The four texts are copied into the state here; a later change on the C++ side does not
        // reach the script.
        SetText(L, "appVer", Plumo::AssetBundleUri::appVersion());
        SetText(L, "currentVer", Plumo::AssetBundleUri::currentVersion());
        SetText(L, "platform", Plumo::AssetBundleUri::m_app_platform());
        SetText(L, "appSign", Plumo::AssetBundleUri::m_app_sign());
        lua_setglobal(L, "m6aux");
    } catch (const std::exception& e) {
        FWDebugUtil::Exception(e, "[GameUpdater] the update script's state");
        // L is still null when Open itself threw, as Open closes its own state; otherwise the
        // half-filled state is closed here.
        if (L) lua_close(L);
        return;
    }
    // Bound last, so a state is visible to the other methods only once m6aux is complete.
    mBindLuaState = L;
}

void GameUpdater::OnDestroyLua() {
    if (!mBindLuaState) return;
    lua_close(mBindLuaState);
    // The null is what doLoadUpdate compares against after a wait to notice that its state is
    // gone.
    mBindLuaState = nullptr;
}

// Prepares the stack for doLoadUpdate: on success the traceback is at 1 and the update chunk,
// loaded but not yet run, at 2. Each failure leaves the stack empty.
bool GameUpdater::DoLoadUpdate() {
    lua_State* L = mBindLuaState;
    if (!L) return false;
    lua_settop(L, 0);
    if (!scriptFile) {
        Report("load script error");
        return false;
    }
    lua_pushcfunction(L, vorn::ScriptState::Traceback);
    // The extra script runs at once and first, so globals it defines are there for the update
    // chunk.
    if (extraScript) {
        if (vorn::ScriptState::LoadChunk(L, *extraScript, FromAppPackage(extraScriptOrigin), "updater_extra") != 0) {
            Report("can't parse file: {0}", MessageOf(L, -1));
            lua_settop(L, 0);
            return false;
        }
        // Error handler 1 is the traceback. No results are kept, so the update chunk lands at 2
        // afterwards.
        if (lua_pcall(L, 0, 0, 1) != 0) {
            Report("{0}", MessageOf(L, -1));
            lua_settop(L, 0);
            return false;
        }
    }
    if (vorn::ScriptState::LoadChunk(L, *scriptFile, FromAppPackage(scriptOrigin), "updateScript") != 0) {
        Report("can't parse file, {0}", MessageOf(L, -1));
        lua_settop(L, 0);
        return false;
    }
    return true;
}

// The stack while it runs: the traceback at 1, the value to look at on top (at 2).
engine::Routine GameUpdater::doLoadUpdate() {
    co_await engine::WaitForNextFrame{};
    // Read after the wait, because the state may have been closed or replaced during it.
    lua_State* const L = mBindLuaState;
    if (!L) co_return;
    // Each pass judges the value on top. A function is run, and one fixed step later
    // onDownloadFinished supplies the next value, so the script keeps the polling going by
    // returning a function. A number is the exit code; anything else is reported, and both end the
    // loop.
    for (;;) {
        // A traceback alone at 1 is also a function; the count keeps it from being taken for the
        // value to run.
        const int type = lua_gettop(L) >= 2 ? lua_type(L, -1) : LUA_TNONE;
        if (type == LUA_TFUNCTION) {
            if (lua_pcall(L, 0, 0, 1) != 0) {
                // The error ends the polling: its message is what is looked at.
                Report("{0}", MessageOf(L, -1));
                Report("[GameUpdater]got wrong exit type, {0}", luaL_typename(L, -1));
                break;
            }
            lua_settop(L, 0);
            co_await engine::WaitForFixedStep{};
            // Stops before L is touched again if it was closed or replaced during the wait.
            if (mBindLuaState != L) co_return;
            lua_pushcfunction(L, vorn::ScriptState::Traceback);
            lua_getglobal(L, "onDownloadFinished");
            // If the global is not a function, its own value stays at 2 and is judged by the next
            // pass; nil, for instance, ends in the wrong-type report.
            if (lua_isfunction(L, -1)) {
                lua_pushnil(L);
                lua_pushnil(L);
                // Exactly one result is asked for, so a function that returns nothing counts as
                // nil.
                if (lua_pcall(L, 2, 1, 1) != 0) {
                    Report("{0}", MessageOf(L, -1));
                    Report("[GameUpdater]got wrong exit type, {0}", luaL_typename(L, -1));
                    break;
                }
            }
            continue;
        }
        if (type == LUA_TNUMBER) {
            // The fraction is dropped: 1.9 counts as 1 and -0.5 as 0.
            const double integer = std::trunc(lua_tonumber(L, -1));
            // Tested before the cast, since converting NaN, an infinity or a value such as 3e9 to
            // int32 is undefined.
            const bool fits = std::isfinite(integer) && integer >= std::numeric_limits<std::int32_t>::min() &&
                              integer <= std::numeric_limits<std::int32_t>::max();
            // The fallback 0 is also the code that starts the game routine, which is why fits is
            // tested along with the code below.
            const std::int32_t code = fits ? static_cast<std::int32_t>(integer) : 0;
            if (fits && code == 1)
                RoutineToolX::X_RestartBoostRoutine(this, kRoutineRetry, Waiting2Retry());
            else if (fits && code == 0)
                RoutineToolX::X_RestartBoostRoutine(this, kRoutineGame, Waiting2Game());
            else if (fits)
                Report("[GameUpdater] got update error, {0}", code);
            else
                Report("[GameUpdater] got update error, {0}", MessageOf(L, -1));
            break;
        }
        Report("[GameUpdater]got wrong exit type, {0}", type == LUA_TNONE ? "no value" : lua_typename(L, type));
        break;
    }
    // L may be used only while it is still the bound state.
    if (mBindLuaState == L) lua_settop(L, 0);
}

void GameUpdater::DialogButtonClick(std::string_view functionName) {
    lua_State* L = mBindLuaState;
    if (!L) return;
    // A click can come while DoLoadUpdate's traceback and chunk still wait at 1 and 2, so the
    // stack has to be left as it was found.
    const int top = lua_gettop(L);
    lua_getglobal(L, "onDialogButtonClick");
    if (lua_isfunction(L, -1)) {
        lua_pushlstring(L, functionName.data(), functionName.size());
        // No error handler is given, as slot 1 need not hold the traceback at this moment. An
        // error ends here, and its message goes with the settop below.
        lua_pcall(L, 1, 0, 0);
    }
    lua_settop(L, top);
}
