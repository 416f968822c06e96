// Combos and the turn score: the pop streak multiplies a turn's pop points by the number
// of popping turns in a row (up to 7), the drop streak multiplies its drop points by 4,
// then 6; each bonus shows as a number at the centre of the turn's bubbles.
#include <algorithm>

#include "board/BubbleComboHandler.h"
#include "engine/Random.h"
#include "foundation/GCOptimize.h"
#include "foundation/log/FWStringBuilder.h"
#include "puzzle/BubblePuzzle.h"
#include "puzzle/PuzzlePopups.h"

// Clears what belongs to a single turn. The total score and both streak counters stay, because
// they carry over from turn to turn.
void BubblePuzzle::InitComboScore() {
    mComboScore.popScore = 0;
    mComboScore.dropScore = 0;
    mComboScore.matchBubbles.clear();
    mComboScore.popComboPositions.clear();
    mComboScore.dropComboPositions.clear();
}

void BubblePuzzle::RefreshScore() {
    if (engine::UiLabel* label = mComboText.Get()) label->SetText(StrComboScore(mComboScore, false));
    if (BubbleProgress* progress = mBubProgress.Get()) progress->SetProgress(mComboScore);
}

// A turn without pop points sets the streak to -1, so the first popping turn brings it to 0 and
// earns no bonus; the second brings it to 1 and starts the animation. It stops rising at
// mBoosterComboCount.
void BubblePuzzle::SetPopCombo() {
    ComboPopScore& r = mComboScore;
    if (r.popScore < 1)
        r.popCombo = -1;
    else if (r.popCombo < mBoosterComboCount)
        ++r.popCombo;
    if (r.popScore > 0 && r.popCombo > 0) StartRoutine(CoPopComboAnimation({}), "CoPopComboAnimation");
}

void BubblePuzzle::SetDropCombo(float offsetTime) {
    ComboPopScore& r = mComboScore;
    // The drop streak rises only in a turn that both pops and drops, and it ends at 2. A turn with
    // pops but no drops leaves it unchanged, while one without pops resets it below.
    if (r.popScore >= 1 && r.dropScore >= 1 && r.dropCombo <= 1) ++r.dropCombo;
    if (r.popScore <= 0) r.dropCombo = -1;
    if (r.dropScore > 0 && r.dropCombo > 0)
        StartRoutine(CoDropComboAnimation(offsetTime), "CoDropComboAnimation");
}

// The result selects a popup and is not a ranking: 20 or more gives 4, 16 to 19 gives 5, 13 to 15
// gives 1, and 6 to 12 picks 0, 2 or 3 at random. Below 6 it is -1, which ShowCompliment ignores.
std::int32_t BubblePuzzle::ComplimentGrade(std::int32_t count) {
    if (count >= 20) return 4;
    if (count >= 16) return 5;
    if (count >= 13) return 1;
    if (count >= 6) {
        switch (engine::Random::Range(0, 3)) {
        case 1: return 0;
        case 0: return 2;
        default: return 3;
        }
    }
    return -1;
}

engine::Routine BubblePuzzle::CoPopComboAnimation(TimeCallback) {
    const std::int32_t n = mMatchPump->matchCount;
    const std::int32_t grade = ComplimentGrade(n);
    // With fewer than six matched bubbles the routine ends before the bonus is added, so neither
    // the number nor the points appear.
    if (n < 6) co_return;
    const std::uint64_t serial = mComboScore.serial;
    const engine::Vector3 position = GetComboPosition(mComboScore.popComboPositions);
    // The position and bonus are taken before the wait, since InitComboScore may clear the turn's
    // values during it. A popScore of 300 with a multiple of 2 gives 600.
    const std::int32_t bonus = mComboScore.popScore * mComboScore.popComboMultiple[mComboScore.popCombo];
    co_await engine::WaitForEndOfFrame{};
    // A new level's record takes nothing from a bonus of the old one.
    if (mComboScore.serial != serial) co_return;
    ShowComboNumber(position, bonus);
    mComboScore.score += bonus;
    RefreshScore();
    ShowCompliment(grade, position, -60, true);
}

engine::Routine BubblePuzzle::CoDropComboAnimation(float offsetTime) {
    const std::uint64_t serial = mComboScore.serial;
    // Everything the bonus needs is read now, because the wait below lasts at least 1.42 s for an
    // offsetTime of zero or more, and a new turn may reset the record meanwhile.
    const std::int32_t bonus = mComboScore.dropScore * mComboScore.dropComboMultiple[mComboScore.dropCombo];
    const std::int32_t n = mComboScore.dropCount;
    const engine::Vector3 position = GetComboPosition(mComboScore.dropComboPositions);
    co_await engine::WaitForSeconds{offsetTime + 1.42f};
    if (mComboScore.serial != serial) co_return;
    ShowComboNumber(position, bonus);
    // The bar moves before the bonus is added: it shows the bonus at the next change.
    if (BubbleProgress* progress = mBubProgress.Get()) progress->SetProgress(mComboScore);
    mComboScore.score += bonus;
    if (engine::UiLabel* label = mComboText.Get()) label->SetText(StrComboScore(mComboScore, false));
    // The drop compliment keeps the scale its template has.
    ShowCompliment(ComplimentGrade(n), position, -64, false);
}

void BubblePuzzle::ShowCompliment(std::int32_t grade, engine::Vector3 position, float textY, bool unitScale) {
    if (grade < 0) return;
    IComplimentPopup* popup = PuzzlePopups::Compliment(kGreatBoard.Get(), grade);
    if (!popup) return;
    PlaySound(701);
    if (engine::Transform* text = popup->TextTransform()) text->SetLocalPosition({0, textY, 0});
    engine::Transform& t = popup->PopupTransform();
    if (unitScale) t.SetLocalScale({1, 1, 1});
    t.SetPosition(position);
    popup->Play();
}

void BubblePuzzle::ShowComboNumber(engine::Vector3 position, std::int32_t bonus) {
    BubbleComboHandler* number = BubbleComboHandler::Create(kGreatBoard.Get());
    if (!number) return;
    number->sceneObject().SetName("BubbleCombo");
    number->transform().SetPosition(position);
    number->transform().SetLocalScale({1, 1, 1});
    number->SetData(GCOptimize::X_IntToString(bonus));
}

// Centres on the outermost x values and not on the average: x of 1, 2 and 5 gives 3. The height is
// just above the lowest bubble, and z is the smallest one found.
engine::Vector3 BubblePuzzle::GetComboPosition(const std::vector<engine::Vector3>& positions) {
    float minX = 999, maxX = -999, minY = 999, minZ = 999;
    for (const engine::Vector3& p : positions) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        minZ = std::min(minZ, p.z);
    }
    return engine::Vector3{(minX + maxX) / 2, minY + 0.02f, minZ};
}

// Without endPopScore the text is empty, which is what RefreshScore puts in the label. Otherwise
// scores from 100 up go through the grouping format, so 12345 reads 12,345.
std::string BubblePuzzle::StrComboScore(const ComboPopScore& record, bool endPopScore) {
    if (!endPopScore) return {};
    if (record.score <= 99) return GCOptimize::X_IntToString(record.score);
    return FWStringBuilder::FormatString("{0:#,###}", record.score);
}
