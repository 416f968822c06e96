// The Tarvel module's text, device and platform functions: GetPwdMD5, StringCompress,
// StringUncompress, GetDeviceID, IsCN, IsJP, GetLang, GetIMEI, IsIOS, OpenUrl, OpenGDPR,
// MyShare, FBLogin, GetRandomName, Firebase_LogEvent and FirebaseEventLevelUp. The
// platform services are the stand-ins of src/platform and src/engine: every request is
// recorded, and none starts a program or goes through a shell.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

#include "app/GameAppVers.h"
#include "app/GoogleFirebaseMgr.h"
#include "assets/AssetBundleUri.h"
#include "engine/Application.h"
#include "foundation/kv_gameware.h"
#include "foundation/kv_md5.h"
#include "foundation/log/FWDebugUtil.h"
#include "foundation/shell/UiEvents.h"
#include "masterdata/MBLocalization.h"
#include "platform/Activity.h"
#include "platform/SocialClient.h"
#include "script/LuaRgsHelper.h"
#include "scriptapi/LuaToGameFunc.h"
#include "scriptapi/ScriptArgs.h"

namespace {

// The local static is built on first use and starts empty. Returning a reference lets
// SetRandomNameSource and GetRandomName share the one source.
std::function<std::string(bool isBoy)>& RandomNameSource() {
    static std::function<std::string(bool)> source;
    return source;
}

// The outcome of a login, at the frame boundary where it arrives.
void OnLoginResult() {
    // Listeners hear FB_LOGIN exactly once per result, whether the login worked or not; a failed
    // one carries an empty text where the user id would be.
    platform::SocialClient& client = platform::SocialClient::Current();
    if (client.IsLoggedIn()) {
        const std::string userId = client.UserId();
        FWDebugUtil::Log("FB Login ok. {0}", userId);
        UiEvents::CallOnEvent("FB_LOGIN", userId);
    } else {
        FWDebugUtil::Log("FB Login failed.");
        UiEvents::CallOnEvent("FB_LOGIN", std::string());
    }
    // The status query serves the log alone: FB_LOGIN has already been sent above, so nothing
    // found here changes what the listeners were told.
    client.GetLoginStatus([](const platform::SocialClient::LoginStatus& status) {
        // The error text is tested first, so a status that has both a text and the failed flag is
        // logged once, with the text.
        if (!status.error.empty())
            FWDebugUtil::Log("FB Login Error: " + status.error);
        else if (status.failed)
            FWDebugUtil::Log("FB Login Failure: Access Token could not be retrieved");
        else
            FWDebugUtil::Log("FB Login Success: " + status.userId);
    });
}

}  // namespace

// Replaces the source used by later GetRandomName calls; passing an empty function takes it away
// again.
void LuaToGameFunc::SetRandomNameSource(std::function<std::string(bool isBoy)> source) {
    RandomNameSource() = std::move(source);
}

// ---- texts ----

int LuaToGameFunc::GetPwdMD5(lua_State* /*L*/) {
    kv_md5 md5;
    // The view points into a temporary string that lives until the end of this statement. Keeping
    // the view in a variable of its own would leave it dangling.
    return LuaRgsHelper::Put(md5.CalcMD5String(std::string_view(LuaRgsHelper::Get<std::string>(1))));
}

int LuaToGameFunc::StringCompress(lua_State* L) {
    std::string packed = kv_gameware::StrCompress(LuaRgsHelper::Get<std::string>(1));
    // Pushed with its length, so a zero byte in the data would not cut the result short.
    lua_pushlstring(L, packed.data(), packed.size());
    return 1;
}

int LuaToGameFunc::StringUncompress(lua_State* L) {
    std::string text;
    // The catch keeps a decoding failure inside this function: the script sees a text result and
    // no error.
    try {
        text = kv_gameware::StrUncompress(LuaRgsHelper::Get<std::string>(1));
    } catch (const std::exception&) {
        text.clear();  // not Base64: the empty text, as for every other failure
    }
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

// ---- device facts ----

int LuaToGameFunc::GetDeviceID(lua_State* /*L*/) { return LuaRgsHelper::Put(kv_gameware::GetDeviceID()); }

// Goes by the system language, not by the region or the store, and both the simplified and the
// traditional variant count.
int LuaToGameFunc::IsCN(lua_State* L) {
    const engine::SystemLanguage language = engine::Application::systemLanguage();
    lua_pushboolean(L, language == engine::SystemLanguage::Chinese ||
                           language == engine::SystemLanguage::ChineseSimplified ||
                           language == engine::SystemLanguage::ChineseTraditional);
    return 1;
}

int LuaToGameFunc::IsJP(lua_State* L) {
    lua_pushboolean(L, engine::Application::systemLanguage() == engine::SystemLanguage::Japanese);
    return 1;
}

int LuaToGameFunc::GetLang(lua_State* /*L*/) { return LuaRgsHelper::Put(kv_gameware::GetCurLang()); }

int LuaToGameFunc::GetIMEI(lua_State* /*L*/) { return LuaRgsHelper::Put(kv_gameware::DeviceIMEI()); }

int LuaToGameFunc::IsIOS(lua_State* L) {
    // Answers the number 0, not false. Lua treats 0 as true in a condition, so a script has to
    // compare the result with 0.
    lua_pushinteger(L, 0);
    return 1;
}

// ---- platform services ----

int LuaToGameFunc::OpenUrl(lua_State* /*L*/) {
    // A wrong argument is only logged; the script gets neither an error nor a result that would
    // tell it.
    if (!LuaRgsHelper::IsType<std::string>(1)) {
        FWDebugUtil::LogError("openUrl parameters error");
        return 0;
    }
    engine::Application::OpenURL(LuaRgsHelper::Get<std::string>(1));
    return 0;
}

int LuaToGameFunc::OpenGDPR(lua_State* /*L*/) {
    platform::Activity::Current().Call("ShowGDPR");
    return 0;
}

int LuaToGameFunc::MyShare(lua_State* /*L*/) {
    // The share text is kept per platform: a platform name of "android" would select the member
    // "share_android".
    const std::string member = "share_" + Plumo::AssetBundleUri::m_app_platform();
    if (!GameAppVers::mRouteCfg) throw std::runtime_error("MyShare : no route configuration is loaded");
    // A member the configuration does not hold throws, as its lookup does.
    const std::string text = GameAppVers::mRouteCfg->at(member).get<std::string>();
    // A missing title is tolerated and becomes an empty text, whereas a missing share text ends
    // the call with an exception.
    const std::string title = MBLocalization::Find("text_app.SHARE-TITLE").value_or(std::string());
    // The arguments are positional: title, Android intent action, MIME type, then the text to
    // share.
    platform::Activity::Current().Call(
        "StartChooser", {title, std::string("android.intent.action.SEND"), std::string("text/plain"), text});
    return 0;
}

int LuaToGameFunc::FBLogin(lua_State* /*L*/) {
    // Nothing is answered here: the outcome goes to OnLoginResult, and scripts learn it from the
    // FB_LOGIN event.
    platform::SocialClient::Current().LogInWithReadPermissions({"public_profile", "email"}, &OnLoginResult);
    return 0;
}

int LuaToGameFunc::GetRandomName(lua_State* L) {
    // The script's flag is the opposite of the source's: true from the script calls source(false).
    const bool isBoy = !ScriptApi::RawBool(L, 1);
    const auto& source = RandomNameSource();
    // Until a source is set, the answer is an empty text and not an error.
    return LuaRgsHelper::Put(source ? source(isBoy) : std::string());
}

int LuaToGameFunc::Firebase_LogEvent(lua_State* /*L*/) {
    std::string name = LuaRgsHelper::Get<std::string>(1);
    std::string params = LuaRgsHelper::Get<std::string>(2);
    GoogleFirebaseMgr::LogEvent(name, params);
    return 0;
}

int LuaToGameFunc::FirebaseEventLevelUp(lua_State* L) {
    // Lua's conversion gives 0 for a value that is no number, and the cast drops the fraction:
    // 12.7 is reported as level 12.
    const auto level = static_cast<std::int64_t>(lua_tonumber(L, 1));
    GoogleFirebaseMgr::EventLevelUp(level, LuaRgsHelper::Get<std::string>(2));
    return 0;
}
