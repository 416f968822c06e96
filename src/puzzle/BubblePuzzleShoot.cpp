#include "puzzle/BubblePuzzle.h"

void BubblePuzzle::Shoot() {}
void BubblePuzzle::Park() {}
void BubblePuzzle::MoveFast() {}
