// Sound numbers of bubble events and the small pools of alternative sounds.
//
// Each number is a row id of the sound master table. Every player here plays its sound once,
// without looping, at default distances and without a fade (the audio manager's
// PlaySound(id, false, -1, -1, 0)), and ignores the handle. The route to the audio manager
// is the installed player (SetPlayer); until one is installed a sound is dropped.
//
// Pool indexes are clamped into their pool, so no index ever reads past a pool. Random
// choices draw from engine::Random. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

class BubbleSound {
public:
    BubbleSound() = delete;

    static constexpr std::int32_t BUBBLE_POP = 601;
    static constexpr std::int32_t WATERBOMB = 682;
    static constexpr std::int32_t COPY = 681;
    static constexpr std::int32_t LIGHTNING = 634;
    static constexpr std::int32_t LEAVES = 633;
    static constexpr std::int32_t JUICE = 632;
    static constexpr std::int32_t BOX = 637;
    static constexpr std::int32_t ICE_CUBE = 629;
    static constexpr std::int32_t GOLD_COIN = 628;
    static constexpr std::int32_t BOTTLE_POP = 621;
    static constexpr std::int32_t SPIKE_POP = 691;  // the same sound as BUBBLE_FALL
    static constexpr std::int32_t WATER_POP = 635;
    static constexpr std::int32_t BOMB = 683;
    static constexpr std::int32_t BUBBLE_FALL = 691;
    static constexpr std::int32_t MINEBOMB = 636;
    static constexpr std::int32_t EDGE = 627;
    static constexpr std::int32_t WING = 684;
    static constexpr std::int32_t LAUNCH_BUBBLE = 643;
    static constexpr std::int32_t LAUNCH_RAINBOW = 644;
    static constexpr std::int32_t LAUNCH_ROCKET = 645;
    static constexpr std::int32_t LAUNCH_BOMB = 642;

    static constexpr std::array<std::int32_t, 6> CLEAR_BUBBLES{609, 610, 611, 612, 613, 614};
    static constexpr std::array<std::int32_t, 3> HIT_ITEM{630, 631, 631};
    static constexpr std::array<std::int32_t, 5> HIT_PARKINGS{622, 623, 624, 625, 625};
    static constexpr std::array<std::int32_t, 5> BONUS_MATCH{603, 604, 605, 606, 607};

    // Plays a sound by its number.
    using Player = std::function<void(std::int32_t id)>;

    // Installs the route to the audio manager; an empty function removes it.
    static void SetPlayer(Player player);

    // Plays the sound through the installed player (nothing without one).
    static void Play(std::int32_t id);

    // CLEAR_BUBBLES[index], the index clamped to 0..5.
    static void PlayClearBubbles(std::int32_t index);
    // HIT_ITEM[r], r drawn uniformly from {0, 1} (630 or 631; the third entry is never
    // drawn): the pass-through pop of a balloon item.
    static void HitBalloonItem();
    // HIT_PARKINGS[r], r drawn uniformly from {0, 1, 2, 3} (622 to 625; the fifth entry is
    // never drawn): a shot that lands without a match.
    static void RandomParking();
    // BONUS_MATCH[index], the index clamped to 0..4.
    static void BonusMatching(std::int32_t index);

    // The pool entry at the index clamped into the pool.
    template <std::size_t N>
    static constexpr std::int32_t Clamped(const std::array<std::int32_t, N>& pool, std::int32_t index) {
        if (index < 0) return pool.front();
        if (static_cast<std::size_t>(index) >= N) return pool.back();
        return pool[static_cast<std::size_t>(index)];
    }
};
