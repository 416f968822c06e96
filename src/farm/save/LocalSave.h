// The farm save's script module "LocalSave" and its class operations: the load once per
// process (OnBeginScene, the first scene's asset step), the recompute after a sync, the
// save's file reader and writer, the money flush, and the 36 script functions.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/JsonMapper.h"

struct lua_State;
class RiroriSave;

class LocalSave {
public:
    static constexpr const char* libName = "LocalSave";

    // The loaded document; none until the first OnBeginScene.
    static inline RiroriSave* mRiroriSave = nullptr;
    // True once the document was loaded or synchronised in this process; writes wait for it.
    static inline bool mArchiveIsLoaded = false;

    // Loads the farm save once per process: mLastOffline now, Read, then the car rate, the
    // customer rate, the parking places, the income and the offline income, then the task
    // classification. Later calls do nothing.
    static void OnBeginScene();
    // After a sync: mLastOffline now, the rates, parking places and income (no offline
    // income), the task classification.
    static void DoSyncGameProgress();

    // What reading one save file found.
    struct ReadResult {
        std::optional<JsonMapper::Json> value;
        bool damaged = false;  // there, but unreadable, too large or no JSON in either form
    };
    // The file parsed as plain JSON (silently), else unscrambled and parsed ("ReadJson error
    // : {0}" on failure); none for a missing file.
    static std::optional<JsonMapper::Json> ReadJson(const std::string& fileUri);
    static ReadResult ReadJsonFile(const std::string& fileUri);
    // e becomes the file's bytes for the text: the selector, then the scrambled bytes.
    // False (and e empty) for the empty text, which is never written.
    static bool SaveEncrypt2Text(std::string& e, std::string_view Source);

    // The money flush: adds num, then writes when forced or when more than DollarsSaveSpin
    // ms (32-bit wrap) have passed since the save tick.
    static void AddDollars(std::int64_t num, bool force);
    // The level-progress text into the document, the save tick reset, written.
    static void DoFruitsGameSave(std::string value);

    // Registers the module "LocalSave" (36 functions, in table order).
    static void Register(lua_State* state);

    // Test seam: not loaded, no document.
    static void ResetStatics();

    static int FORLUA_SetFruitsLevel(lua_State* state);
    static int FORLUA_GetFruitsLevel(lua_State* state);
    static int FORLUA_GetFruitsMaxLevel(lua_State* state);
    static int FORLUA_SetJuicesLevel(lua_State* state);
    static int FORLUA_GetJuicesLevel(lua_State* state);
    static int FORLUA_GetJuicesMaxLevel(lua_State* state);
    static int FORLUA_SetFruitsAdLevel(lua_State* state);
    static int FORLUA_GetFruitsAdLevel(lua_State* state);
    static int FORLUA_SetJuicesAdLevel(lua_State* state);
    static int FORLUA_GetJuicesAdLevel(lua_State* state);
    static int FORLUA_GetMachinesLevel(lua_State* state);
    static int FORLUA_SetMachinesLevel(lua_State* state);
    static int FORLUA_GetMachinesCount(lua_State* state);
    static int FORLUA_GetMachinesMaxLevel(lua_State* state);
    static int FORLUA_GetFruitsMaxAdLevel(lua_State* state);
    static int FORLUA_GetJuicesMaxAdLevel(lua_State* state);
    static int FORLUA_GetCarsProduceSpeed(lua_State* state);
    static int FORLUA_GetPeopleProduceSpeed(lua_State* state);
    static int FORLUA_GetPackboxLevel(lua_State* state);
    static int FORLUA_GetPackboxMaxLevel(lua_State* state);
    static int FORLUA_SetPackboxLevel(lua_State* state);
    static int FORLUA_GetCountOfPackbox(lua_State* state);
    static int FORLUA_GetParkingsLevel(lua_State* state);
    static int FORLUA_SetParkingsLevel(lua_State* state);
    static int FORLUA_GetParkingsMaxLevel(lua_State* state);
    static int FORLUA_GetParkingsCount(lua_State* state);
    static int FORLUA_GetDollars(lua_State* state);
    static int FORLUA_AddDollars(lua_State* state);
    static int FORLUA_GetOfflineMoney(lua_State* state);
    static int FORLUA_ClearOfflineMoney(lua_State* state);
    static int FORLUA_FruitsGameSaveToJson(lua_State* state);
    static int FORLUA_GetFruitsGameSave(lua_State* state);
    static int FORLUA_SetGamePlayLevel(lua_State* state);
    static int FORLUA_GetUpLoadStream(lua_State* state);
    static int FORLUA_SyncLoadDataStream(lua_State* state);
    static int FORLUA_ClickToSyncGameLogic(lua_State* state);
};
