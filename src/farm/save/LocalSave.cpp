/*
 * Loads the farm's one save document, works out the values that follow from its levels and offers
 * both to scripts as a table of functions. OnBeginScene reads the document once;
 * DoSyncGameProgress repeats the recomputation after a script has replaced the contents through
 * SyncLoadDataStream. The setters for the fruit, juice, machine, box and parking levels store and
 * write the level first and then update what depends on it. Each FORLUA function takes its
 * arguments by position, from 1, and returns how many results it has put.
 */
#include "farm/save/LocalSave.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "engine/Files.h"
#include "engine/JsonReader.h"
#include "engine/Time.h"
#include "farm/GameDefine.h"
#include "farm/places/FruitGenerator.h"
#include "farm/places/JuicerGenerator.h"
#include "farm/places/ParkingGenerator.h"
#include "farm/save/RiroriMoney.h"
#include "farm/save/RiroriSave.h"
#include "farm/scene/TrafficScene.h"
#include "farm/tasks/TaskCondition.h"
#include "foundation/Encrypt.h"
#include "foundation/kv_gameware.h"
#include "foundation/log/FWDebugUtil.h"
#include "masterdata/MBData.h"
#include "script/LuaRgsHelper.h"

namespace {

using Json = JsonMapper::Json;

constexpr const char* kReadError = "ReadJson error : {0}";

RiroriSave& Document() { return RiroriSave::GetInstance(); }

// To write: the save tick reset, then the document written at once.
void Write(RiroriSave& doc) {
    doc.DoSyncSaveTick();
    doc.Flush();
}

// The car rate, the customer rate, the parking places and the income, from the levels.
void RecomputeFromLevels(RiroriSave& doc) {
    // True asks for the whole value from the saved level; the level setters pass false to add just
    // the step of the new level.
    doc.UpdateCarsToProduce(true);
    doc.UpdatePeopleToProduce(true);
    doc.UpdateParkingsCount(true);
    doc.UpdateDollarsPerSecond();
}

// A rate level setter: nothing for the same level; else stored and written, and the step of
// the new level added when it is exactly one up.
void SetRateLevel(std::int32_t RiroriSaveFields::*field, void (*oneUp)(RiroriSave&)) {
    const std::int32_t level = LuaRgsHelper::Get<std::int32_t>(1);
    RiroriSave& doc = Document();
    const std::int32_t old = doc.*field;
    if (level == old) return;
    doc.*field = level;
    Write(doc);
    // From 3 to 4 the step is added; from 3 to 6 or from 3 to 2 the level is only stored and
    // written. The sum is made in 64 bits because adding 1 to the largest 32-bit level would
    // overflow.
    if (static_cast<std::int64_t>(level) == static_cast<std::int64_t>(old) + 1) oneUp(doc);
}

// A price level setter: stored, written, the income recomputed and shown.
void SetPriceLevel(std::int32_t RiroriSaveFields::*field) {
    RiroriSave& doc = Document();
    // There is no test for an unchanged level, unlike in SetRateLevel: setting the same level
    // again still writes and recomputes.
    doc.*field = LuaRgsHelper::Get<std::int32_t>(1);
    Write(doc);
    doc.UpdateDollarsPerSecond();
    RiroriMoney::UpdateMoneyInCome();
}

// The result of Put is passed on as the script function's result count.
int PutInt(std::int32_t value) { return LuaRgsHelper::Put(value); }

int PutField(std::int32_t RiroriSaveFields::*field) { return PutInt(Document().*field); }

}  // namespace

void LocalSave::OnBeginScene() {
    // Later scenes keep the document in memory; reading it again would throw away changes not yet
    // written.
    if (mRiroriSave) return;
    RiroriSave& doc = RiroriSave::GetInstance();
    mRiroriSave = &doc;
    // Set to now before the read, so that a save which brings no time of its own counts as no time
    // away.
    doc.mLastOffline = kv_gameware::GetCurTime();
    doc.Read();
    FWDebugUtil::Log("[LocalSave] farm save read from {0}", doc.readFrom());
    // A saved time of 1000 and a current time of 4600 give 3600 s. It has to be taken after Read,
    // which can replace mLastOffline.
    const std::int64_t away = static_cast<std::int64_t>(kv_gameware::GetCurTime()) - doc.mLastOffline;
    // The income has to be current before the offline money is worked out. The log line below
    // reports mDollarsPerSecond as an amount per minute, whatever its name says.
    RecomputeFromLevels(doc);
    doc.UpdateDollarsOffline();
    FWDebugUtil::Log("[LocalSave] offline {0} s at {1} per minute: {2}", away, doc.mDollarsPerSecond,
                     doc.mDollarsOffline);
    TaskCondition::OnGameMarketTaskClassify();
    mArchiveIsLoaded = true;
}

void LocalSave::DoSyncGameProgress() {
    if (!mRiroriSave) return;
    RiroriSave& doc = *mRiroriSave;
    // The time away starts again from now, and no offline money is worked out on this path, so a
    // document taken over from a script does not earn any here.
    doc.mLastOffline = kv_gameware::GetCurTime();
    RecomputeFromLevels(doc);
    TaskCondition::OnGameMarketTaskClassify();
    mArchiveIsLoaded = true;
}

LocalSave::ReadResult LocalSave::ReadJsonFile(const std::string& fileUri) {
    ReadResult result;
    std::error_code ec;
    // A missing file returns the result untouched, so a caller can tell it from a file that exists
    // but is marked damaged.
    if (!engine::Files::Exists(fileUri)) return result;
    const std::uintmax_t size = std::filesystem::file_size(fileUri, ec);
    // The size is tested before reading, so a huge file is not loaded into memory. If the size
    // cannot be found out, the test is skipped and ReadAll decides.
    if (!ec && size > RiroriSave::kMaxFileBytes) {
        FWDebugUtil::LogError(kReadError, "'" + fileUri + "' is larger than 16 MiB");
        result.damaged = true;
        return result;
    }
    std::optional<std::string> bytes = engine::Files::ReadAll(fileUri);
    if (!bytes) {
        FWDebugUtil::LogError(kReadError, "cannot read '" + fileUri + "'");
        result.damaged = true;
        return result;
    }
    std::string_view text(*bytes);
    // A UTF-8 byte order mark is not part of the JSON text, so it is cut off for the plain
    // attempt. The decryption below gets the bytes as they were read.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    Json plain = engine::JsonReader::TryParse<Json>(text);
    // Plain JSON is tried first, and a discarded value means the text did not parse. Only then is
    // the file taken as encrypted, so both forms can be read.
    if (!plain.is_discarded()) {
        result.value = std::move(plain);
        return result;
    }
    std::string unscrambled;
    // The whole content goes in, including the first byte, where SaveEncrypt2Text puts the
    // selector. If the outcome is not JSON either, the file counts as damaged.
    Plumo::Encrypt::DecryptString(*bytes, unscrambled);
    try {
        result.value = engine::JsonReader::Parse<Json>(unscrambled);
    } catch (const std::exception& e) {
        FWDebugUtil::LogError(kReadError, FWDebugUtil::ExceptionText(e));
        result.damaged = true;
    }
    return result;
}

std::optional<JsonMapper::Json> LocalSave::ReadJson(const std::string& fileUri) {
    // The damaged mark is dropped here: a missing file and an unreadable one both give no value.
    // Callers that need the difference use ReadJsonFile.
    return std::move(ReadJsonFile(fileUri).value);
}

bool LocalSave::SaveEncrypt2Text(std::string& e, std::string_view Source) {
    std::string payload;
    const std::uint8_t selector = Plumo::Encrypt::EncryptString(Source, payload);
    // Cleared only after the encryption, so Source may be a view into e itself. On failure e is
    // left empty, not with its old text.
    e.clear();
    if (selector == 0) return false;
    e.reserve(payload.size() + 1);
    // The selector goes in front of the payload, so 20 payload bytes make a text of 21.
    e.push_back(static_cast<char>(selector));
    e += payload;
    return true;
}

void LocalSave::AddDollars(std::int64_t num, bool force) {
    RiroriSave& doc = Document();
    // The amount counts in memory at once; only the write to disk is held back.
    doc.AddDollars(num);
    const std::int32_t t = engine::Time::SystemTickCount();
    // Frequent gains share one write: until more than DollarsSaveSpin ticks have passed since the
    // last write made here, the sum stays in memory. A forced call writes in any case and starts
    // the interval again.
    if (!force && engine::Time::TickElapsed(t, doc.mDollarsSaveTick) <= GameDefine::DollarsSaveSpin) return;
    doc.mDollarsSaveTick = t;
    doc.Flush();
}

void LocalSave::DoFruitsGameSave(std::string value) {
    RiroriSave& doc = Document();
    doc.mFruitsGameSave = std::move(value);
    Write(doc);
}

void LocalSave::ResetStatics() {
    // With the pointer gone, the next OnBeginScene reads the save again; the document object
    // itself is not cleared here.
    mRiroriSave = nullptr;
    mArchiveIsLoaded = false;
}

void LocalSave::Register(lua_State* /*state*/) {
    LuaRgsHelper::RgsModule scope = LuaRgsHelper::RgsM(libName);
    // Scripts find the functions by these strings, so changing one breaks its callers although the
    // C++ code still builds.
    LuaRgsHelper::FunctionX("SetFruitsLevel", &FORLUA_SetFruitsLevel);
    LuaRgsHelper::FunctionX("GetFruitsLevel", &FORLUA_GetFruitsLevel);
    LuaRgsHelper::FunctionX("GetFruitsMaxLevel", &FORLUA_GetFruitsMaxLevel);
    LuaRgsHelper::FunctionX("SetJuicesLevel", &FORLUA_SetJuicesLevel);
    LuaRgsHelper::FunctionX("GetJuicesLevel", &FORLUA_GetJuicesLevel);
    LuaRgsHelper::FunctionX("GetJuicesMaxLevel", &FORLUA_GetJuicesMaxLevel);
    LuaRgsHelper::FunctionX("SetFruitsAdLevel", &FORLUA_SetFruitsAdLevel);
    LuaRgsHelper::FunctionX("GetFruitsAdLevel", &FORLUA_GetFruitsAdLevel);
    LuaRgsHelper::FunctionX("SetJuicesAdLevel", &FORLUA_SetJuicesAdLevel);
    LuaRgsHelper::FunctionX("GetJuicesAdLevel", &FORLUA_GetJuicesAdLevel);
    LuaRgsHelper::FunctionX("GetMachinesLevel", &FORLUA_GetMachinesLevel);
    LuaRgsHelper::FunctionX("SetMachinesLevel", &FORLUA_SetMachinesLevel);
    LuaRgsHelper::FunctionX("GetMachinesCount", &FORLUA_GetMachinesCount);
    LuaRgsHelper::FunctionX("GetMachinesMaxLevel", &FORLUA_GetMachinesMaxLevel);
    LuaRgsHelper::FunctionX("GetFruitsMaxAdLevel", &FORLUA_GetFruitsMaxAdLevel);
    LuaRgsHelper::FunctionX("GetJuicesMaxAdLevel", &FORLUA_GetJuicesMaxAdLevel);
    LuaRgsHelper::FunctionX("GetCarsProduceSpeed", &FORLUA_GetCarsProduceSpeed);
    LuaRgsHelper::FunctionX("GetPeopleProduceSpeed", &FORLUA_GetPeopleProduceSpeed);
    LuaRgsHelper::FunctionX("GetPackboxLevel", &FORLUA_GetPackboxLevel);
    LuaRgsHelper::FunctionX("GetPackboxMaxLevel", &FORLUA_GetPackboxMaxLevel);
    LuaRgsHelper::FunctionX("SetPackboxLevel", &FORLUA_SetPackboxLevel);
    LuaRgsHelper::FunctionX("GetCountOfPackbox", &FORLUA_GetCountOfPackbox);
    LuaRgsHelper::FunctionX("GetParkingsLevel", &FORLUA_GetParkingsLevel);
    LuaRgsHelper::FunctionX("SetParkingsLevel", &FORLUA_SetParkingsLevel);
    LuaRgsHelper::FunctionX("GetParkingsMaxLevel", &FORLUA_GetParkingsMaxLevel);
    LuaRgsHelper::FunctionX("GetParkingsCount", &FORLUA_GetParkingsCount);
    LuaRgsHelper::FunctionX("GetDollars", &FORLUA_GetDollars);
    LuaRgsHelper::FunctionX("AddDollars", &FORLUA_AddDollars);
    LuaRgsHelper::FunctionX("GetOfflineMoney", &FORLUA_GetOfflineMoney);
    LuaRgsHelper::FunctionX("ClearOfflineMoney", &FORLUA_ClearOfflineMoney);
    LuaRgsHelper::FunctionX("FruitsGameSaveToJson", &FORLUA_FruitsGameSaveToJson);
    LuaRgsHelper::FunctionX("GetFruitsGameSave", &FORLUA_GetFruitsGameSave);
    LuaRgsHelper::FunctionX("SetGamePlayLevel", &FORLUA_SetGamePlayLevel);
    LuaRgsHelper::FunctionX("GetUpLoadStream", &FORLUA_GetUpLoadStream);
    LuaRgsHelper::FunctionX("SyncLoadDataStream", &FORLUA_SyncLoadDataStream);
    LuaRgsHelper::FunctionX("ClickToSyncGameLogic", &FORLUA_ClickToSyncGameLogic);
}

// ---- the script functions, in table order ----

int LocalSave::FORLUA_SetFruitsLevel(lua_State* /*state*/) {
    SetPriceLevel(&RiroriSaveFields::mFruitsLevel);
    return 0;
}

int LocalSave::FORLUA_GetFruitsLevel(lua_State* /*state*/) { return PutField(&RiroriSaveFields::mFruitsLevel); }

int LocalSave::FORLUA_GetFruitsMaxLevel(lua_State* /*state*/) { return PutInt(Plumo::mb_data_fruit_grade::Count()); }

int LocalSave::FORLUA_SetJuicesLevel(lua_State* /*state*/) {
    SetPriceLevel(&RiroriSaveFields::mJuicesLevel);
    return 0;
}

int LocalSave::FORLUA_GetJuicesLevel(lua_State* /*state*/) { return PutField(&RiroriSaveFields::mJuicesLevel); }

int LocalSave::FORLUA_GetJuicesMaxLevel(lua_State* /*state*/) { return PutInt(Plumo::mb_data_juice_grade::Count()); }

int LocalSave::FORLUA_SetFruitsAdLevel(lua_State* /*state*/) {
    // The step function runs only when the level goes up by exactly one, which is why it may add a
    // single step.
    SetRateLevel(&RiroriSaveFields::mFruitsAdLevel, [](RiroriSave& doc) { doc.UpdateCarsToProduce(false); });
    return 0;
}

int LocalSave::FORLUA_GetFruitsAdLevel(lua_State* /*state*/) { return PutField(&RiroriSaveFields::mFruitsAdLevel); }

int LocalSave::FORLUA_SetJuicesAdLevel(lua_State* /*state*/) {
    SetRateLevel(&RiroriSaveFields::mJuicesAdLevel, [](RiroriSave& doc) { doc.UpdatePeopleToProduce(false); });
    return 0;
}

int LocalSave::FORLUA_GetJuicesAdLevel(lua_State* /*state*/) { return PutField(&RiroriSaveFields::mJuicesAdLevel); }

int LocalSave::FORLUA_GetMachinesLevel(lua_State* /*state*/) { return PutField(&RiroriSaveFields::mMachinesLevel); }

int LocalSave::FORLUA_SetMachinesLevel(lua_State* /*state*/) {
    // The machine the new level unlocks joins the saved list after the level's write, so the
    // list is written again: a quit before the next write would keep the level without its
    // machine.
    SetRateLevel(&RiroriSaveFields::mMachinesLevel, [](RiroriSave& doc) {
        const std::size_t before = doc.mMachinesList.size();
        JuicerGenerator::DoMachinesUnlock();
        // DoMachinesUnlock may find nothing to add, for instance without a farm scene. The sizes
        // then match and the second write is saved.
        if (doc.mMachinesList.size() != before) Write(doc);
    });
    return 0;
}

// Counts the machines standing in the farm, not the saved list, so it is 0 while there is no farm
// scene.
int LocalSave::FORLUA_GetMachinesCount(lua_State* /*state*/) { return PutInt(JuicerGenerator::GetCountOfMachine()); }

int LocalSave::FORLUA_GetMachinesMaxLevel(lua_State* /*state*/) {
    return PutInt(Plumo::mb_data_machine_list::Count());
}

int LocalSave::FORLUA_GetFruitsMaxAdLevel(lua_State* /*state*/) { return PutInt(GameDefine::FruitsMaxAdLevel); }

int LocalSave::FORLUA_GetJuicesMaxAdLevel(lua_State* /*state*/) { return PutInt(GameDefine::JuicesMaxAdLevel); }

int LocalSave::FORLUA_GetCarsProduceSpeed(lua_State* /*state*/) {
    return PutField(&RiroriSaveFields::mCarsToProducePerSecond);
}

int LocalSave::FORLUA_GetPeopleProduceSpeed(lua_State* /*state*/) {
    return PutField(&RiroriSaveFields::mPeopleToProducePerSecond);
}

int LocalSave::FORLUA_GetPackboxLevel(lua_State* /*state*/) { return PutField(&RiroriSaveFields::mPackboxLevel); }

int LocalSave::FORLUA_GetPackboxMaxLevel(lua_State* /*state*/) { return PutInt(FruitGenerator::GetPackboxMaxLevel()); }

int LocalSave::FORLUA_SetPackboxLevel(lua_State* /*state*/) {
    RiroriSave& doc = Document();
    doc.mPackboxLevel = LuaRgsHelper::Get<std::int32_t>(1);
    // The level is on disk before the unlock runs. The call does both each time, even for the
    // level already set.
    Write(doc);
    FruitGenerator::DoPackboxsUnlock();
    return 0;
}

int LocalSave::FORLUA_GetCountOfPackbox(lua_State* /*state*/) { return PutInt(FruitGenerator::GetCountOfPackbox()); }

int LocalSave::FORLUA_GetParkingsLevel(lua_State* /*state*/) { return PutField(&RiroriSaveFields::mParkingsLevel); }

int LocalSave::FORLUA_SetParkingsLevel(lua_State* /*state*/) {
    SetRateLevel(&RiroriSaveFields::mParkingsLevel, [](RiroriSave& doc) {
        // The count is raised first, because the unlock goes by it.
        doc.UpdateParkingsCount(false);
        ParkingGenerator::DoParkingsUnlock();
    });
    return 0;
}

int LocalSave::FORLUA_GetParkingsMaxLevel(lua_State* /*state*/) {
    return PutInt(Plumo::mb_data_parking_grade::Count());
}

int LocalSave::FORLUA_GetParkingsCount(lua_State* /*state*/) { return PutField(&RiroriSaveFields::mParkingsCount); }

int LocalSave::FORLUA_GetDollars(lua_State* /*state*/) {
    // Passed as a double, which is exact up to 2^53 = 9,007,199,254,740,992; larger sums may be
    // rounded.
    return LuaRgsHelper::Put(static_cast<double>(Document().mDollars));
}

int LocalSave::FORLUA_AddDollars(lua_State* /*state*/) {
    const std::int64_t num = LuaRgsHelper::Get<std::int64_t>(1);
    // The second argument is optional: missing or not a boolean, it counts as false, and Get is
    // not asked to convert it.
    const bool force = LuaRgsHelper::IsType<bool>(2) && LuaRgsHelper::Get<bool>(2);
    AddDollars(num, force);
    // The display follows the sum in memory, so it is refreshed even when the write was held back.
    RiroriMoney::UpdateMoneyAll();
    return 0;
}

int LocalSave::FORLUA_GetOfflineMoney(lua_State* /*state*/) { return PutField(&RiroriSaveFields::mDollarsOffline); }

int LocalSave::FORLUA_ClearOfflineMoney(lua_State* /*state*/) {
    // Changes the document in memory; this call does not write it.
    Document().mDollarsOffline = 0;
    return 0;
}

int LocalSave::FORLUA_FruitsGameSaveToJson(lua_State* /*state*/) {
    DoFruitsGameSave(LuaRgsHelper::Get<std::string>(1));
    return 0;
}

int LocalSave::FORLUA_GetFruitsGameSave(lua_State* /*state*/) {
    const std::string& text = Document().mFruitsGameSave;
    // Scripts get false alone when nothing is stored, otherwise true and the text, hence the count
    // of 2 below.
    if (text.empty()) return LuaRgsHelper::Put(false);
    LuaRgsHelper::Put(true);
    LuaRgsHelper::Put(text);
    return 2;
}

int LocalSave::FORLUA_SetGamePlayLevel(lua_State* /*state*/) {
    // Kept in memory without a write, unlike the level setters above.
    Document().mGamePlayLevel = LuaRgsHelper::Get<std::int32_t>(1);
    return 0;
}

int LocalSave::FORLUA_GetUpLoadStream(lua_State* /*state*/) { return LuaRgsHelper::Put(Document().Serialize()); }

int LocalSave::FORLUA_SyncLoadDataStream(lua_State* /*state*/) {
    const std::string text = LuaRgsHelper::Get<std::string>(1);
    Json data;
    try {
        data = engine::JsonReader::Parse<Json>(text);
    } catch (const std::exception& e) {
        FWDebugUtil::LogError("Sync, RiroriSave error : {0}", FWDebugUtil::ExceptionText(e));
        // Text that is not JSON, like the JSON value null below, gives false and leaves the
        // document as it was.
        return LuaRgsHelper::Put(false);
    }
    if (data.is_null()) return LuaRgsHelper::Put(false);
    // A member that does not convert fails the call as a script error; nothing is taken over.
    Document().DeserializeOverwriteAll(data);
    // True means only that the document has been replaced. Rates, income and parking count still
    // follow the old levels until ClickToSyncGameLogic runs.
    return LuaRgsHelper::Put(true);
}

int LocalSave::FORLUA_ClickToSyncGameLogic(lua_State* /*state*/) {
    // The values are recomputed first, so that ReSyncCreateLogic already meets those of the new
    // document.
    DoSyncGameProgress();
    TrafficScene::ReSyncCreateLogic();
    return 0;
}
