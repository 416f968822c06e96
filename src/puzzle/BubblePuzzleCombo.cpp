#include "puzzle/BubblePuzzle.h"

void BubblePuzzle::InitComboScore() {
    mComboScore.popScore = 0;
    mComboScore.dropScore = 0;
    mComboScore.matchBubbles.clear();
    mComboScore.popComboPositions.clear();
    mComboScore.dropComboPositions.clear();
}
void BubblePuzzle::SetPopCombo() {}
void BubblePuzzle::SetDropCombo(float) {}
std::string BubblePuzzle::StrComboScore(const ComboPopScore&, bool) { return {}; }
