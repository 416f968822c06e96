#include "puzzle/BubblePuzzle.h"

void BubblePuzzle::BoardPosition(bool isStart, TimeCallback callback) {
    (void)isStart;
    if (callback) callback(0);
}
engine::Routine BubblePuzzle::CoBoardPosition(bool, TimeCallback callback) {
    if (callback) callback(0);
    co_return;
}
