#include "farm/boosters/BoosterControl.h"

void BoosterControl::SetClickEnable(bool /*value*/) {}
