/*
 * Keeps the map from creature type to creator function and copies monster tuning into a creature.
 * Registration fills the map, and a lookup made before its kind has registered finds nothing. Both
 * go through one function-local static, built on first use.
 */
#include "elements/BossAICreators.h"

#include "board/BubbleType.h"
#include "board/EntityAIHandler.h"
#include "foundation/log/FWDebugUtil.h"
#include "masterdata/MBData.h"

BossAICreators::Rounds BossAICreators::ReadMonsterRow(EntityAIHandler& creature, std::int32_t type,
                                                      const Tuning& defaults) {
    Tuning t = defaults;
    // A row replaces all four values together; nothing is merged with the defaults.
    if (const Plumo::mb_data_monster_list* row = Plumo::mb_data_monster_list::Find(type))
        t = Tuning{row->health, row->CastRound, row->JumpRound, row->CoverCount};
    creature.HEALTH = static_cast<float>(t.health);
    creature.FOG_ROUND = t.CastRound;
    creature.mLifeValue = t.health;
    // A CastRound of 3 gives FOG_ROUND 3 and a count of 2.
    creature.mCastRoundCount = t.CastRound - 1;
    return Rounds{t.JumpRound, t.CoverCount};
}

std::map<std::int32_t, BossAICreators::Creator>& BossAICreators::MutableTable() {
    static std::map<std::int32_t, Creator> table;
    return table;
}

const std::map<std::int32_t, BossAICreators::Creator>& BossAICreators::Table() { return MutableTable(); }

BossAICreators::Creator BossAICreators::Find(std::int32_t type) {
    const auto& table = Table();
    const auto it = table.find(type);
    return it == table.end() ? nullptr : it->second;
}

void BossAICreators::Register(std::int32_t type, Creator creator) {
    if (type < BubbleType::BlackCat || type > BubbleType::Spider) {
        FWDebugUtil::LogError("BossAICreators.Register : type {0} is no creature type (2000 to 2008)", type);
        return;
    }
    // Registering a type again replaces its creator.
    MutableTable()[type] = creator;
}
