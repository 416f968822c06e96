// Combos and the turn score: the two streaks and their bonuses, the grade table, the combo
// position and the score text.
#include <gtest/gtest.h>

#include "board/BubbleComboHandler.h"
#include "engine/Random.h"
#include "engine/UiLabel.h"
#include "puzzle/DropFixture.h"
#include "puzzle/FakePopups.h"

namespace puzzle_test {
namespace {

class ComboTest : public DropFixture {
protected:
    // One turn that popped `count` bubbles worth `points` in all and dropped `dropped`
    // points; returns the bonus the turn added once its routines are done.
    std::int32_t Turn(std::int32_t count, std::int32_t points, std::int32_t dropped = 0, float reported = 0.15f) {
        ComboPopScore& r = mPuzzle->mComboScore;
        // Starts a new turn without losing the level's total or the streaks, so consecutive Turn()
        // calls build on each other.
        mPuzzle->InitComboScore();
        const std::int32_t before = r.score;
        r.popScore = points;
        r.dropScore = dropped;
        mPuzzle->mMatchPump->matchCount = count;
        mPuzzle->SetPopCombo();
        // A turn without drops never reaches SetDropCombo, so it cannot change the drop streak.
        // Tests that need that case call it directly.
        if (dropped > 0) mPuzzle->SetDropCombo(reported);
        // The drop bonus comes 1.42 s after the reported time, so 1.5 s more is enough for both
        // bonuses to be in the score.
        Seconds(reported + 1.5f);
        return r.score - before;
    }
};

TEST_F(ComboTest, ThePopStreakMultipliesFromItsSecondTurnUpToSeven) {
    EXPECT_EQ(Turn(8, 80), 0);
    EXPECT_EQ(Turn(8, 80), 80);
    EXPECT_EQ(Turn(8, 80), 160);
    // The streak stands at 2 after three turns. Six more would bring it to 8, but it stops at 7,
    // and the next bonus is 7 x 80 = 560.
    for (int i = 0; i < 6; ++i) Turn(8, 80);
    EXPECT_EQ(mPuzzle->mComboScore.popCombo, 7);
    EXPECT_EQ(Turn(8, 80), 560) << "the cap holds";
}

TEST_F(ComboTest, TheBonusComesOneFrameEndLater) {
    Turn(8, 80);
    // InitComboScore is not called here. The first turn of a streak earns nothing, so the score is
    // still 0, and matchCount is still 8 from Turn().
    mPuzzle->mComboScore.popScore = 80;
    mPuzzle->SetPopCombo();
    EXPECT_EQ(mPuzzle->mComboScore.score, 0);
    Frames(1);
    EXPECT_EQ(mPuzzle->mComboScore.score, 80);
}

TEST_F(ComboTest, AFivePopInAStreakAdvancesItWithoutBonus) {
    Turn(8, 80);
    EXPECT_EQ(Turn(5, 50), 0);
    EXPECT_EQ(mPuzzle->mComboScore.popCombo, 1);
    // The five-pop turn counted as a step: the streak goes from 1 to 2 here, so the bonus is 2 x
    // 80 and not 80.
    EXPECT_EQ(Turn(8, 80), 160);
}

TEST_F(ComboTest, APoplessTurnWithDropsResetsBothStreaks) {
    Turn(8, 80, 40);
    Turn(8, 80, 40);
    ASSERT_EQ(mPuzzle->mComboScore.dropCombo, 1);
    EXPECT_EQ(Turn(0, 0, 40), 0);
    // -1 marks a broken streak. The next scoring turn only starts it again, and the one after that
    // is the first to earn a bonus.
    EXPECT_EQ(mPuzzle->mComboScore.popCombo, -1);
    EXPECT_EQ(mPuzzle->mComboScore.dropCombo, -1);
    // Pop points without drops leave the drop streak alone.
    mPuzzle->mComboScore.dropCombo = 1;
    mPuzzle->mComboScore.popScore = 30;
    mPuzzle->mComboScore.dropScore = 0;
    // Called directly because Turn() skips it when nothing dropped.
    mPuzzle->SetDropCombo(0.15f);
    EXPECT_EQ(mPuzzle->mComboScore.dropCombo, 1);
}

TEST_F(ComboTest, TheDropBonusIsTimesFourThenSixAfterTheReportAndATurnDelay) {
    EXPECT_EQ(Turn(3, 30, 50), 0);
    ComboPopScore& r = mPuzzle->mComboScore;
    mPuzzle->InitComboScore();
    r.popScore = 30;
    r.dropScore = 50;
    mPuzzle->mMatchPump->matchCount = 3;
    // Reported at 0.5 s, so the bonus is due at 1.92 s. The checks sit on either side, at 1.9 s
    // and 1.95 s. As the second turn of the streak it pays 50 x 4 = 200.
    mPuzzle->SetDropCombo(0.5f);
    const std::int32_t before = r.score;
    Seconds(1.9f);
    EXPECT_EQ(r.score, before) << "due at 0.5 + 1.42 s";
    Seconds(0.05f);
    EXPECT_EQ(r.score, before + 200);
    // From the third turn on the factor is 6, so 50 x 6 = 300, and the repeat shows that it grows
    // no further. Three pops earn no pop bonus, so the whole difference comes from the drops.
    EXPECT_EQ(Turn(3, 30, 50), 300);
    EXPECT_EQ(Turn(3, 30, 50), 300);
}

TEST_F(ComboTest, TheDropBonusMovesTheBarBeforeItIsAdded) {
    AddProgress({100, 200, 300});
    Turn(3, 30, 50);
    ComboPopScore& r = mPuzzle->mComboScore;
    // Placed exactly on the first star's threshold. The bonus of 50 x 4 brings the total to 300,
    // the third threshold, so a bar moved after the addition would have raised more than star 1.
    r.score = 100;
    mEvents.clear();
    Turn(3, 30, 50);
    EXPECT_EQ(r.score, 300);
    EXPECT_EQ(mEvents, (std::vector<std::string>{"ZANDOR_GAINSTAR 1"})) << "the bar saw 100, not 300";
}

TEST_F(ComboTest, ABonusDueAfterANewLevelSetUpIsDropped) {
    Turn(8, 80);
    mPuzzle->mComboScore.popScore = 80;
    mPuzzle->mMatchPump->matchCount = 8;
    mPuzzle->SetPopCombo();
    // Replaces the score while a bonus of 80 is waiting for the end of the frame, as a new level
    // would. The waiting routine must not pay into the fresh score.
    mPuzzle->mComboScore = ComboPopScore{};
    Frames(2);
    EXPECT_EQ(mPuzzle->mComboScore.score, 0);
}

TEST_F(ComboTest, TheGradeTable) {
    EXPECT_EQ(BubblePuzzle::ComplimentGrade(25), 4);
    EXPECT_EQ(BubblePuzzle::ComplimentGrade(20), 4);
    EXPECT_EQ(BubblePuzzle::ComplimentGrade(19), 5);
    EXPECT_EQ(BubblePuzzle::ComplimentGrade(16), 5);
    EXPECT_EQ(BubblePuzzle::ComplimentGrade(15), 1);
    EXPECT_EQ(BubblePuzzle::ComplimentGrade(13), 1);
    EXPECT_EQ(BubblePuzzle::ComplimentGrade(5), -1);
    // From 6 to 12 the draw r of {0, 1, 2} gives 2, 0 and 3.
    for (std::int32_t n : {6, 9, 12}) {
        // The seed is set twice, so that ComplimentGrade draws the same r as the line before it.
        // Without the second call it would get the next number of the sequence.
        for (int seed = 1; seed < 20; ++seed) {
            engine::Random::InitState(seed);
            const int r = engine::Random::Range(0, 3);
            engine::Random::InitState(seed);
            EXPECT_EQ(BubblePuzzle::ComplimentGrade(n), r == 1 ? 0 : r == 0 ? 2 : 3) << n << " seed " << seed;
        }
    }
}

TEST_F(ComboTest, EachBonusShowsItsNumberAtTheComboPositionForPointNineSeconds) {
    Resource("addons/pembies/BubbleCombo.tpl", R"({"components": [{"type": "BubbleComboHandler"}],
        "children": [{"name": "TEXT", "components": [{"type": "UiLabel", "fields": {"text": "0"}}]}]})");
    BubbleComboHandler::Register();
    engine::SceneObject* labels = mPuzzle->kGreatBoard.Get();
    // Numbers that went back to the pool stay as inactive children, so only an active one counts.
    // The return type is spelled out because the two returns, a handler pointer and nullptr, would
    // not deduce to one type.
    const auto number = [labels]() -> BubbleComboHandler* {
        for (int i = 0; i < labels->childCount(); ++i)
            if (auto* h = labels->GetChild(i)->GetComponent<BubbleComboHandler>(); h && h->sceneObject().activeSelf())
                return h;
        return nullptr;
    };
    ComboPopScore& r = mPuzzle->mComboScore;
    Turn(8, 80, 30);
    // The second turn: a pop bonus of 80 and a drop bonus of 30 x 4.
    mPuzzle->InitComboScore();
    r.popScore = 80;
    r.dropScore = 30;
    r.popComboPositions = {{0, 1, 0}, {2, 3, -1}};
    r.dropComboPositions = {{4, 0, 0}};
    mPuzzle->mMatchPump->matchCount = 8;
    mPuzzle->SetPopCombo();
    mPuzzle->SetDropCombo(0.1f);
    Frames(1);
    BubbleComboHandler* pop = number();
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->sceneObject().name(), "BubbleCombo");
    EXPECT_EQ(pop->mComboText->text(), "80");
    EXPECT_EQ(pop->transform().position(), (engine::Vector3{1, 1.02f, -1}));
    EXPECT_EQ(pop->transform().localScale(), (engine::Vector3{1, 1, 1}));
    // With the frame above this makes 0.96 s, just past the 0.9 s life of the number.
    Seconds(0.95f);
    EXPECT_EQ(number(), nullptr) << "pooled at 0.9 s";
    // Now 1.56 s after the report. The drop number appeared at 1.52 s and is still on show.
    Seconds(0.6f);  // the drop bonus: 0.1 + 1.42 s after the report
    BubbleComboHandler* drop = number();
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(drop->mComboText->text(), "120");
    EXPECT_NEAR(drop->transform().position().x, 4, 1e-4);
}

TEST_F(ComboTest, ABonusOfSixOrMoreShowsItsGradedComplimentWithSound701) {
    const FakePopups popups;
    const auto& gCompliments = FakePopups::made();
    ComboPopScore& r = mPuzzle->mComboScore;
    Turn(13, 80, 30);
    EXPECT_TRUE(gCompliments.empty()) << "the first turn gives no bonus";
    // The second turn: a pop bonus of 13 bubbles and a drop bonus of 20 (grades 1 and 4).
    mPuzzle->InitComboScore();
    r.popScore = 80;
    r.dropScore = 30;
    // The count picks the grade (20 gives 4), while dropScore alone decides the amount of the
    // bonus.
    r.dropCount = 20;
    r.popComboPositions = {{0, 1, 0}, {2, 3, -1}};
    r.dropComboPositions = {{4, 0, 0}};
    mPuzzle->mMatchPump->matchCount = 13;
    mPuzzle->SetPopCombo();
    mPuzzle->SetDropCombo(0.1f);
    // Long enough for both: the pop compliment comes a frame after the turn and the drop one at
    // 1.52 s, which also fixes their order in the list.
    Seconds(1.6f);
    ASSERT_EQ(gCompliments.size(), 2u);
    EXPECT_EQ(Count(701), 2);
    const FakePopup& pop = *gCompliments[0];
    EXPECT_EQ(pop.parent, mPuzzle->kGreatBoard.Get());
    EXPECT_EQ(pop.shape, 1);
    EXPECT_EQ(pop.plays, 1);
    EXPECT_EQ(pop.text->transform().localPosition(), (engine::Vector3{0, -60, 0}));
    EXPECT_EQ(pop.object->transform().position(), (engine::Vector3{1, 1.02f, -1}));
    EXPECT_EQ(pop.object->transform().localScale(), (engine::Vector3{1, 1, 1}));
    const FakePopup& drop = *gCompliments[1];
    EXPECT_EQ(drop.shape, 4);
    EXPECT_EQ(drop.plays, 1);
    EXPECT_EQ(drop.text->transform().localPosition(), (engine::Vector3{0, -64, 0}));
    EXPECT_NEAR(drop.object->transform().position().x, 4, 1e-4);
    EXPECT_EQ(drop.object->transform().localScale(), (engine::Vector3{0.5f, 0.5f, 0.5f})) << "its scale is kept";
    // Below six the bonus shows no compliment.
    Turn(5, 50);
    EXPECT_EQ(gCompliments.size(), 2u);
}

TEST_F(ComboTest, TheComboPositionAndTheScoreText) {
    // x is the mean of 0 and 2. y and z are the smallest values, 1 and -1, with 0.02 added to y.
    // With no positions the minimum keeps its starting value of 999, and x is 0 with no division
    // by zero.
    const engine::Vector3 two = BubblePuzzle::GetComboPosition({{0, 1, 0}, {2, 3, -1}});
    EXPECT_FLOAT_EQ(two.x, 1);
    EXPECT_FLOAT_EQ(two.y, 1.02f);
    EXPECT_FLOAT_EQ(two.z, -1);
    const engine::Vector3 none = BubblePuzzle::GetComboPosition({});
    EXPECT_FLOAT_EQ(none.x, 0);
    EXPECT_FLOAT_EQ(none.y, 999.02f);
    EXPECT_FLOAT_EQ(none.z, 999);

    ComboPopScore r;
    struct Case {
        std::int32_t score;
        bool end;
        const char* text;
    };
    // The thousands are split by commas, and a group keeps its leading zeros: 1030 gives "1,030",
    // not "1,30". Without the end flag the text is empty whatever the score.
    for (const Case& c : {Case{99, true, "99"}, Case{0, true, "0"}, Case{100, true, "100"}, Case{1234, true, "1,234"},
                          Case{1030, true, "1,030"}, Case{1234567, true, "1,234,567"}, Case{1234, false, ""}}) {
        r.score = c.score;
        EXPECT_EQ(BubblePuzzle::StrComboScore(r, c.end), c.text) << c.score;
    }
}

}  // namespace
}  // namespace puzzle_test
