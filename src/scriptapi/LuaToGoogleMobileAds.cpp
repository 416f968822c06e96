/*
 * Lets scripts drive the ads component attached to the ads holder's object, and carries its status
 * changes back to a Lua function. Apart from AdMobGetInstance, a call starts at Holder, which
 * raises a script error without a holder. Setup calls then take the component through CheckArg,
 * while the others use Present and accept that there may be none. In the other direction, the
 * component's onStatusChanged runs a delegate built over the installed script function.
 */
#include "scriptapi/LuaToGoogleMobileAds.h"

#include <cstdint>
#include <memory>
#include <string>

#include "app/GoogleAdMobMgr.h"
#include "app/GoogleMobileAdsComponent.h"
#include "foundation/GCOptimize.h"
#include "foundation/log/FWDebugUtil.h"
#include "platform/Activity.h"
#include "script/ConvertionDelegate.h"
#include "script/LuaRgsHelper.h"

namespace {

using Ads = GoogleMobileAdsComponent;

// The holder's object; the script error without one (luaL_error does not return).
engine::SceneObject* Holder(lua_State* L) {
    engine::SceneObject* holder = GoogleAdMobMgr::GetSceneObject();
    // The error leaves the function, so callers can use the returned pointer without testing it.
    if (!holder) luaL_error(L, "bad google admob mgr instance");
    return holder;
}

// The holder's ads component, none when it has none.
Ads* Present(lua_State* L) { return GCOptimize::X_GetComponent<Ads>(Holder(L)); }

// Taking the component method as a template argument gives each instance the plain Lua function
// signature, so the wrappers below need only name their method.
template <void (Ads::*Method)()>
int Forward(lua_State* L) {
    if (Ads* ads = Present(L)) (ads->*Method)();
    return 0;
}

}  // namespace

int LuaToGoogleMobileAds::AdMobInstall(lua_State* L) {
    Ads* ads = Ads::CheckArg(Holder(L));
    // The old callback and the kept function go before the argument is looked at, so a call with
    // nil serves as an uninstall.
    ads->onStatusChanged = nullptr;
    ads->ClearScriptFunc();
    std::shared_ptr<vorn::LuaFunction> fn = vorn::LuaFunction::FromStack(L, 1);
    if (!fn) return 0;
    // fn is passed on as it is here and moved only into the delegate below; in the reverse order
    // the component would be given an empty handle.
    ads->SetScriptFunc(fn);
    std::shared_ptr<ConvertionDelegateV<std::int32_t, std::int32_t, std::int32_t>> callback =
        LuaRgsHelper::MakeDelegateV<std::int32_t, std::int32_t, std::int32_t>(std::move(fn));
    // The lambda holds a shared pointer to the delegate, which therefore lives at least as long as
    // this callback stays installed.
    ads->onStatusChanged = [callback](std::int32_t kind, std::int32_t status, std::int32_t amount) {
        callback->Invoke(kind, status, amount);
    };
    return 0;
}

int LuaToGoogleMobileAds::AdMobReset(lua_State* L) {
    Ads* ads = Ads::CheckArg(Holder(L));
    ads->appId = LuaRgsHelper::Get<std::string>(1);
    ads->bannerId = LuaRgsHelper::Get<std::string>(2);
    ads->intersId = LuaRgsHelper::Get<std::string>(3);
    ads->rewardId = LuaRgsHelper::Get<std::string>(4);
    // The test mode is not stored in the component here; it only decides which application id this
    // call sends.
    const std::int32_t testMode = LuaRgsHelper::Get<std::int32_t>(5);
    FWDebugUtil::Log("ads appID: {0}, bannerID: {1}, intersID: {2}, rewardID: {3}, testMode: {4}", ads->appId,
                     ads->bannerId, ads->intersId, ads->rewardId, testMode);
    // Only the id sent to the activity is swapped. With testMode 1 the component still keeps the
    // script's appId, as the first log line shows.
    const std::string appId = testMode != 0 ? std::string(Ads::kTestAppId) : ads->appId;
    FWDebugUtil::Log("admob testmode: {0}, appid: {1}", testMode, appId);
    platform::Activity::Current().Call("AdmobInit", {appId, 3});
    return 0;
}

int LuaToGoogleMobileAds::AdMobRequestRewardBasedVideo(lua_State* L) { return Forward<&Ads::RequestRewardBasedVideo>(L); }
int LuaToGoogleMobileAds::AdMobRequestInterstitial(lua_State* L) { return Forward<&Ads::RequestInterstitial>(L); }
int LuaToGoogleMobileAds::AdMobRequestBanner(lua_State* L) { return Forward<&Ads::RequestBanner>(L); }
int LuaToGoogleMobileAds::AdMobCloseBanner(lua_State* L) { return Forward<&Ads::CloseBanner>(L); }
int LuaToGoogleMobileAds::AdMobShowRewardBasedVideo(lua_State* L) { return Forward<&Ads::ShowRewardBasedVideo>(L); }
int LuaToGoogleMobileAds::AdMobShowInterstitial(lua_State* L) { return Forward<&Ads::ShowInterstitial>(L); }
int LuaToGoogleMobileAds::AdMobShowBanner(lua_State* L) { return Forward<&Ads::ShowBanner>(L); }

int LuaToGoogleMobileAds::AdMobSetStatus(lua_State* L) {
    Ads* ads = Present(L);
    // The component is tested before the arguments are read, so without one even a bad kind passes
    // without an error.
    if (!ads) return 0;
    const std::int32_t kind = LuaRgsHelper::Get<std::int32_t>(1);
    const std::int32_t status = LuaRgsHelper::Get<std::int32_t>(2);
    // The check must come before the cast to an unsigned index, where a kind of -1 would turn into
    // a huge number.
    if (kind < 0 || kind >= static_cast<std::int32_t>(Ads::kSlotCount))
        return luaL_error(L, "AdMobSetStatus : bad ad kind %d, must be 0 to 2", static_cast<int>(kind));
    ads->nStatus[static_cast<std::size_t>(kind)] = status;
    return 0;
}

int LuaToGoogleMobileAds::AdMobClearReward(lua_State* L) {
    // Resets the reward amount alone; the stored statuses stay as they are.
    if (Ads* ads = Present(L)) ads->nDone = 0;
    return 0;
}

int LuaToGoogleMobileAds::AdMobGetInstance(lua_State* /*L*/) {
    // Asks the manager directly and not through Holder, so a script can test for the holder
    // without raising an error.
    LuaToAddonMgr::PushObject(GoogleAdMobMgr::GetSceneObject());
    return 1;
}

int LuaToGoogleMobileAds::AdMobStatic(lua_State* L) {
    const Ads* ads = Present(L);
    lua_pushinteger(L, ads ? ads->admob_static : 1);
    return 1;
}
