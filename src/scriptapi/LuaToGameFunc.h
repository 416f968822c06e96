// The Tarvel module: the game's main function library for scripts, one module table
// "Tarvel" in the globals holding 101 functions, registered in a fixed order.
//
// Scripts call the functions with a dot (Tarvel.LoadModule("ui.main")), so argument 1 is
// the first argument; every call comes in through the single native entry.
//
// Built here:
// - add-ons: LoadModule, AddonLoadRetry, AddonLoadCallback (the hook called with an
//   add-on's name after its files ran; a non-function clears it);
// - protected calls: PCall (true and fn's results, or false and the traceback text, with
//   one "[PCall] failed : {0}" line), PCallLuaFile (the file's results, or none; an env
//   table becomes the chunk's environment), Check (truth that counts a destroyed object's
//   handle as false);
// - localized texts and assets through LocalizationHooks: LoadLangFile, MakeLangAssetUri;
// - LuaGcSet: the script driver's collector settings, clamped ("trigger" 100..10000,
//   "step" 2..4096, "log"); without a driver the value is given back without being stored;
// - time: GetTickCount, GetUpdateTickCount (0 without a driver), GetPerfTick;
// - AppLoad_GetInstance (the root's scene object, nil without one), FlushGold;
// - the load sequence (LuaToGameFuncAppLoad.cpp): AppLoad_PostRequest (the running total
//   of posted loads; 0 for an empty table or without a sequence), AppLoad_WaitRequest
//   (true without a sequence), AppLoad_SetTicker (kept only while a sequence runs; the
//   handle it replaces is released), AppLoad_SetStarted (GameGlobal::IsAppStarted, and
//   "AppLoad start time : {0}ms" while a sequence runs), PoolManager_LoadData (the
//   resident managers; true);
// - CameraFade_StartAlphaFade (alpha0, endAlpha, delay, optional finish function): the
//   screen overlay's fade over 0.2 s;
// - scenes (SceneLoad.h): LoadScene (nameId, blackFill, optional integer start mode kept
//   in GlueScreen::glue_conf_s), SceneLoad_GetProgress, SceneLoad_IsLoading,
//   SceneLoad_Preload, SceneLoad_PreloadClear;
// - timers: _Internal_CreateTimer (a program error without a driver),
//   _Internal_GetTimerQueue; _Internal_InsertEvent is LuaToNetwork's;
// - data files (LuaToGameFuncFiles.cpp), all below the persistent data path (a path that
//   would leave it is refused, ScriptDataPath.h) and written whole: IsDir, IsFileExists,
//   VerifyFileDir, VerifyDir, SaveDataText, LoadDataText, LoadEncryptDataText,
//   SaveEncryptDataText (a scrambled file is the selector byte and the scrambled bytes; an
//   empty text gives an empty file), DeleteFile, DeleteFileByType, Game_EncryptString
//   (built in the shared buffer GxEncryptStringByteBuf), Game_iOSSaveImg2Photo;
// - texts, device facts and platform services (LuaToGameFuncDevice.cpp): GetPwdMD5,
//   StringCompress, StringUncompress, GetDeviceID, IsCN, IsJP, GetLang, GetIMEI, IsIOS,
//   OpenUrl, OpenGDPR, MyShare, FBLogin (the outcome arrives as the UI event "FB_LOGIN" at
//   a later frame boundary), GetRandomName (through the name source that the program
//   installs; the empty text without one), Firebase_LogEvent, FirebaseEventLevelUp;
// - logging (LuaToLogger.h), sound (LuaToPlaySound.h) and the debug link (LuaToGMConfig.h);
// - assets: CacheAsset here, LoadAsset and UnloadAsset in LuaToLoadAsset.h;
// - ads (LuaToGoogleMobileAds.h): the thirteen AdMob functions;
// - the constants file (LuaToXCode.h): LoadXCode, over the reader DovaZur::LuaRgsXCode.
//
// Main thread only; every function runs inside the script call that invoked it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ScriptLua.h"

class LuaToGameFunc {
public:
    LuaToGameFunc() = delete;

    // Registers the module table "Tarvel" and its functions on the state; the stack ends
    // where it was, also when a step throws.
    static void Register(lua_State* state);

    // The number of functions Register adds.
    static constexpr std::int32_t kFunctionCount = 101;

    // The output buffer of Game_EncryptString: 4096 bytes at static set-up, replaced by
    // one of 2 x n bytes when a result of n + 1 bytes does not fit; never shrunk.
    static inline std::vector<std::uint8_t> GxEncryptStringByteBuf = std::vector<std::uint8_t>(4096);

    // The player-name generator behind GetRandomName (the meta features' name parts),
    // installed by the program; an empty function removes it.
    static void SetRandomNameSource(std::function<std::string(bool isBoy)> source);

    // Add-ons.
    static int LoadModule(lua_State* L);
    static int AddonLoadRetry(lua_State* L);
    static int AddonLoadCallback(lua_State* L);
    // Protected calls.
    static int PCallLuaFile(lua_State* L);
    static int PCall(lua_State* L);
    static int Check(lua_State* L);
    // Localized texts and assets.
    static int LoadLangFile(lua_State* L);
    static int MakeLangAssetUri(lua_State* L);
    // The script driver's collector settings.
    static int LuaGcSet(lua_State* L);
    // Time.
    static int GetTickCount(lua_State* L);
    static int GetUpdateTickCount(lua_State* L);
    static int GetPerfTick(lua_State* L);
    // Start-up.
    static int AppLoad_GetInstance(lua_State* L);
    static int AppLoad_PostRequest(lua_State* L);
    static int AppLoad_WaitRequest(lua_State* L);
    static int AppLoad_SetTicker(lua_State* L);
    static int AppLoad_SetStarted(lua_State* L);
    static int PoolManager_LoadData(lua_State* L);
    // Timers.
    static int _Internal_CreateTimer(lua_State* L);
    static int _Internal_GetTimerQueue(lua_State* L);
    // UI.
    static int FlushGold(lua_State* L);
    // Scenes and fade.
    static int LoadScene(lua_State* L);
    static int SceneLoad_GetProgress(lua_State* L);
    static int SceneLoad_IsLoading(lua_State* L);
    static int SceneLoad_Preload(lua_State* L);
    static int SceneLoad_PreloadClear(lua_State* L);
    static int CameraFade_StartAlphaFade(lua_State* L);
    // Assets: the asset of a name loaded into the object cache, as an object handle; nil
    // when nothing loads.
    static int CacheAsset(lua_State* L);
    // Data files.
    static int IsDir(lua_State* L);
    static int IsFileExists(lua_State* L);
    static int VerifyFileDir(lua_State* L);
    static int VerifyDir(lua_State* L);
    static int SaveDataText(lua_State* L);
    static int LoadDataText(lua_State* L);
    static int LoadEncryptDataText(lua_State* L);
    static int SaveEncryptDataText(lua_State* L);
    static int DeleteFile(lua_State* L);
    static int DeleteFileByType(lua_State* L);
    static int Game_EncryptString(lua_State* L);
    static int Game_iOSSaveImg2Photo(lua_State* L);
    // Texts, device facts and platform services.
    static int GetPwdMD5(lua_State* L);
    static int StringCompress(lua_State* L);
    static int StringUncompress(lua_State* L);
    static int GetDeviceID(lua_State* L);
    static int IsCN(lua_State* L);
    static int IsJP(lua_State* L);
    static int GetLang(lua_State* L);
    static int GetIMEI(lua_State* L);
    static int IsIOS(lua_State* L);
    static int OpenUrl(lua_State* L);
    static int OpenGDPR(lua_State* L);
    static int MyShare(lua_State* L);
    static int FBLogin(lua_State* L);
    static int GetRandomName(lua_State* L);
    static int Firebase_LogEvent(lua_State* L);
    static int FirebaseEventLevelUp(lua_State* L);
};
