/*
 * Each sound goes through Play to one player shared by all callers, held in a function-local
 * static that is built on first use.
 */
#include "board/BubbleSound.h"

#include <utility>

#include "engine/Random.h"

namespace {

BubbleSound::Player& InstalledPlayer() {
    static BubbleSound::Player player;
    return player;
}

}  // namespace

void BubbleSound::SetPlayer(Player player) { InstalledPlayer() = std::move(player); }

void BubbleSound::Play(std::int32_t id) {
    // An empty player tests false here; calling it would throw std::bad_function_call.
    if (const Player& player = InstalledPlayer()) player(id);
}

void BubbleSound::PlayClearBubbles(std::int32_t index) { Play(Clamped(CLEAR_BUBBLES, index)); }

void BubbleSound::HitBalloonItem() { Play(HIT_ITEM[static_cast<std::size_t>(engine::Random::Range(0, 2))]); }

void BubbleSound::RandomParking() { Play(HIT_PARKINGS[static_cast<std::size_t>(engine::Random::Range(0, 4))]); }

void BubbleSound::BonusMatching(std::int32_t index) { Play(Clamped(BONUS_MATCH, index)); }
