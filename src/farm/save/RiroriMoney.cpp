#include "farm/save/RiroriMoney.h"

void RiroriMoney::ShowDrawControl(bool /*value*/) {}

void RiroriMoney::UpdateMoneyAll() {}

void RiroriMoney::UpdateMoneyInCome() {}

engine::Vector3 RiroriMoney::GetMoneyPosition() { return {0, 1, 0}; }
