#include "puzzle/BubblePuzzle.h"

void MatchPump::SetUnlinkBubbles(const std::vector<BubbleWidget*>&) {}

void BubblePuzzle::Drop(puzzle::DropMap&, puzzle::WidgetList&, puzzle::WidgetList&, TimeCallback returnTime) {
    if (returnTime) returnTime(0);
}
