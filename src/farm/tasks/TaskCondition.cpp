/*
 * Keeps the active farm tasks as pairs of id and progress, fills free places from the task table,
 * decides when a task is done and converts the active and done lists to and from save texts. A
 * row's first condition value is its kind, the second its target; kinds 1 and 2 are measured by
 * what stands on the farm, kinds 3 to 6 by stored progress. All state is static and shared. Both
 * save texts must be loaded before OnGameMarketTaskClassify, which skips done ids and counts free
 * places from the active tasks.
 */
#include "farm/tasks/TaskCondition.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/JsonReader.h"
#include "engine/Random.h"
#include "farm/places/FruitGenerator.h"
#include "farm/places/JuicerGenerator.h"
#include "foundation/JsonHelper.h"
#include "foundation/SharedList.h"
#include "foundation/log/FWStringBuilder.h"
#include "foundation/shell/UiEvents.h"
#include "masterdata/MBData.h"

using Plumo::mb_data_task_list;

namespace {

constexpr std::string_view kCompletionEvent = "TASKPOPUP_IS_COMPLETION";

// The row whose Conditions array these values are, for an error text; none for values that
// come from elsewhere.
const mb_data_task_list* RowOf(std::span<const std::int32_t> conditions) {
    // The address of the values is compared, not their content, because two rows may hold equal
    // conditions. A copy of a row's array is therefore not recognised. The scan over the table is
    // only paid when an error text is being made.
    for (std::int32_t i = 0; i < mb_data_task_list::Count(); ++i) {
        const mb_data_task_list* row = mb_data_task_list::Get(i);
        if (row && row->Conditions && row->Conditions->data() == conditions.data()) return row;
    }
    return nullptr;
}

std::string Describe(const mb_data_task_list* row) {
    return row ? "task_list row " + std::to_string(row->id) : std::string("task conditions");
}

[[noreturn]] void ThrowShort(const mb_data_task_list* row, std::size_t count) {
    throw std::runtime_error(Describe(row) + ": " + std::to_string(count) +
                             " condition value(s), a task needs its kind and its target");
}

// Kind and target of a row's conditions; a row with fewer than two values is a data error.
struct KindTarget {
    std::int32_t kind;
    std::int32_t target;
};

// Used where the caller passes bare values and the row is unknown. Values after the second are
// ignored.
KindTarget Read(std::span<const std::int32_t> conditions) {
    if (conditions.size() < 2) ThrowShort(RowOf(conditions), conditions.size());
    return {conditions[0], conditions[1]};
}

// The same check for a row already in hand, so the error names it without a search. Callers may
// read elements 0 and 1 untested. The span points into the row's own array and must not outlive
// it.
std::span<const std::int32_t> ConditionsOf(const mb_data_task_list& row) {
    if (!row.Conditions) ThrowShort(&row, 0);
    std::span<const std::int32_t> values(*row.Conditions);
    if (values.size() < 2) ThrowShort(&row, values.size());
    return values;
}

bool Contains(const std::vector<std::int32_t>& list, std::int32_t id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// Removes every occurrence and does nothing when the id is absent, so callers need not test first.
void Erase(std::vector<std::int32_t>& list, std::int32_t id) {
    list.erase(std::remove(list.begin(), list.end(), id), list.end());
}

// Kinds whose stored progress counts up towards the target.
bool IsCountKind(std::int32_t kind) { return kind >= 4 && kind <= 6; }

// Every kind but 1 is answered with the machine count, so callers must first make sure that the
// kind is 1 or 2.
std::int32_t PlacedCount(std::int32_t kind) {
    return kind == 1 ? FruitGenerator::GetCountOfPackbox() : JuicerGenerator::GetCountOfMachine();
}

// An element of a save text: a whole number in 32 bits, or a data error (a number the
// writer never produces, which a plain conversion would truncate or overflow).
std::int32_t ToInt32(const nlohmann::json& value) {
    // is_number_integer also holds for unsigned values, so each sort is compared in its own type:
    // a huge unsigned number read as signed could wrap into range. 2147483648 is refused, -5
    // passes the signed test, and 3.0 is refused because it is stored as a floating-point number.
    if (value.is_number_integer()) {
        const bool isUnsigned = value.is_number_unsigned();
        if (isUnsigned ? value.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT32_MAX)
                       : value.get<std::int64_t>() >= INT32_MIN && value.get<std::int64_t>() <= INT32_MAX)
            return static_cast<std::int32_t>(value.get<std::int64_t>());
    }
    throw std::runtime_error("task text: " + value.dump() + " is no 32-bit whole number");
}

// The array member `name` of a parsed text; none when it is missing or no array.
const nlohmann::json* ArrayMember(const nlohmann::json& root, const char* name) {
    // A text whose root is a list or a plain value is treated as lacking the member, not as an
    // error.
    if (!root.is_object()) return nullptr;
    const auto it = root.find(name);
    // The pointer leads into `root`, which the caller must keep alive while using it.
    return it != root.end() && it->is_array() ? &*it : nullptr;
}

}  // namespace

// ---- the active tasks

TaskCondition::TaskDic::TaskDic() { mEntries.reserve(8); }

bool TaskCondition::TaskDic::ContainsKey(std::int32_t id) const { return Find(id) != nullptr; }

// Null means not active, which differs from a progress of 0. The pointer leads into the vector, so
// adding, removing or clearing entries may invalidate it; copy the value if it is needed after
// that.
const std::int32_t* TaskCondition::TaskDic::Find(std::int32_t id) const {
    for (const auto& entry : mEntries)
        if (entry.first == id) return &entry.second;
    return nullptr;
}

// Keeps ids unique: a known id is overwritten in its place, a new one goes to the end. Entry order
// thus stays the order of adding, which decides the first match in BossAITaskChecker.
void TaskCondition::TaskDic::Set(std::int32_t id, std::int32_t value) {
    for (auto& entry : mEntries) {
        if (entry.first == id) {
            entry.second = value;
            return;
        }
    }
    mEntries.emplace_back(id, value);
}

// Returns right after the erase, since the iterator is no longer valid then; ids are unique, so
// there is no second entry to look for.
bool TaskCondition::TaskDic::Remove(std::int32_t id) {
    for (auto it = mEntries.begin(); it != mEntries.end(); ++it) {
        if (it->first == id) {
            mEntries.erase(it);
            return true;
        }
    }
    return false;
}

// ---- engine state

namespace {
// A vector constructed from a number gets that many elements, so room without elements needs a
// separate reserve.
std::vector<std::int32_t> WithRoom(std::size_t room) {
    std::vector<std::int32_t> list;
    list.reserve(room);
    return list;
}
}  // namespace

TaskCondition::TaskDic TaskCondition::mTaskDic;
std::vector<std::int32_t> TaskCondition::mTaskDoneList = WithRoom(8);
std::vector<std::int32_t> TaskCondition::mTaskPackbox = WithRoom(10);
std::vector<std::int32_t> TaskCondition::mTaskJuicer = WithRoom(10);
std::vector<std::int32_t> TaskCondition::mTaskBossKill = WithRoom(10);
std::vector<std::int32_t> TaskCondition::mTaskDaily = WithRoom(10);
// Id of the task that AddTaskBossKill credits, 0 when there is none. Only one such task is
// remembered at a time.
std::int32_t TaskCondition::TASK_BOSSAI_KILL = 0;

void TaskCondition::Reset() {
    mTaskDic.Clear();
    mTaskDoneList.clear();
    mTaskPackbox.clear();
    mTaskJuicer.clear();
    mTaskBossKill.clear();
    mTaskDaily.clear();
    TASK_BOSSAI_KILL = 0;
}

// ---- classification and top-up

void TaskCondition::OnGameMarketTaskClassify() {
    // The lists are rebuilt from nothing, so a repeated call does not enter ids twice.
    mTaskPackbox.clear();
    mTaskJuicer.clear();
    mTaskBossKill.clear();
    mTaskDaily.clear();
    for (std::int32_t i = 0; i < mb_data_task_list::Count(); ++i) {
        const mb_data_task_list* row = mb_data_task_list::Get(i);
        // Done tasks are left out here, which is what keeps them from being drawn again.
        if (!row || Contains(mTaskDoneList, row->id)) continue;
        switch (ConditionsOf(*row)[0]) {
            case 1: mTaskPackbox.push_back(row->id); break;
            case 2: mTaskJuicer.push_back(row->id); break;
            case 3: mTaskBossKill.push_back(row->id); break;
            // Kinds 4 to 6 and any unknown kind land here. This list goes by kind, while
            // GetIsDailyTask goes by three fixed ids.
            default: mTaskDaily.push_back(row->id); break;
        }
    }
    TASK_BOSSAI_KILL = 0;
    // A loaded save may hold more than COUNT tasks; the difference is then negative and is held at
    // 0.
    const std::int32_t free = std::max(0, COUNT - mTaskDic.Count());
    if (free > 0) CreatTaskDirect(free);
    // The draw sets the id only when it picks a kind 3 task. One that was already active, for
    // example from the save, has to be found among the entries, as the id was just reset to 0.
    if (!mTaskBossKill.empty() && TASK_BOSSAI_KILL == 0) BossAITaskChecker();
}

void TaskCondition::CreatTaskDirect(std::int32_t count) {
    // Indexed by kind, so slot 0 stays unused.
    bool hasKind[4] = {false, false, false, false};
    for (const auto& [id, progress] : mTaskDic.Entries()) {
        if (const mb_data_task_list* row = mb_data_task_list::Find(id)) {
            const std::int32_t kind = ConditionsOf(*row)[0];
            if (kind >= 1 && kind <= 3) hasKind[kind] = true;
        }
    }
    SharedList<std::int32_t>* pool = SharedList<std::int32_t>::GetList();
    // Kinds 1 to 3 offer one candidate each, the first undone row in table order, and none while a
    // task of that kind is active. With {101, 102} in the list, 102 is not offered until
    // CommitTaskDone has removed 101.
    if (!hasKind[1] && !mTaskPackbox.empty()) pool->Add(mTaskPackbox.front());
    if (!hasKind[2] && !mTaskJuicer.empty()) pool->Add(mTaskJuicer.front());
    if (!hasKind[3] && !mTaskBossKill.empty()) pool->Add(mTaskBossKill.front());
    for (std::int32_t id : mTaskDaily)
        if (!mTaskDic.ContainsKey(id)) pool->Add(id);
    for (std::int32_t n = 0; n < count && pool->Count() > 0; ++n) {
        // The upper bound is excluded, so the index is always valid. Removing the drawn id keeps
        // it from being drawn twice. If the pool holds 2 ids and `count` is 3, the loop ends after
        // two tasks.
        const std::int32_t index = engine::Random::Range(0, pool->Count());
        const std::int32_t id = pool->Item(index);
        pool->RemoveAt(index);
        mTaskDic.Set(id, 0);
        if (Contains(mTaskBossKill, id)) TASK_BOSSAI_KILL = id;
    }
    SharedList<std::int32_t>::PutList(pool);
}

// Takes the first active kind 3 task in entry order; when there is none, the remembered id is left
// as it is.
void TaskCondition::BossAITaskChecker() {
    for (const auto& [id, progress] : mTaskDic.Entries()) {
        const mb_data_task_list* row = mb_data_task_list::Find(id);
        if (row && ConditionsOf(*row)[0] == 3) {
            TASK_BOSSAI_KILL = id;
            return;
        }
    }
}

// ---- progress

void TaskCondition::AddTaskStepValue(std::int32_t id, std::int32_t value) {
    const std::int32_t* progress = mTaskDic.Find(id);
    // Progress for a task that is not active is dropped, not stored for later.
    if (!progress) return;
    // Held at the ends of 32 bits rather than overflowing.
    const std::int64_t sum = static_cast<std::int64_t>(*progress) + value;
    mTaskDic.Set(id, static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX)));
    const mb_data_task_list* row = mb_data_task_list::Find(id);
    // The event is sent on every step that finds the task done, not only on the one that completes
    // it: with kind 4 and target 10, the step to 10 sends it and so does the step to 11.
    if (row && GetIsDone(ConditionsOf(*row), id)) UiEvents::CallOnEvent(kCompletionEvent);
}

void TaskCondition::AddTaskBossKill(std::int32_t type) {
    if (TASK_BOSSAI_KILL == 0) return;
    const mb_data_task_list* row = mb_data_task_list::Find(TASK_BOSSAI_KILL);
    // For kind 3 the second value is the boss to kill, so other types do not count.
    if (!row || ConditionsOf(*row)[1] != type) return;
    // Progress is set, not added to: GetIsDone asks only for a value above 0, so 1 completes the
    // task and a further kill leaves it at 1. That is why the event follows without a done test.
    SetTaskVal(TASK_BOSSAI_KILL, 1);
    UiEvents::CallOnEvent(kCompletionEvent);
}

// Adds the task when it is not active, unlike AddTaskStepValue, which ignores such ids.
void TaskCondition::SetTaskVal(std::int32_t id, std::int32_t value) { mTaskDic.Set(id, value); }

// Gives 0 both for an inactive task and for one without progress; ContainsTask tells them apart.
std::int32_t TaskCondition::GetTaskVal(std::int32_t id) {
    const std::int32_t* progress = mTaskDic.Find(id);
    return progress ? *progress : 0;
}

bool TaskCondition::ContainsTask(std::int32_t id) { return mTaskDic.ContainsKey(id); }

// Removes only the active entry. Recording the task as done and dropping it from the kind lists is
// the work of CommitTaskDone.
void TaskCondition::ClearTask(std::int32_t id) { mTaskDic.Remove(id); }

// ---- done test and claims

bool TaskCondition::GetIsDone(std::span<const std::int32_t> conditions, std::int32_t id) {
    const std::int32_t* progress = mTaskDic.Find(id);
    // An inactive task is never done, even when its placed count has already reached the target.
    if (!progress) return false;
    const KindTarget c = Read(conditions);
    // Stored progress plays no part for these kinds: with target 3, the third placed box completes
    // the task while its progress is still 0.
    if (c.kind == 1 || c.kind == 2) return PlacedCount(c.kind) >= c.target;
    if (c.kind == 3) return *progress > 0;
    if (IsCountKind(c.kind)) return *progress >= c.target;
    return false;
}

std::int32_t TaskCondition::TaskCompletionChecker() {
    std::int32_t done = 0;
    for (const auto& [id, progress] : mTaskDic.Entries()) {
        const mb_data_task_list* row = mb_data_task_list::Find(id);
        if (row && GetIsDone(ConditionsOf(*row), id)) ++done;
    }
    return done;
}

bool TaskCondition::TaskLevelCompletionChecker() {
    // Only the TASK_FRUIT_BASKET task and kind 3 tasks can make the answer true; other finished
    // tasks are not considered.
    if (mTaskDic.ContainsKey(TASK_FRUIT_BASKET)) {
        if (const mb_data_task_list* row = mb_data_task_list::Find(TASK_FRUIT_BASKET))
            if (GetIsDone(ConditionsOf(*row), TASK_FRUIT_BASKET)) return true;
    }
    for (const auto& [id, progress] : mTaskDic.Entries()) {
        const mb_data_task_list* row = mb_data_task_list::Find(id);
        if (!row) continue;
        const std::span<const std::int32_t> conditions = ConditionsOf(*row);
        if (conditions[0] == 3 && GetIsDone(conditions, id)) return true;
    }
    return false;
}

void TaskCondition::CommitTaskDone(std::int32_t id) {
    // Daily tasks are not recorded, so they stay in the draw and can come back.
    if (GetIsDailyTask(id)) return;
    if (!Contains(mTaskDoneList, id)) mTaskDoneList.push_back(id);
    // Taking the id out moves the next row of its kind to the front, where CreatTaskDirect picks
    // its candidate. The active entry stays until ClearTask is called.
    Erase(mTaskBossKill, id);
    Erase(mTaskJuicer, id);
    Erase(mTaskPackbox, id);
    if (TASK_BOSSAI_KILL == id) TASK_BOSSAI_KILL = 0;
}

bool TaskCondition::GetTaskIsAreadyDone(std::int32_t id) { return Contains(mTaskDoneList, id); }

bool TaskCondition::GetIsDailyTask(std::int32_t id) {
    return id == TASK_FRUIT_BASKET || id == TASK_CARS_WAVE || id == TASK_CHILD_WAVE;
}

// ---- display texts

std::string TaskCondition::GetSprite(std::span<const std::int32_t> conditions) {
    const KindTarget c = Read(conditions);
    switch (c.kind) {
        case 1: return "PACKBOX";
        case 2: return "JUICER";
        case 3: {
            // Computed in 64 bits so that a very low target cannot overflow the subtraction.
            // Target 2000 gives index 0 and 2008 gives 8; anything else is reported as a data
            // error.
            const std::int64_t index = static_cast<std::int64_t>(c.target) - kBossFirst;
            if (index < 0 || index >= static_cast<std::int64_t>(BossSprites.size()))
                throw std::runtime_error(Describe(RowOf(conditions)) + ": boss target " + std::to_string(c.target) +
                                         " outside 2000 to 2008");
            return std::string(BossSprites[static_cast<std::size_t>(index)]);
        }
        case 4: return "FRUITS";
        case 5: return "ad-1";
        case 6: return "ad-2";
        default: return "BBL-0";
    }
}

std::string TaskCondition::GetConditions(std::string_view format, std::span<const std::int32_t> conditions) {
    const KindTarget c = Read(conditions);
    if (c.kind == 3) {
        const Plumo::mb_data_monster_list* boss = Plumo::mb_data_monster_list::Find(c.target);
        // An unknown boss gives an empty text, not the format with a gap in it.
        return boss ? FWStringBuilder::FormatString(format, boss->name) : std::string();
    }
    if ((c.kind >= 1 && c.kind <= 2) || IsCountKind(c.kind)) return FWStringBuilder::FormatString(format, c.target);
    return FWStringBuilder::FormatString(format, std::string());
}

// Kinds 4 to 6 are capped at the target, so progress 12 of 10 shows "10/10". Placed counts are
// not: 5 boxes for a target of 3 show "5/3". Kind 3 and unknown kinds have no counter and give an
// empty text.
std::string TaskCondition::GetTaskState(std::int32_t progress, std::span<const std::int32_t> conditions) {
    const KindTarget c = Read(conditions);
    std::int32_t count = 0;
    if (c.kind == 1 || c.kind == 2)
        count = PlacedCount(c.kind);
    else if (IsCountKind(c.kind))
        count = std::min(c.target, progress);
    else
        return std::string();
    return FWStringBuilder::FormatString("{0}/{1}", count, c.target);
}

// Both sides are converted to float before dividing, as 3 / 10 in whole numbers would be 0. The
// result is a fraction and is not capped: 12 of 10 gives 1.2.
float TaskCondition::GetTaskPercent(std::int32_t progress, std::span<const std::int32_t> conditions) {
    const KindTarget c = Read(conditions);
    if (c.kind == 1 || c.kind == 2) return static_cast<float>(PlacedCount(c.kind)) / static_cast<float>(c.target);
    if (c.kind == 3) return static_cast<float>(progress);
    if (IsCountKind(c.kind)) return static_cast<float>(progress) / static_cast<float>(c.target);
    return 0.0f;
}

// ---- the farm save's texts

std::string TaskCondition::GameTaskSaveToJson() {
    // No active tasks are saved as an empty text, which ReadTaskSave turns back into no pairs.
    if (mTaskDic.Count() == 0) return std::string();
    return JsonHelper::Serialize(mTaskDic, false);
}

std::vector<std::pair<std::int32_t, std::int32_t>> TaskCondition::ReadTaskSave(std::string_view text) {
    std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
    if (text.empty()) return pairs;
    const nlohmann::json root = engine::JsonReader::Parse<nlohmann::json>(text);
    const nlohmann::json* keys = ArrayMember(root, "keys");
    const nlohmann::json* values = ArrayMember(root, "values");
    if (keys && values) {
        // Keys and values pair up by position. If the arrays differ in length, the surplus is
        // ignored: 3 keys and 2 values give 2 pairs.
        const std::size_t count = std::min(keys->size(), values->size());
        pairs.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            pairs.emplace_back(ToInt32((*keys)[i]), ToInt32((*values)[i]));
    }
    return pairs;
}

void TaskCondition::GameTaskFromJson(std::string_view text) {
    // An empty text leaves the active tasks untouched; it does not clear them.
    if (text.empty()) return;
    // Every pair is converted before the active tasks change, so a text that fails leaves
    // them as they were.
    const auto pairs = ReadTaskSave(text);
    mTaskDic.Clear();
    // If the text repeats an id, its last value wins, because SetTaskVal overwrites.
    for (const auto& [id, value] : pairs) SetTaskVal(id, value);
}

std::string TaskCondition::GameTaskDoneSaveToJson() {
    if (mTaskDoneList.empty()) return std::string();
    return JsonHelper::Serialize(mTaskDoneList, false);
}

// A text without a "target" array gives an empty list, while an element that is no 32-bit whole
// number throws.
std::vector<std::int32_t> TaskCondition::ReadTaskDone(std::string_view text) {
    std::vector<std::int32_t> done;
    if (text.empty()) return done;
    const nlohmann::json root = engine::JsonReader::Parse<nlohmann::json>(text);
    if (const nlohmann::json* target = ArrayMember(root, "target"))
        for (const nlohmann::json& id : *target) done.push_back(ToInt32(id));
    return done;
}

void TaskCondition::GameTaskDoneFromJson(std::string_view text) {
    if (text.empty()) return;
    // Read completely before the old list is cleared, so a text that throws leaves the done tasks
    // as they were. The kind lists are not refreshed here; only the next OnGameMarketTaskClassify
    // leaves the loaded ids out.
    const std::vector<std::int32_t> done = ReadTaskDone(text);
    mTaskDoneList.clear();
    mTaskDoneList.insert(mTaskDoneList.end(), done.begin(), done.end());
}
