// The registration of the Tarvel module: the module table and its 101 functions in their
// fixed order. A function whose target is not built yet is a placeholder that raises the
// program error "Tarvel.<name> : not available yet".
#include "scriptapi/LuaToGameFunc.h"

#include <array>
#include <string>
#include <string_view>

#include "script/LuaRgsHelper.h"
#include "scriptapi/LuaToNetwork.h"
#include "scriptapi/NotAvailable.h"

namespace {

struct Row {
    const char* name;
    LuaRgsHelper::NativeFunction function;  // nullptr: the placeholder
};

constexpr std::array<Row, LuaToGameFunc::kFunctionCount> kRows = {{
        {"LoadModule", &LuaToGameFunc::LoadModule},
        {"AddonLoadRetry", &LuaToGameFunc::AddonLoadRetry},
        {"AddonLoadCallback", &LuaToGameFunc::AddonLoadCallback},
        {"PCallLuaFile", &LuaToGameFunc::PCallLuaFile},
        {"PCall", &LuaToGameFunc::PCall},
        {"Check", &LuaToGameFunc::Check},
        {"LoadXCode", nullptr},
        {"LoadLangFile", &LuaToGameFunc::LoadLangFile},
        {"MakeLangAssetUri", &LuaToGameFunc::MakeLangAssetUri},
        {"LuaGcSet", &LuaToGameFunc::LuaGcSet},
        {"OpenUrl", nullptr},
        {"IsDir", nullptr},
        {"IsFileExists", nullptr},
        {"VerifyFileDir", nullptr},
        {"VerifyDir", nullptr},
        {"SaveDataText", nullptr},
        {"LoadDataText", nullptr},
        {"LoadEncryptDataText", nullptr},
        {"SaveEncryptDataText", nullptr},
        {"DeleteFile", nullptr},
        {"DeleteFileByType", nullptr},
        {"GetPwdMD5", nullptr},
        {"GetDeviceID", nullptr},
        {"IsCN", nullptr},
        {"IsJP", nullptr},
        {"GetLang", nullptr},
        {"GetIMEI", nullptr},
        {"FBLogin", nullptr},
        {"StringCompress", nullptr},
        {"StringUncompress", nullptr},
        {"MyShare", nullptr},
        {"GetRandomName", nullptr},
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
        {"LoadAsset", nullptr},
        {"UnloadAsset", nullptr},
        {"CacheAsset", &LuaToGameFunc::CacheAsset},
        {"Log", nullptr},
        {"LogNote", nullptr},
        {"LogError", nullptr},
        {"LogWarning", nullptr},
        {"LogPerf", nullptr},
        {"GMReconnect", nullptr},
        {"GMLoad", nullptr},
        {"SetGMConfig", nullptr},
        {"GetGMConfig", nullptr},
        {"GetGMConnected", nullptr},
        {"StrIsIP", nullptr},
        {"AdMobInstall", nullptr},
        {"AdMobReset", nullptr},
        {"AdMobRequestRewardBasedVideo", nullptr},
        {"AdMobRequestInterstitial", nullptr},
        {"AdMobRequestBanner", nullptr},
        {"AdMobCloseBanner", nullptr},
        {"AdMobShowRewardBasedVideo", nullptr},
        {"AdMobShowInterstitial", nullptr},
        {"AdMobShowBanner", nullptr},
        {"AdMobSetStatus", nullptr},
        {"AdMobClearReward", nullptr},
        {"AdMobGetInstance", nullptr},
        {"AdMobStatic", nullptr},
        {"NetWWWRequest", nullptr},
        {"NetStopWWWRequest", nullptr},
        {"NetGetPing", nullptr},
        {"Game_PlaySound", nullptr},
        {"Game_StopSound", nullptr},
        {"Game_PlayMusic", nullptr},
        {"Game_StopMusic", nullptr},
        {"Game_SetMuteMusic", nullptr},
        {"Game_IsSoundPlaying", nullptr},
        {"Game_SetSoundEnable", nullptr},
        {"Game_SetMusicEnable", nullptr},
        {"Game_GetSoundEnable", nullptr},
        {"Game_GetMusicEnable", nullptr},
        {"Game_GetMusicVolume", nullptr},
        {"Game_GetSoundVolume", nullptr},
        {"Game_SetMusicVolume", nullptr},
        {"Game_SetSoundVolume", nullptr},
        {"Game_EncryptString", nullptr},
        {"Game_iOSSaveImg2Photo", nullptr},
        {"IsIOS", nullptr},
        {"OpenGDPR", nullptr},
        {"Firebase_LogEvent", nullptr},
        {"FirebaseEventLevelUp", nullptr},
}};

}  // namespace

void LuaToGameFunc::Register(lua_State* /*state*/) {
    LuaRgsHelper::RgsModule scope = LuaRgsHelper::RgsM("Tarvel");
    for (const Row& row : kRows) {
        if (row.function) {
            LuaRgsHelper::FunctionX(row.name, row.function);
            continue;
        }
        LuaRgsHelper::FunctionX(row.name, ScriptApi::NotAvailable(std::string("Tarvel.") + row.name));
    }
}
