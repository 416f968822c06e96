// What several creature kinds do alike: the jump away to a free edge cell and the hit flash
// with its sound. Every sound goes through BubbleSound::Play.
//
// Main thread only.
#pragma once

#include <cstdint>

class EntityAIHandler;

class CreatureMoves {
public:
    CreatureMoves() = delete;

    // No sound for the jump.
    static constexpr std::int32_t kSilent = -1;

    // With a running puzzle, a bubble under the creature and that bubble not flying: plays
    // `sound` (none for kSilent) and sends the bubble, with the creature on it, to a random
    // free edge cell of the visible board. Otherwise nothing. True when it jumped.
    static bool Jump(EntityAIHandler& creature, std::int32_t sound);
    // The body flashes red and `sound` plays.
    static void HitFlash(EntityAIHandler& creature, std::int32_t sound);
};
