/*
 * Holds the farm's progress, converts it to and from JSON, and works out the rates and incomes
 * that follow from it. Reading has two stages: Convert fills a copy and collects errors, and
 * TakeOver then replaces the live fields and passes the task texts to TaskCondition. Load chooses
 * between the main file and its twin and remembers damaged ones, which Save moves aside before it
 * writes both. The derived values depend on each other: the car and customer rates come first,
 * then the income, then the offline income.
 */
#include "farm/save/RiroriSave.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <limits>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "engine/Files.h"
#include "engine/JsonReader.h"
#include "engine/Time.h"
#include "farm/GameDefine.h"
#include "farm/save/LocalSave.h"
#include "farm/tasks/TaskCondition.h"
#include "foundation/JsonHelper.h"
#include "foundation/kv_gameware.h"
#include "foundation/log/FWDebugUtil.h"
#include "masterdata/MBData.h"
#include "ui/tools/FPMath.h"

namespace {

constexpr const char* kSaveError = "RiroriSave error : {0}";
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// A 64-bit result stored in a 32-bit field: 0 .. 2^31 - 1.
std::int32_t StoreClamped(std::int64_t value) {
    // For example 3,000,000,000 becomes 2,147,483,647 and -5 becomes 0.
    return static_cast<std::int32_t>(FPMath::ClampLong(value, 0, kInt32Max));
}

// "Dollars" as stored: 0 .. 2^63 - 1.
std::int64_t StoredDollars(std::int64_t dollars) {
    return FPMath::ClampLong(dollars, 0, std::numeric_limits<std::int64_t>::max());
}

// The member's value does not convert: the member keeps its value.
[[noreturn]] void Refuse(const std::string& why) { throw std::runtime_error(why); }

template <class I>
I ParseDecimal(const std::string& text) {
    I value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Checking ptr against end refuses trailing characters, so "12a" fails instead of reading as
    // 12. A leading minus is accepted; a leading plus or blank is not.
    if (ec != std::errc{} || ptr != end || text.empty()) Refuse("\"" + text + "\" is no whole number in range");
    return value;
}

// An integer value that fits 32 bits; none for any other value.
std::optional<std::int32_t> Fitting32(const JsonMapper::Json& v) {
    if (!v.is_number_integer()) return std::nullopt;
    // Unsigned values are tested first, since is_number_integer is true for them too and reading a
    // huge one as signed would wrap it to a negative number.
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u <= static_cast<std::uint64_t>(kInt32Max)) return static_cast<std::int32_t>(u);
        return std::nullopt;
    }
    const auto s = v.get<std::int64_t>();
    if (std::in_range<std::int32_t>(s)) return static_cast<std::int32_t>(s);
    return std::nullopt;
}

// A 32-bit member: an integer that fits, or a text holding one (other text refuses). Any
// other kind reads as 0, with an error noted.
std::int32_t ReadInt32(const JsonMapper::Json& v, std::vector<std::string>& errors, const char* name) {
    if (v.is_number_integer()) {
        if (const std::optional<std::int32_t> fits = Fitting32(v)) return *fits;
        Refuse(v.dump() + " does not fit 32 bits");
    }
    if (v.is_string()) return ParseDecimal<std::int32_t>(v.get<std::string>());
    // Unlike a refusal this returns normally, so the field becomes 0 rather than keeping its
    // value. A fraction such as 2.5 ends here. The noted error still makes the file count as not
    // clean.
    errors.push_back(std::string(name) + ": expected a whole number, found " + v.dump() + "; read as 0");
    return 0;
}

// "Dollars": an integer of either width or a text holding one; other kinds read as 0 with
// an error noted. Below 0 reads as 0.
std::int64_t ReadDollars(const JsonMapper::Json& v, std::vector<std::string>& errors) {
    std::int64_t value = 0;
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        // Without this check 2^63 would turn negative in the cast and then be raised to 0, wiping
        // the money without an error.
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) Refuse(v.dump() + " does not fit 64 bits");
        value = static_cast<std::int64_t>(u);
    } else if (v.is_number_integer()) {
        value = v.get<std::int64_t>();
    } else if (v.is_string()) {
        value = ParseDecimal<std::int64_t>(v.get<std::string>());
    } else {
        errors.push_back("Dollars: expected a whole number, found " + v.dump() + "; read as 0");
        return 0;
    }
    return std::max<std::int64_t>(value, 0);
}

// The reference points into v, so it is valid only while that JSON value lives and is unchanged.
const std::string& ReadText(const JsonMapper::Json& v) {
    if (!v.is_string()) Refuse("expected a text, found " + v.dump());
    return v.get_ref<const std::string&>();
}

// An id list from its wrapper text; repeated ids are dropped (noted). None when the wrapper
// has no "target".
std::optional<std::vector<std::int32_t>> ReadIdList(const JsonMapper::Json& v, const char* name,
                                                    std::vector<std::string>& notes) {
    std::optional<std::vector<std::int32_t>> ids = JsonHelper::GetJsonArray<std::int32_t>(ReadText(v));
    if (!ids) return std::nullopt;
    std::vector<std::int32_t> unique;
    unique.reserve(ids->size());
    for (std::int32_t id : *ids) {
        // The first occurrence keeps its place: 51001, 51002, 51001 becomes 51001, 51002. Repeats
        // matter because UpdateDollarsPerSecond uses the list's size as a count.
        if (std::find(unique.begin(), unique.end(), id) != unique.end()) {
            notes.push_back(std::string(name) + ": repeated id " + std::to_string(id) + " dropped");
            continue;
        }
        unique.push_back(id);
    }
    return unique;
}

// Throws where the task engine would refuse the text ("TaskSave" with pairs, "TaskFinish"
// with ids), so a refused text is found before anything is taken over.
void CheckTaskText(const std::string& text, bool pairs) {
    // The parsed results are dropped on purpose; what counts is whether parsing throws.
    if (pairs) TaskCondition::ReadTaskSave(text);
    else TaskCondition::ReadTaskDone(text);
}

std::string FileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// Reset: the sum of the `num` of the rows first .. first + level - 1; add: target plus the
// row first - 1 + level. In 64 bits; rows the table lacks add nothing.
template <class Row>
void UpdateRate(std::int32_t& target, std::int32_t first, std::int32_t level, bool addOrReset) {
    // With first = 62001 and level = 3 the last row is 62003. Level 0 gives 62000, which lies
    // before first, so a reset sums nothing and stores 0.
    const std::int64_t last = static_cast<std::int64_t>(first) - 1 + level;
    // True means reset here, false means add.
    if (addOrReset) {
        std::int64_t sum = 0;
        // Walking the table rather than the id range bounds the work by the table's size, even
        // when a file holds an enormous level.
        for (std::int32_t i = 0, n = Row::Count(); i < n; ++i) {
            const Row* row = Row::Get(i);
            if (row && row->id >= first && row->id <= last) sum += row->num;
        }
        target = StoreClamped(sum);
        return;
    }
    // Adding expects the level to be raised already, by exactly one, with target still holding the
    // sum for the level below. A jump of two levels needs a reset, because just the last row is
    // added.
    if (last < first || last > kInt32Max) return;
    if (const Row* row = Row::Find(static_cast<std::int32_t>(last)))
        target = StoreClamped(static_cast<std::int64_t>(target) + row->num);
}

template <class Row>
std::int32_t PriceOf(std::int32_t level) {
    // Level 5 reads row 310005. The sum is made in 64 bits so that an extreme level cannot
    // overflow before the range check; an id without a row costs 0.
    const std::int64_t id = 310000 + static_cast<std::int64_t>(level);
    if (id < 0 || id > kInt32Max) return 0;
    const Row* row = Row::Find(static_cast<std::int32_t>(id));
    return row ? row->price : 0;
}

}  // namespace

// A file converted into a copy of the fields.
struct RiroriSave::Converted {
    RiroriSaveFields fields;
    // The task state lives in TaskCondition, not in the fields, so its texts travel separately. An
    // empty optional means the member was absent, null or refused, and leaves the task engine's
    // state alone.
    std::optional<std::string> taskSave;
    std::optional<std::string> taskFinish;
    bool object = false;               // the value was a JSON object
    std::vector<std::string> errors;   // members that did not convert
    std::vector<std::string> notes;    // repeated ids dropped

    // Notes do not count: a file whose only flaw is a repeated id is still clean.
    bool clean() const { return object && errors.empty(); }
};

// These starting values also serve as defaults for a file that lacks members, because Convert
// begins with a copy of the current fields. Starting mLastOffline at the current time means a
// document without "OfflineTick" does not count a long absence.
RiroriSave::RiroriSave() {
    mFruitsList = {51001};
    mMachinesList = {41001};
    mParkingsList = {61000};
    mDollars = GameDefine::DollarsInit;
    mLastOffline = kv_gameware::GetCurTime();
    mDollarsSaveTick = engine::Time::SystemTickCount();
}

std::string RiroriSave::Serialize() const { return SerializeAt(kv_gameware::GetCurTime()); }

// Takes the time as an argument so that Save can log the very tick it wrote. mDollarsOffline is
// not among the members written, so an unpaid offline income does not survive in the file.
std::string RiroriSave::SerializeAt(std::int32_t now) const {
    Json j = Json::object();
    // The lists are stored as JSON text inside a string member, which is the form ReadIdList
    // unwraps.
    j["Fruits"] = JsonHelper::Serialize(mFruitsList, false);
    j["Machines"] = JsonHelper::Serialize(mMachinesList, false);
    j["Parkings"] = JsonHelper::Serialize(mParkingsList, false);
    j["JuicesLevel"] = mJuicesLevel;
    j["FruitsLevel"] = mFruitsLevel;
    j["JuicesAdLevel"] = mJuicesAdLevel;
    j["FruitsAdLevel"] = mFruitsAdLevel;
    j["ParkingsLevel"] = mParkingsLevel;
    j["PackboxLevel"] = mPackboxLevel;
    j["MachinesLevel"] = mMachinesLevel;
    j["Dollars"] = StoredDollars(mDollars);
    // The time of writing goes in, not mLastOffline, so the next load measures the absence from
    // the last write.
    j["OfflineTick"] = now;
    j["LevelSave"] = mFruitsGameSave;
    j["TaskSave"] = TaskCondition::GameTaskSaveToJson();
    j["TaskFinish"] = TaskCondition::GameTaskDoneSaveToJson();
    // The level-progress text comes from the scripts as bytes: a malformed UTF-8 sequence
    // is written as U+FFFD, as the reader does, rather than failing every later write.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

RiroriSave::Converted RiroriSave::Convert(const Json& data) const {
    Converted c;
    // Starting from the current fields is what lets a missing, null or refused member keep its
    // value. The live document is not touched here.
    c.fields = static_cast<const RiroriSaveFields&>(*this);
    if (!data.is_object()) {
        c.errors.push_back("the document is no JSON object but " + JsonMapper::KindName(data));
        return c;
    }
    c.object = true;
    RiroriSaveFields& f = c.fields;
    // Each member gets its own try block, so one that refuses is recorded and the others are still
    // read.
    const auto member = [&](const char* name, auto&& read) {
        const auto it = data.find(name);
        if (it == data.end() || it->is_null()) return;
        try {
            read(*it);
        } catch (const std::exception& e) {
            c.errors.push_back(std::string(name) + ": " + e.what());
        }
    };
    const auto level = [&](const char* name, std::int32_t& field) {
        member(name, [&](const Json& v) { field = ReadInt32(v, c.errors, name); });
    };
    level("FruitsLevel", f.mFruitsLevel);
    level("JuicesLevel", f.mJuicesLevel);
    level("FruitsAdLevel", f.mFruitsAdLevel);
    level("JuicesAdLevel", f.mJuicesAdLevel);
    level("ParkingsLevel", f.mParkingsLevel);
    level("PackboxLevel", f.mPackboxLevel);
    level("MachinesLevel", f.mMachinesLevel);
    member("Dollars", [&](const Json& v) { f.mDollars = ReadDollars(v, c.errors); });
    member("OfflineTick", [&](const Json& v) {
        // An integer too large for 32 bits, such as 5000000000, is passed over and the tick keeps
        // its value. A text of any content counts as the current time. Neither case is recorded as
        // an error.
        if (v.is_number_integer()) {
            if (const std::optional<std::int32_t> fits = Fitting32(v)) f.mLastOffline = *fits;
        } else if (v.is_string()) {
            f.mLastOffline = kv_gameware::GetCurTime();
        }
    });
    const auto list = [&](const char* name, std::vector<std::int32_t>& field) {
        member(name, [&](const Json& v) {
            if (auto ids = ReadIdList(v, name, c.notes)) field = std::move(*ids);
        });
    };
    list("Fruits", f.mFruitsList);
    list("Machines", f.mMachinesList);
    list("Parkings", f.mParkingsList);
    member("LevelSave", [&](const Json& v) {
        const std::string& text = ReadText(v);
        // Stored before it is parsed, so a text that is no JSON object is still kept and written
        // back later; mGamePlayLevel then keeps its value. A "LEVEL" that refuses is recorded
        // under "LevelSave", with the text already taken.
        f.mFruitsGameSave = text;
        if (text.empty()) return;
        const Json progress = engine::JsonReader::TryParse<Json>(text);
        if (progress.is_discarded() || !progress.is_object()) return;
        const auto levelIt = progress.find("LEVEL");
        if (levelIt != progress.end() && !levelIt->is_null()) f.mGamePlayLevel = ReadInt32(*levelIt, c.errors, "LEVEL");
    });
    const auto taskText = [&](const char* name, std::optional<std::string>& field, bool pairs) {
        member(name, [&](const Json& v) {
            const std::string& text = ReadText(v);
            // Runs before the assignment: if it throws, the optional stays empty and TakeOver
            // skips this text.
            CheckTaskText(text, pairs);
            field = text;
        });
    };
    taskText("TaskSave", c.taskSave, true);
    taskText("TaskFinish", c.taskFinish, false);
    return c;
}

void RiroriSave::TakeOver(const Converted& converted) {
    static_cast<RiroriSaveFields&>(*this) = converted.fields;
    // The texts already passed CheckTaskText, so this catches what fails while they are applied.
    // By then the fields are replaced and stay so, and a failing "TaskSave" also skips
    // "TaskFinish".
    try {
        if (converted.taskSave) TaskCondition::GameTaskFromJson(*converted.taskSave);
        if (converted.taskFinish) TaskCondition::GameTaskDoneFromJson(*converted.taskFinish);
    } catch (const std::exception& e) {
        FWDebugUtil::LogError(kSaveError, FWDebugUtil::ExceptionText(e));
    }
}

// The lenient way in: whatever converted is taken over even when other members failed, and the
// failures are returned to the caller. A value that is no object changes nothing.
std::vector<std::string> RiroriSave::DeserializeOverwrite(const Json& data) {
    Converted c = Convert(data);
    for (const std::string& note : c.notes) FWDebugUtil::LogWarning(kSaveError, note);
    for (const std::string& error : c.errors) FWDebugUtil::LogError(kSaveError, error);
    if (c.object) TakeOver(c);
    return std::move(c.errors);
}

// The all-or-nothing way in: a single error throws before TakeOver, leaving the document and the
// tasks as they were. The exception carries just the first error; a value that is no object is an
// error too.
void RiroriSave::DeserializeOverwriteAll(const Json& data) {
    Converted c = Convert(data);
    if (!c.errors.empty()) throw std::runtime_error(c.errors.front());
    for (const std::string& note : c.notes) FWDebugUtil::LogWarning(kSaveError, note);
    TakeOver(c);
}

// Preference runs from a clean twin to a clean main file, then a twin that converted in part, then
// such a main file. If none is an object, the document keeps its current values and mReadFrom
// stays "no file".
void RiroriSave::Load() {
    mDamaged.clear();
    mReadFrom = "no file";
    struct Candidate {
        const std::string* path;
        std::optional<Converted> converted;
    };
    // One file: read, converted, its errors and notes logged, marked damaged when it is.
    const auto read = [this](const std::string& path) {
        Candidate candidate{&path, std::nullopt};
        LocalSave::ReadResult file = LocalSave::ReadJsonFile(path);
        bool damaged = file.damaged;
        if (file.value) {
            candidate.converted = Convert(*file.value);
            for (const std::string& note : candidate.converted->notes) FWDebugUtil::LogWarning(kSaveError, note);
            for (const std::string& error : candidate.converted->errors) FWDebugUtil::LogError(kSaveError, error);
            // A partly converted file counts as damaged as well, so Save sets it aside before its
            // unread members are overwritten. A missing file has neither a value nor the flag and
            // is not listed.
            if (!candidate.converted->clean()) damaged = true;
        }
        if (damaged) mDamaged.push_back(path);
        return candidate;
    };
    const auto take = [this](const Candidate& candidate) {
        TakeOver(*candidate.converted);
        mReadFrom = FileName(*candidate.path);
    };
    const Candidate twin = read(mConfigTmpUri);
    // A clean twin ends the load here, so the main file is then neither read nor checked.
    if (twin.converted && twin.converted->clean()) return take(twin);
    const Candidate main = read(mConfigUri);
    if (main.converted && main.converted->clean()) return take(main);
    // Members that failed keep the values the document had before the load.
    if (twin.converted && twin.converted->object) return take(twin);
    if (main.converted && main.converted->object) return take(main);
}

// Renames every listed file that still exists and takes it off the list. After a failed rename
// that entry and the later ones stay listed, so the next Save tries them again.
bool RiroriSave::KeepDamagedFiles() {
    for (auto it = mDamaged.begin(); it != mDamaged.end();) {
        const std::filesystem::path file(*it);
        std::error_code ec;
        if (!std::filesystem::exists(file, ec)) {
            it = mDamaged.erase(it);
            continue;
        }
        std::filesystem::path kept;
        // Searches for the first free number, because a rename may replace an existing file: with
        // ".damaged.1" and ".damaged.2" present the copy becomes ".damaged.3".
        for (int n = 1;; ++n) {
            kept = file;
            kept += ".damaged." + std::to_string(n);
            if (!std::filesystem::exists(kept, ec)) break;
        }
        std::filesystem::rename(file, kept, ec);
        if (ec) {
            FWDebugUtil::LogError(kSaveError, "cannot keep the damaged file " + file.string() + ": " + ec.message());
            return false;
        }
        FWDebugUtil::LogError(kSaveError, "kept the damaged file as " + kept.string());
        it = mDamaged.erase(it);
    }
    return true;
}

void RiroriSave::Save() {
    // Before the load the document holds only starting values, and writing them would replace the
    // player's real progress.
    if (!LocalSave::mArchiveIsLoaded) return;
    try {
        // Has to come before the writes, which go to the same paths and would destroy the damaged
        // content. If a file cannot be set aside, nothing is written this time.
        if (!mDamaged.empty() && !KeepDamagedFiles()) return;
        const std::int32_t now = kv_gameware::GetCurTime();
        std::string bytes;
        if (!LocalSave::SaveEncrypt2Text(bytes, SerializeAt(now))) return;
        // A main file that was not written leaves the twin as it was.
        for (const std::string* file : {&mConfigUri, &mConfigTmpUri}) {
            if (!engine::Files::WriteAllAtomic(*file, bytes)) {
                FWDebugUtil::LogError(kSaveError, "Cannot write '" + *file + "'");
                return;
            }
        }
        FWDebugUtil::Log("[RiroriSave] written: Dollars {0}, OfflineTick {1}", StoredDollars(mDollars), now);
    } catch (const std::exception& e) {
        // Failures end here as a log entry, so callers get no sign that the save was not written.
        FWDebugUtil::LogError(kSaveError, FWDebugUtil::ExceptionText(e));
    }
}

// ---- money, rates and levels ----

void RiroriSave::AddDollars(std::int64_t num) { mDollars = FPMath::ClampAddLong(mDollars, num); }

// Restarts the waiting time that the money flush in LocalSave measures. Save does not do this
// itself, so a caller that wants a fresh interval must call it.
void RiroriSave::DoSyncSaveTick() { mDollarsSaveTick = engine::Time::SystemTickCount(); }

std::int32_t RiroriSave::GetFruitsPrice() const { return PriceOf<Plumo::mb_data_fruit_grade>(mFruitsLevel); }

std::int32_t RiroriSave::GetJuicesPrice() const { return PriceOf<Plumo::mb_data_juice_grade>(mJuicesLevel); }

// Income per minute. Three fruits, two cars and a price of 110 give min(3, 2) * 110 * 60 / 55 =
// 240; one machine, four customers and a price of 130 give 1 * 130 * 60 / 65 = 120; together 360.
// Multiplying before dividing matters, since 60 / 55 alone is 1 in whole numbers. The lists,
// levels and both rates must be current before the call.
void RiroriSave::UpdateDollarsPerSecond() {
    const auto count = [](const std::vector<std::int32_t>& list) { return static_cast<std::int64_t>(list.size()); };
    const std::int64_t fruit =
        std::min(count(mFruitsList), static_cast<std::int64_t>(mCarsToProducePerSecond)) * GetFruitsPrice() * 60 / 55;
    const std::int64_t juice =
        std::min(count(mMachinesList), static_cast<std::int64_t>(mPeopleToProducePerSecond)) * GetJuicesPrice() * 60 /
        65;
    mDollarsPerSecond = StoreClamped(fruit + juice);
}

// Needs mLastOffline from the file and a fresh mDollarsPerSecond, so it runs after both are set. A
// clock that was turned back makes elapsed negative, which yields 0.
void RiroriSave::UpdateDollarsOffline() {
    const std::int64_t elapsed = static_cast<std::int64_t>(kv_gameware::GetCurTime()) - mLastOffline;
    if (elapsed < GameDefine::OfflineMinSpin) {
        mDollarsOffline = 0;
        return;
    }
    const std::int64_t counted = std::min<std::int64_t>(elapsed, GameDefine::OfflineMaxSpin);
    // The rate is per minute, hence the 60: 600 counted seconds at 360 give 3600. The product is
    // formed in 64 bits and clamped afterwards.
    mDollarsOffline = StoreClamped(counted * mDollarsPerSecond / 60);
}

void RiroriSave::UpdateParkingsCount(bool addOrReset) {
    UpdateRate<Plumo::mb_data_parking_grade>(mParkingsCount, 62001, mParkingsLevel, addOrReset);
}

// Customers follow the juice ad level and cars the fruit ad level. Both read the same table and
// are told apart by their starting ids, 810001 and 710001.
void RiroriSave::UpdatePeopleToProduce(bool addOrReset) {
    UpdateRate<Plumo::mb_data_farm_market>(mPeopleToProducePerSecond, 810001, mJuicesAdLevel, addOrReset);
}

void RiroriSave::UpdateCarsToProduce(bool addOrReset) {
    UpdateRate<Plumo::mb_data_farm_market>(mCarsToProducePerSecond, 710001, mFruitsAdLevel, addOrReset);
}

// Clearing the amount after paying it makes a second call harmless: the same income is not
// credited twice.
void RiroriSave::CheckOfflineOnQuit() {
    if (mDollarsOffline <= 0) return;
    AddDollars(mDollarsOffline);
    mDollarsOffline = 0;
}

void RiroriSave::SaveOnQuit() {
    if (!LocalSave::mArchiveIsLoaded) return;
    RiroriSave& save = GetInstance();
    // Paid before the flush, because the file stores the money but not the pending offline income,
    // and its new "OfflineTick" would no longer cover that absence.
    save.CheckOfflineOnQuit();
    save.Flush();
}
