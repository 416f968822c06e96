// The farm's boosters. Only what the farm scene needs of them stands here yet; the booster
// bar, its buttons and the script module are filled with the boosters and the daily-task
// panel.
//
// Main thread only.
#pragma once

class BoosterControl {
public:
    // Enables or disables the booster buttons; filled with the boosters.
    static void SetClickEnable(bool value);
};
