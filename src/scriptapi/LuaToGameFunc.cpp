// The registration of the Tarvel module: the module table and its 101 functions in their
// fixed order.
#include "scriptapi/LuaToGameFunc.h"

#include <array>
#include <string>
#include <string_view>

#include "script/LuaRgsHelper.h"
#include "scriptapi/LuaToGMConfig.h"
#include "scriptapi/LuaToGoogleMobileAds.h"
#include "scriptapi/LuaToHttpRequest.h"
#include "scriptapi/LuaToLoadAsset.h"
#include "scriptapi/LuaToLogger.h"
#include "scriptapi/LuaToNetwork.h"
#include "scriptapi/LuaToPlaySound.h"
#include "scriptapi/LuaToXCode.h"

namespace {

// Ties the name a script uses to the native function behind it. The two are independent: renaming
// a C++ function doesn't affect scripts as long as the string stays the same, while changing the
// string breaks each script that uses the old name.
struct Row {
    // Points to a string literal in kRows, which lives as long as the program, so the pointer
    // stays valid after Register has returned.
    const char* name;
    // A plain static function. The rows take them from several classes, so one module table can
    // offer functions that are implemented side by side in LuaToGameFunc, LuaToLogger,
    // LuaToNetwork and others.
    LuaRgsHelper::NativeFunction function;
};

// The array size comes from LuaToGameFunc::kFunctionCount, so a new function needs a row here and
// a higher count there. One row too many doesn't compile. One too few does compile, and leaves a
// last row whose name and function are null, which Register would still hand on. The order of the
// rows is the order of registration, so a new row placed in the middle shifts all those after it.
// The outer braces belong to std::array and the inner ones to the array it wraps.
constexpr std::array<Row, LuaToGameFunc::kFunctionCount> kRows = {{
        {"LoadModule", &LuaToGameFunc::LoadModule},
        {"AddonLoadRetry", &LuaToGameFunc::AddonLoadRetry},
        {"AddonLoadCallback", &LuaToGameFunc::AddonLoadCallback},
        {"PCallLuaFile", &LuaToGameFunc::PCallLuaFile},
        {"PCall", &LuaToGameFunc::PCall},
        {"Check", &LuaToGameFunc::Check},
        {"LoadXCode", &LuaToXCode::LoadXCode},
        {"LoadLangFile", &LuaToGameFunc::LoadLangFile},
        {"MakeLangAssetUri", &LuaToGameFunc::MakeLangAssetUri},
        {"LuaGcSet", &LuaToGameFunc::LuaGcSet},
        {"OpenUrl", &LuaToGameFunc::OpenUrl},
        {"IsDir", &LuaToGameFunc::IsDir},
        {"IsFileExists", &LuaToGameFunc::IsFileExists},
        {"VerifyFileDir", &LuaToGameFunc::VerifyFileDir},
        {"VerifyDir", &LuaToGameFunc::VerifyDir},
        {"SaveDataText", &LuaToGameFunc::SaveDataText},
        {"LoadDataText", &LuaToGameFunc::LoadDataText},
        {"LoadEncryptDataText", &LuaToGameFunc::LoadEncryptDataText},
        {"SaveEncryptDataText", &LuaToGameFunc::SaveEncryptDataText},
        {"DeleteFile", &LuaToGameFunc::DeleteFile},
        {"DeleteFileByType", &LuaToGameFunc::DeleteFileByType},
        {"GetPwdMD5", &LuaToGameFunc::GetPwdMD5},
        {"GetDeviceID", &LuaToGameFunc::GetDeviceID},
        {"IsCN", &LuaToGameFunc::IsCN},
        {"IsJP", &LuaToGameFunc::IsJP},
        {"GetLang", &LuaToGameFunc::GetLang},
        {"GetIMEI", &LuaToGameFunc::GetIMEI},
        {"FBLogin", &LuaToGameFunc::FBLogin},
        {"StringCompress", &LuaToGameFunc::StringCompress},
        {"StringUncompress", &LuaToGameFunc::StringUncompress},
        {"MyShare", &LuaToGameFunc::MyShare},
        {"GetRandomName", &LuaToGameFunc::GetRandomName},
        {"GetTickCount", &LuaToGameFunc::GetTickCount},
        {"GetUpdateTickCount", &LuaToGameFunc::GetUpdateTickCount},
        {"GetPerfTick", &LuaToGameFunc::GetPerfTick},
        {"LoadScene", &LuaToGameFunc::LoadScene},
        {"SceneLoad_GetProgress", &LuaToGameFunc::SceneLoad_GetProgress},
        {"SceneLoad_IsLoading", &LuaToGameFunc::SceneLoad_IsLoading},
        {"SceneLoad_Preload", &LuaToGameFunc::SceneLoad_Preload},
        {"SceneLoad_PreloadClear", &LuaToGameFunc::SceneLoad_PreloadClear},
        {"CameraFade_StartAlphaFade", &LuaToGameFunc::CameraFade_StartAlphaFade},
        {"AppLoad_PostRequest", &LuaToGameFunc::AppLoad_PostRequest},
        {"AppLoad_WaitRequest", &LuaToGameFunc::AppLoad_WaitRequest},
        {"AppLoad_SetTicker", &LuaToGameFunc::AppLoad_SetTicker},
        {"AppLoad_SetStarted", &LuaToGameFunc::AppLoad_SetStarted},
        {"AppLoad_GetInstance", &LuaToGameFunc::AppLoad_GetInstance},
        {"PoolManager_LoadData", &LuaToGameFunc::PoolManager_LoadData},
        {"_Internal_CreateTimer", &LuaToGameFunc::_Internal_CreateTimer},
        {"_Internal_GetTimerQueue", &LuaToGameFunc::_Internal_GetTimerQueue},
        {"_Internal_InsertEvent", &LuaToNetwork::_Internal_InsertEvent},
        {"FlushGold", &LuaToGameFunc::FlushGold},
        {"LoadAsset", &LuaToLoadAsset::LoadAsset},
        {"UnloadAsset", &LuaToLoadAsset::UnloadAsset},
        {"CacheAsset", &LuaToGameFunc::CacheAsset},
        {"Log", &LuaToLogger::Log},
        {"LogNote", &LuaToLogger::LogNote},
        {"LogError", &LuaToLogger::LogError},
        {"LogWarning", &LuaToLogger::LogWarning},
        {"LogPerf", &LuaToLogger::LogPerf},
        {"GMReconnect", &LuaToGMConfig::GMReconnect},
        {"GMLoad", &LuaToGMConfig::GMLoad},
        {"SetGMConfig", &LuaToGMConfig::SetGMConfig},
        {"GetGMConfig", &LuaToGMConfig::GetGMConfig},
        {"GetGMConnected", &LuaToGMConfig::GetGMConnected},
        {"StrIsIP", &LuaToGMConfig::StrIsIP},
        {"AdMobInstall", &LuaToGoogleMobileAds::AdMobInstall},
        {"AdMobReset", &LuaToGoogleMobileAds::AdMobReset},
        {"AdMobRequestRewardBasedVideo", &LuaToGoogleMobileAds::AdMobRequestRewardBasedVideo},
        {"AdMobRequestInterstitial", &LuaToGoogleMobileAds::AdMobRequestInterstitial},
        {"AdMobRequestBanner", &LuaToGoogleMobileAds::AdMobRequestBanner},
        {"AdMobCloseBanner", &LuaToGoogleMobileAds::AdMobCloseBanner},
        {"AdMobShowRewardBasedVideo", &LuaToGoogleMobileAds::AdMobShowRewardBasedVideo},
        {"AdMobShowInterstitial", &LuaToGoogleMobileAds::AdMobShowInterstitial},
        {"AdMobShowBanner", &LuaToGoogleMobileAds::AdMobShowBanner},
        {"AdMobSetStatus", &LuaToGoogleMobileAds::AdMobSetStatus},
        {"AdMobClearReward", &LuaToGoogleMobileAds::AdMobClearReward},
        {"AdMobGetInstance", &LuaToGoogleMobileAds::AdMobGetInstance},
        {"AdMobStatic", &LuaToGoogleMobileAds::AdMobStatic},
        {"NetWWWRequest", &LuaToHttpRequest::NetWWWRequest},
        {"NetStopWWWRequest", &LuaToHttpRequest::NetStopWWWRequest},
        {"NetGetPing", &LuaToHttpRequest::NetGetPing},
        {"Game_PlaySound", &LuaToPlaySound::Game_PlaySound},
        {"Game_StopSound", &LuaToPlaySound::Game_StopSound},
        {"Game_PlayMusic", &LuaToPlaySound::Game_PlayMusic},
        {"Game_StopMusic", &LuaToPlaySound::Game_StopMusic},
        {"Game_SetMuteMusic", &LuaToPlaySound::Game_SetMuteMusic},
        {"Game_IsSoundPlaying", &LuaToPlaySound::Game_IsSoundPlaying},
        {"Game_SetSoundEnable", &LuaToPlaySound::Game_SetSoundEnable},
        {"Game_SetMusicEnable", &LuaToPlaySound::Game_SetMusicEnable},
        {"Game_GetSoundEnable", &LuaToPlaySound::Game_GetSoundEnable},
        {"Game_GetMusicEnable", &LuaToPlaySound::Game_GetMusicEnable},
        {"Game_GetMusicVolume", &LuaToPlaySound::Game_GetMusicVolume},
        {"Game_GetSoundVolume", &LuaToPlaySound::Game_GetSoundVolume},
        {"Game_SetMusicVolume", &LuaToPlaySound::Game_SetMusicVolume},
        {"Game_SetSoundVolume", &LuaToPlaySound::Game_SetSoundVolume},
        {"Game_EncryptString", &LuaToGameFunc::Game_EncryptString},
        {"Game_iOSSaveImg2Photo", &LuaToGameFunc::Game_iOSSaveImg2Photo},
        {"IsIOS", &LuaToGameFunc::IsIOS},
        {"OpenGDPR", &LuaToGameFunc::OpenGDPR},
        {"Firebase_LogEvent", &LuaToGameFunc::Firebase_LogEvent},
        {"FirebaseEventLevelUp", &LuaToGameFunc::FirebaseEventLevelUp},
}};

}  // namespace

// Opens the module, then adds the rows from first to last. The state parameter isn't used: neither
// helper call here is given a state, so LuaRgsHelper must already be working on the right one when
// this is called.
void LuaToGameFunc::Register(lua_State* /*state*/) {
    // The variable is never read, but it has to be named: an unnamed result would be destroyed at
    // the end of this statement, before the first row is added. As a local it lasts through the
    // loop and is also destroyed when a row throws, which is how the stack gets back to where it
    // was.
    LuaRgsHelper::RgsModule scope = LuaRgsHelper::RgsM("Tarvel");
    // FunctionX gets only a name and a function, no module, so it depends on the module opened
    // above and must run while scope is alive. The loop takes every element of the array without
    // testing for null, so each row has to be filled in.
    for (const Row& row : kRows) LuaRgsHelper::FunctionX(row.name, row.function);
}
