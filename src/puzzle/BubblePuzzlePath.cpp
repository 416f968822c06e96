#include "puzzle/BubblePuzzle.h"

void BubblePuzzle::SetParkingPosition() {}
