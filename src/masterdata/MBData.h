// The row classes of the game code's master-data tables, one per table of the registry
// (MBInfoMgr). Each derives from MBDefineInt of itself and so has a static id-sorted view
// with Find(id), Get(position) and Count(). String fields are plain std::string values;
// array fields are shared immutable arrays (MBArray, see MBContext.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/AnimationCurve.h"
#include "foundation/MBDefineInt.h"
#include "masterdata/MBContext.h"

namespace Plumo {

class mb_data_store_list : public MBDefineInt<mb_data_store_list> {
public:
    std::int32_t addGold = 0;
    std::string discount;
    std::string prop;
    std::string cost;
    std::int32_t item = 0;
};

class mb_data_sound_list : public MBDefineInt<mb_data_sound_list> {
public:
    std::string path;
};

class mb_data_sound_random : public MBDefineInt<mb_data_sound_random> {
public:
    MBArray<std::int32_t> sounds;
};

class mb_data_define : public MBDefineInt<mb_data_define> {
public:
    std::string value;
};

class mb_data_monster_list : public MBDefineInt<mb_data_monster_list> {
public:
    std::string name;
    std::int32_t health = 0;
    std::int32_t CastRound = 0;
    std::int32_t JumpRound = 0;
    std::int32_t CoverCount = 0;
};

class mb_data_customer_list : public MBDefineInt<mb_data_customer_list> {
public:
    std::string Bone;
    std::string Head;
    std::string Body;
};

class mb_data_machine_list : public MBDefineInt<mb_data_machine_list> {
public:
    std::string JuiceName;
    std::string PathWay;
    std::string Waypoint;
    std::int32_t UnlockCost = 0;
    MBArray<std::int32_t> Route1;
    MBArray<std::int32_t> Route2;
};

class mb_data_car_list : public MBDefineInt<mb_data_car_list> {
public:
    std::string CarName;
    std::int32_t MoveSpeed = 0;
};

class mb_data_fruit_list : public MBDefineInt<mb_data_fruit_list> {
public:
    std::string FruitName;
    std::string Waypoint;
    std::int32_t UnlockCost = 0;
    MBArray<std::int32_t> Route1;
    MBArray<std::int32_t> Route2;
};

class mb_data_fruit_grade : public MBDefineInt<mb_data_fruit_grade> {
public:
    std::int32_t price = 0;
    std::int32_t cost = 0;
};

class mb_data_juice_grade : public MBDefineInt<mb_data_juice_grade> {
public:
    std::int32_t price = 0;
    std::int32_t cost = 0;
};

class mb_data_curve_list : public MBDefineInt<mb_data_curve_list> {
public:
    MBArray<std::string> Values;
    // Built on first use from Values. The row keeps this object for its whole life: a
    // reload's merge rebuilds it in place from the new values, so a curve handed out stays
    // valid and follows the reload.
    std::shared_ptr<engine::AnimationCurve> mCurve;

    mb_data_curve_list() = default;
    // A copy has the values and the id, and builds a curve of its own on first use.
    mb_data_curve_list(const mb_data_curve_list& other);
    // The merge: the values and the id are taken; a curve already built is rebuilt in
    // place from the new values (the same object).
    mb_data_curve_list& operator=(const mb_data_curve_list& other);

    // The row's curve, the same object on every call, also across reloads.
    engine::AnimationCurve* GetCurve();
    // One key per element of Values: its first four comma-separated parts as finite
    // floats (time, value, in-tangent, out-tangent). An element that is not four numbers
    // ("nan" and "inf" are none) is logged with the row id and skipped. A curve already
    // built is rebuilt in place.
    void InitCurve();
};

class mb_data_parking_list : public MBDefineInt<mb_data_parking_list> {
public:
    std::string Waypoint;
    MBArray<std::int32_t> Route1;
    MBArray<std::int32_t> Route2;
};

class mb_data_parking_grade : public MBDefineInt<mb_data_parking_grade> {
public:
    std::int32_t num = 0;
    std::int32_t cost = 0;
};

class mb_data_farm_market : public MBDefineInt<mb_data_farm_market> {
public:
    std::int32_t num = 0;
    std::int32_t cost = 0;
};

class mb_data_task_list : public MBDefineInt<mb_data_task_list> {
public:
    mb_data_task_list();

    std::string TaskTitle;
    MBArray<std::int32_t> Conditions;  // empty, never none, on a new row
    std::int32_t RewardCoins = 0;
};

class mb_data_dialog_list : public MBDefineInt<mb_data_dialog_list> {
public:
    std::string DialogGraph;
};

}  // namespace Plumo
