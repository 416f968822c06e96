#include "puzzle/BubblePuzzle.h"

void BubblePuzzle::InitShooter() {}
void BubblePuzzle::GenerateShooter(bool, bool) {}
void BubblePuzzle::PushShooter() {}
