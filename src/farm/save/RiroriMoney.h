// The farm money counter on the UI canvas. Only what the farm scene needs of it stands here
// yet; the counter, its labels and its panel are filled with farm money and offline income.
//
// Main thread only.
#pragma once

#include "engine/Math.h"

class RiroriMoney {
public:
    // Enables or disables the counter's "DrawControl" panel; filled with farm money.
    static void ShowDrawControl(bool value);
    // Refreshes the total label; filled with farm money.
    static void UpdateMoneyAll();
    // Refreshes the income label; filled with farm money.
    static void UpdateMoneyInCome();
    // The world position of the counter's icon, (0, 1, 0) while there is none; filled with
    // farm money.
    static engine::Vector3 GetMoneyPosition();
};
