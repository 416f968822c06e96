// The ad functions of the Tarvel module, over the ads component (GoogleMobileAdsComponent)
// on the ads holder's object (GoogleAdMobMgr):
//
//   Tarvel.AdMobReset(appId, bannerId, intersId, rewardId, testMode)
//   Tarvel.AdMobInstall(function(kind, status, amount) ... end)
//   Tarvel.AdMobRequestRewardBasedVideo()  ... later: the callback with (2, 2, 0)
//
// Every function but AdMobGetInstance raises the script error "bad google admob mgr
// instance" while there is no holder. AdMobInstall and AdMobReset add the component when
// the holder has none; the other functions do nothing without it (AdMobStatic gives 1).
//
// - AdMobInstall([fn]): drops the status callback and releases the kept script function;
//   a function argument becomes the new kept function and the status callback over it,
//   called with (kind, status, reward amount) at the component's per-frame step after each
//   status change, once per change. Anything else (or nothing) leaves no callback.
// - AdMobReset(appId, bannerId, intersId, rewardId, testMode): stores the four ids, logs
//   "ads appID: ..., testMode: ..." and "admob testmode: {0}, appid: {1}", and initialises
//   the ad service through the activity's "AdmobInit" with the application id (the ad
//   service's published sample id while testMode is not 0, else appId) and 3.
// - the request, show and close functions forward to the component.
// - AdMobSetStatus(kind, status): stores the status of kind 0 (banner), 1 (interstitial)
//   or 2 (rewarded video); another kind raises a script error.
// - AdMobClearReward(): the reward amount back to 0.
// - AdMobGetInstance(): the holder's scene object, nil without a holder.
// - AdMobStatic(): the component's admob_static.
//
// Main thread only.
#pragma once

#include "platform/ScriptLua.h"

class LuaToGoogleMobileAds {
public:
    LuaToGoogleMobileAds() = delete;

    static int AdMobInstall(lua_State* L);
    static int AdMobReset(lua_State* L);
    static int AdMobRequestRewardBasedVideo(lua_State* L);
    static int AdMobRequestInterstitial(lua_State* L);
    static int AdMobRequestBanner(lua_State* L);
    static int AdMobCloseBanner(lua_State* L);
    static int AdMobShowRewardBasedVideo(lua_State* L);
    static int AdMobShowInterstitial(lua_State* L);
    static int AdMobShowBanner(lua_State* L);
    static int AdMobSetStatus(lua_State* L);
    static int AdMobClearReward(lua_State* L);
    static int AdMobGetInstance(lua_State* L);
    static int AdMobStatic(lua_State* L);
};
