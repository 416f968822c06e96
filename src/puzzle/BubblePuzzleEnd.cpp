#include "puzzle/BubblePuzzle.h"

bool BubblePuzzle::IsClear(bool) { return false; }
void BubblePuzzle::ExecuteBonusTime() {}
void BubblePuzzle::ExecuteFail() {}
void BubblePuzzle::ContinueGame(std::int32_t, std::int32_t) {}
