#include "farm/boosters/BoosterControl.h"

void BoosterControl::SetClickEnable(bool /*value*/) {}

// No booster bar exists yet, so no buff is in use on one.
bool BoosterControl::GetIsBuffOpen(std::int32_t /*BuffType*/) { return false; }
