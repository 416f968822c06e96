#include "puzzle/BubblePuzzle.h"

void BubblePuzzle::Match() { GenerateShooter(false, true); }
