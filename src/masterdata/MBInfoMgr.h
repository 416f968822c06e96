// The registry of the game code's master-data tables: table name (a `file` of the table
// list) to its row class, view, column names and row builder. Fixed at build time:
// seventeen tables, in this order. A builder reads each field with the getter of its type
// at the field's position in the mapping, then `id` at the last position.
#pragma once

#include <memory>
#include <string_view>
#include <unordered_map>
#include <string>
#include <vector>

#include "masterdata/MBInfo.h"

namespace Plumo {

class MBContext;

class MBInfoMgr {
public:
    static constexpr int cTableCount = 17;

    // The table's entry, or none for a name that is not registered (exact case).
    static const MBInfo* Find(std::string_view name);
    // Every entry in registry order.
    static const std::vector<const MBInfo*>& All();

    static std::unique_ptr<MBLine> fnLoadLine_store_list(MBContext& data);
    static std::unique_ptr<MBLine> fnLoadLine_sound_list(MBContext& data);
    static std::unique_ptr<MBLine> fnLoadLine_sound_random(MBContext& data);
    static std::unique_ptr<MBLine> fnLoadLine_define(MBContext& data);
    static std::unique_ptr<MBLine> fnLoadLine_monster_list(MBContext& data);
    static std::unique_ptr<MBLine> fnLoadLine_customer_list(MBContext& data);
    static std::unique_ptr<MBLine> fnLoadLine_machine_list(MBContext& data);
    static std::unique_ptr<MBLine> fnLoadLine_car_list(MBContext& data);
    static std::unique_ptr<MBLine> fnLoadLine_fruit_list(MBContext& data);
    static std::unique_ptr<MBLine> fnLoadLine_fruit_grade(MBContext& data);
    static std::unique_ptr<MBLine> fnLoadLine_juice_grade(MBContext& data);
    static std::unique_ptr<MBLine> fnLoadLine_curve_list(MBContext& data);
    static std::unique_ptr<MBLine> fnLoadLine_parking_list(MBContext& data);
    static std::unique_ptr<MBLine> fnLoadLine_parking_grade(MBContext& data);
    static std::unique_ptr<MBLine> fnLoadLine_farm_market(MBContext& data);
    static std::unique_ptr<MBLine> fnLoadLine_task_list(MBContext& data);
    static std::unique_ptr<MBLine> fnLoadLine_dialog_list(MBContext& data);

private:
    struct Registry {
        std::unordered_map<std::string, MBInfo> infos;
        std::vector<const MBInfo*> order;
    };
    static const Registry& Infos();
};

}  // namespace Plumo
