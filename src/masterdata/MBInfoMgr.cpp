/*
 * Builds one lookup from table name to an entry that holds the row class, its table, its column
 * names, its row builder and its row copier, and defines the builders themselves. The registry is
 * made on first use and not changed afterwards; lookup by name and the ordered listing both read
 * that single object. A column list and the getter positions in its builder form a pair: name n in
 * the list is the column the builder reads at position n, so both must be edited together. A
 * builder hands out a new row as a base pointer, and the copier later casts such rows back to the
 * class registered with it.
 */
#include "masterdata/MBInfoMgr.h"

#include "masterdata/MBContext.h"
#include "masterdata/MBData.h"

namespace Plumo {

namespace {

// Ties the type, the table and the copier to the one class T. The builder comes in as a plain
// function pointer, so the compiler does not check that it makes a T; the pairing must be right in
// the list below, because CopyRow<T> casts rows without a check.
template <class T>
MBInfo MakeInfo(const char* name, std::vector<std::string> mapping, MBInfo::LoadLineCallback load) {
    MBInfo info;
    info.name = name;
    info.mType = &typeid(T);
    // Only the address is kept: the entry refers to the table and does not own it, so a reset
    // through this pointer, as in MBLoadAssistor::Unload, empties the very table GetView returned.
    info.mTable = &T::GetView();
    info.mapping = std::move(mapping);
    info.fnLoad = load;
    info.fnCopy = &MBInfo::CopyRow<T>;
    return info;
}

}  // namespace

// The local static is initialised once, on the first call, even if several threads arrive
// together. Other static initialisers may therefore call it without depending on the order of
// source files.
const MBInfoMgr::Registry& MBInfoMgr::Infos() {
    static const Registry registry = [] {
        Registry r;
        // Sets capacity only. The constant is not compared with the length of the list, so a new
        // table means changing both.
        r.infos.reserve(cTableCount);
        // The position in this list is the position in All(). In store_list, for example, "cost"
        // is name 3 and its builder calls GetString(3); "id" is name 5 and is read with
        // GetInt32(5).
        const MBInfo list[] = {
            MakeInfo<mb_data_store_list>("store_list", {"addGold", "discount", "prop", "cost", "item", "id"}, &fnLoadLine_store_list),
            MakeInfo<mb_data_sound_list>("sound_list", {"path", "id"}, &fnLoadLine_sound_list),
            MakeInfo<mb_data_sound_random>("sound_random", {"sounds", "id"}, &fnLoadLine_sound_random),
            MakeInfo<mb_data_define>("define", {"value", "id"}, &fnLoadLine_define),
            MakeInfo<mb_data_monster_list>("monster_list", {"name", "health", "CastRound", "JumpRound", "CoverCount", "id"}, &fnLoadLine_monster_list),
            MakeInfo<mb_data_customer_list>("customer_list", {"Bone", "Head", "Body", "id"}, &fnLoadLine_customer_list),
            MakeInfo<mb_data_machine_list>("machine_list", {"JuiceName", "PathWay", "Waypoint", "UnlockCost", "Route1", "Route2", "id"}, &fnLoadLine_machine_list),
            MakeInfo<mb_data_car_list>("car_list", {"CarName", "MoveSpeed", "id"}, &fnLoadLine_car_list),
            MakeInfo<mb_data_fruit_list>("fruit_list", {"FruitName", "Waypoint", "UnlockCost", "Route1", "Route2", "id"}, &fnLoadLine_fruit_list),
            MakeInfo<mb_data_fruit_grade>("fruit_grade", {"price", "cost", "id"}, &fnLoadLine_fruit_grade),
            MakeInfo<mb_data_juice_grade>("juice_grade", {"price", "cost", "id"}, &fnLoadLine_juice_grade),
            MakeInfo<mb_data_curve_list>("curve_list", {"Values", "id"}, &fnLoadLine_curve_list),
            MakeInfo<mb_data_parking_list>("parking_list", {"Waypoint", "Route1", "Route2", "id"}, &fnLoadLine_parking_list),
            MakeInfo<mb_data_parking_grade>("parking_grade", {"num", "cost", "id"}, &fnLoadLine_parking_grade),
            MakeInfo<mb_data_farm_market>("farm_market", {"num", "cost", "id"}, &fnLoadLine_farm_market),
            MakeInfo<mb_data_task_list>("task_list", {"TaskTitle", "Conditions", "RewardCoins", "id"}, &fnLoadLine_task_list),
            MakeInfo<mb_data_dialog_list>("dialog_list", {"DialogGraph", "id"}, &fnLoadLine_dialog_list),
        };
        // emplace keeps the first entry of a name and ignores a later one, so names must be
        // unique.
        for (const MBInfo& info : list) r.infos.emplace(info.name, info);
        // A second pass takes the pointers from the map, not from the local list, which dies with
        // this lambda. The map keeps its elements in place when it rehashes or is moved, so they
        // stay valid in the returned registry; in a copied Registry they would still point into
        // the source.
        for (const MBInfo& info : list) r.order.push_back(&r.infos.at(info.name));
        return r;
    }();
    return registry;
}

// The map is keyed by std::string and looked up with one, hence the temporary string. The returned
// pointer refers to the static registry, so callers may keep it and must not delete it.
const MBInfo* MBInfoMgr::Find(std::string_view name) {
    const Registry& registry = Infos();
    const auto it = registry.infos.find(std::string(name));
    return it == registry.infos.end() ? nullptr : &it->second;
}

const std::vector<const MBInfo*>& MBInfoMgr::All() { return Infos().order; }

// discount, prop and cost are read as text here, although cost is an integer in the grade tables;
// code using them has to convert. The return turns the pointer into a unique_ptr<MBLine>, so the
// row is later destroyed through its base class.
std::unique_ptr<MBLine> MBInfoMgr::fnLoadLine_store_list(MBContext& data) {
    auto row = std::make_unique<mb_data_store_list>();
    row->addGold = data.GetInt32(0);
    row->discount = data.GetString(1);
    row->prop = data.GetString(2);
    row->cost = data.GetString(3);
    row->item = data.GetInt32(4);
    row->id = data.GetInt32(5);
    return row;
}

std::unique_ptr<MBLine> MBInfoMgr::fnLoadLine_sound_list(MBContext& data) {
    auto row = std::make_unique<mb_data_sound_list>();
    row->path = data.GetString(0);
    row->id = data.GetInt32(1);
    return row;
}

// One cell yields the whole integer array, so sounds takes a single position and id follows at 1.
std::unique_ptr<MBLine> MBInfoMgr::fnLoadLine_sound_random(MBContext& data) {
    auto row = std::make_unique<mb_data_sound_random>();
    row->sounds = data.GetArrayInt32(0);
    row->id = data.GetInt32(1);
    return row;
}

std::unique_ptr<MBLine> MBInfoMgr::fnLoadLine_define(MBContext& data) {
    auto row = std::make_unique<mb_data_define>();
    row->value = data.GetString(0);
    row->id = data.GetInt32(1);
    return row;
}

std::unique_ptr<MBLine> MBInfoMgr::fnLoadLine_monster_list(MBContext& data) {
    auto row = std::make_unique<mb_data_monster_list>();
    row->name = data.GetString(0);
    row->health = data.GetInt32(1);
    row->CastRound = data.GetInt32(2);
    row->JumpRound = data.GetInt32(3);
    row->CoverCount = data.GetInt32(4);
    row->id = data.GetInt32(5);
    return row;
}

std::unique_ptr<MBLine> MBInfoMgr::fnLoadLine_customer_list(MBContext& data) {
    auto row = std::make_unique<mb_data_customer_list>();
    row->Bone = data.GetString(0);
    row->Head = data.GetString(1);
    row->Body = data.GetString(2);
    row->id = data.GetInt32(3);
    return row;
}

// A column inserted in the middle shifts all later positions: one added before Waypoint would move
// the getters from 2 to 6 up by one.
std::unique_ptr<MBLine> MBInfoMgr::fnLoadLine_machine_list(MBContext& data) {
    auto row = std::make_unique<mb_data_machine_list>();
    row->JuiceName = data.GetString(0);
    row->PathWay = data.GetString(1);
    row->Waypoint = data.GetString(2);
    row->UnlockCost = data.GetInt32(3);
    row->Route1 = data.GetArrayInt32(4);
    row->Route2 = data.GetArrayInt32(5);
    row->id = data.GetInt32(6);
    return row;
}

std::unique_ptr<MBLine> MBInfoMgr::fnLoadLine_car_list(MBContext& data) {
    auto row = std::make_unique<mb_data_car_list>();
    row->CarName = data.GetString(0);
    row->MoveSpeed = data.GetInt32(1);
    row->id = data.GetInt32(2);
    return row;
}

// Laid out like machine_list without PathWay, so from Waypoint on each position is one lower:
// UnlockCost is 2 here and 3 there.
std::unique_ptr<MBLine> MBInfoMgr::fnLoadLine_fruit_list(MBContext& data) {
    auto row = std::make_unique<mb_data_fruit_list>();
    row->FruitName = data.GetString(0);
    row->Waypoint = data.GetString(1);
    row->UnlockCost = data.GetInt32(2);
    row->Route1 = data.GetArrayInt32(3);
    row->Route2 = data.GetArrayInt32(4);
    row->id = data.GetInt32(5);
    return row;
}

std::unique_ptr<MBLine> MBInfoMgr::fnLoadLine_fruit_grade(MBContext& data) {
    auto row = std::make_unique<mb_data_fruit_grade>();
    row->price = data.GetInt32(0);
    row->cost = data.GetInt32(1);
    row->id = data.GetInt32(2);
    return row;
}

// Same columns as fruit_grade but a row class of its own; the two builders cannot be swapped,
// since each entry's copier casts to its own class.
std::unique_ptr<MBLine> MBInfoMgr::fnLoadLine_juice_grade(MBContext& data) {
    auto row = std::make_unique<mb_data_juice_grade>();
    row->price = data.GetInt32(0);
    row->cost = data.GetInt32(1);
    row->id = data.GetInt32(2);
    return row;
}

// Values is an array of strings, not of numbers, so its elements still need converting where they
// are used.
std::unique_ptr<MBLine> MBInfoMgr::fnLoadLine_curve_list(MBContext& data) {
    auto row = std::make_unique<mb_data_curve_list>();
    row->Values = data.GetArrayString(0);
    row->id = data.GetInt32(1);
    return row;
}

std::unique_ptr<MBLine> MBInfoMgr::fnLoadLine_parking_list(MBContext& data) {
    auto row = std::make_unique<mb_data_parking_list>();
    row->Waypoint = data.GetString(0);
    row->Route1 = data.GetArrayInt32(1);
    row->Route2 = data.GetArrayInt32(2);
    row->id = data.GetInt32(3);
    return row;
}

std::unique_ptr<MBLine> MBInfoMgr::fnLoadLine_parking_grade(MBContext& data) {
    auto row = std::make_unique<mb_data_parking_grade>();
    row->num = data.GetInt32(0);
    row->cost = data.GetInt32(1);
    row->id = data.GetInt32(2);
    return row;
}

std::unique_ptr<MBLine> MBInfoMgr::fnLoadLine_farm_market(MBContext& data) {
    auto row = std::make_unique<mb_data_farm_market>();
    row->num = data.GetInt32(0);
    row->cost = data.GetInt32(1);
    row->id = data.GetInt32(2);
    return row;
}

// The getter must follow the field's type as well as its position: Conditions at 1 is an integer
// array, while RewardCoins at 2 is a single integer.
std::unique_ptr<MBLine> MBInfoMgr::fnLoadLine_task_list(MBContext& data) {
    auto row = std::make_unique<mb_data_task_list>();
    row->TaskTitle = data.GetString(0);
    row->Conditions = data.GetArrayInt32(1);
    row->RewardCoins = data.GetInt32(2);
    row->id = data.GetInt32(3);
    return row;
}

std::unique_ptr<MBLine> MBInfoMgr::fnLoadLine_dialog_list(MBContext& data) {
    auto row = std::make_unique<mb_data_dialog_list>();
    row->DialogGraph = data.GetString(0);
    row->id = data.GetInt32(1);
    return row;
}

}  // namespace Plumo
