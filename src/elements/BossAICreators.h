// The creatures by bubble type: a table from each creature type code (2000 to 2008) to its
// kind's Create(parent), which each kind fills when it registers (RegisterKind), and which
// the bubbles' per-type set-up reads. A type without a kind gets a bubble without a
// creature.
//
// Beside it, the creatures' read of their monster row (master data sits above the board,
// so the kinds' OnDataExchange call it).
//
// Main thread only.
#pragma once

#include <cstdint>
#include <map>

#include "engine/FieldTable.h"
#include "engine/SceneObject.h"

class EntityAIHandler;

class BossAICreators {
public:
    using Creator = EntityAIHandler* (*)(engine::SceneObject* parent);

    BossAICreators() = delete;

    // The tuning a kind gets without a row of its type.
    struct Tuning {
        std::int32_t health = 100;
        std::int32_t CastRound = 3;
        std::int32_t JumpRound = 0;
        std::int32_t CoverCount = 0;
    };
    // What the row gives beyond the base's fields.
    struct Rounds {
        std::int32_t JumpRound = 0;
        std::int32_t CoverCount = 0;
    };

    // The creature's monster row (or `defaults` without one) sets HEALTH, FOG_ROUND and
    // mLifeValue to health, CastRound and health, and mCastRoundCount to CastRound - 1; the
    // row's JumpRound and CoverCount are returned. The row's name is not read.
    static Rounds ReadMonsterRow(EntityAIHandler& creature, std::int32_t type, const Tuning& defaults);

    // The kind that a type code creates, or none.
    static Creator Find(std::int32_t type);
    // Sets the kind of a creature type code (2000 to 2008; others are refused and logged).
    static void Register(std::int32_t type, Creator creator);
    // A kind registers its component by its type name (Kind::kTypeName) and its
    // Kind::Create for its creature type code (Kind::kBubbleType).
    template <class Kind>
    static void RegisterKind() {
        engine::FieldTable::RegisterComponent<Kind>(Kind::kTypeName);
        Register(Kind::kBubbleType, [](engine::SceneObject* parent) -> EntityAIHandler* { return Kind::Create(parent); });
    }
    // The whole table.
    static const std::map<std::int32_t, Creator>& Table();

private:
    static std::map<std::int32_t, Creator>& MutableTable();
};
