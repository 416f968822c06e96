// The farm's boosters. Only what the farm scene and its generators need of them stands
// here yet; the booster bar, its buttons and the script module are filled with the boosters
// and the daily-task panel.
//
// Main thread only.
#pragma once

#include <cstdint>

class BoosterControl {
public:
    // The buffs the machines and boxes ask about.
    static constexpr std::int32_t kBuffDrink = 11002;
    static constexpr std::int32_t kBuffCarsBill = 11003;

    // Enables or disables the booster buttons; filled with the boosters.
    static void SetClickEnable(bool value);
    // Whether the buff `BuffType` is in use on the booster bar; false without a bar.
    static bool GetIsBuffOpen(std::int32_t BuffType);
};
