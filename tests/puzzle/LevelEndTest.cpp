// The level end: the clear test, the clear start and the bonus show, its skip, the fail,
// the continue and the figure's fade-out.
#include <gtest/gtest.h>

#include "board/TaskReport.h"
#include "puzzle/DropFixture.h"
#include "puzzle/FakePopups.h"
#include "ui/widgets/WimbLazyTexture.h"

namespace puzzle_test {
namespace {

// Drives the end of a level through the controller: IsClear arms the clear step, ExecuteBonusTime
// runs the show, and Skip, ExecuteFail and ContinueGame leave the normal course. The show goes
// from the congratulation to the ribbon, the fall of the board, one flight for each move left and
// finally the cleared event. Timings are checked by running a counted number of frames at 100 a
// second, so 0.42 s is 42 frames. Most results are read from the score, remainCount, the recorded
// events and mClearRemain, which gets the moves left at each flight.
class LevelEndTest : public DropFixture {
protected:
    void SetUp() override {
        DropFixture::SetUp();
        mPuzzle->mCurrentLevel.boardCondition.color = {0, 1};
        // The controller's own hooks, as it binds them when it is created; only the moves
        // count of the bonus show is recorded instead of shown.
        mPuzzle->BubbleEventScriptInit();
        // Must follow BubbleEventScriptInit, which would otherwise bind its own hook over the
        // recorder.
        mPuzzle->OnClearRemainCount = [this](std::int32_t n) { mClearRemain.push_back(n); };
    }

    // The clear step's part: FINAL, then the bonus time.
    void StartClear(std::int32_t moves) {
        // Both fields are set before the call: the show flies one bubble per move left, and its
        // completions score only in FINAL.
        mPuzzle->remainCount = moves;
        mPuzzle->mIsGameState = BubblePuzzle::GAME_STATE::FINAL;
        mPuzzle->ExecuteBonusTime();
    }
    // Runs frames until the first bubble flies (the ribbon's 0.42 s, a frame for the empty
    // fall, the 0.12 s wait); the frames it took.
    int UntilFirstFlight() {
        // The first recorded moves count marks the first flight. The search gives up after 100
        // frames, one second, with -1.
        for (int frame = 1; frame <= 100; ++frame) {
            Frames(1);
            if (!mClearRemain.empty()) return frame;
        }
        return -1;
    }

    std::vector<std::int32_t> mClearRemain;
};

TEST_F(LevelEndTest, TheClearTest) {
    Put(2, 0, 1, BubbleType::Normal);
    EXPECT_FALSE(mPuzzle->IsClear(true)) << "a colour bubble is left";

    // A gatekeeper level clears once no gatekeeper is left, colour bubbles or not, and
    // its clear step waits 0.32 s; without isPump nothing is armed.
    mPuzzle->mCurrentLevel.rubberDuckCount = 1;
    EXPECT_TRUE(mPuzzle->IsClear(false));
    // With false the test is a pure question; only the call with true arms the clear step.
    EXPECT_FALSE(mPuzzle->mClearPump->mIsWaitOver);
    EXPECT_TRUE(mPuzzle->IsClear(true));
    EXPECT_TRUE(mPuzzle->mClearPump->mIsWaitOver);
    EXPECT_FLOAT_EQ(mPuzzle->mClearPump->mWaitTime, 0.32f);
    // The fruit pack item counts as a gatekeeper still on the board, so the same level is no
    // longer clear.
    Put(4, 0, 0, BubbleType::FruitPackItem);
    EXPECT_FALSE(mPuzzle->IsClear(false));

    // A spinner level is never cleared by the test.
    mBoard->Init();
    // With the gatekeeper count back at 0 the empty board would pass, which leaves isSpinner as
    // the only reason for the refusal; the last check confirms it.
    mPuzzle->mCurrentLevel.rubberDuckCount = 0;
    mPuzzle->mCurrentLevel.isSpinner = true;
    EXPECT_FALSE(mPuzzle->IsClear(true));
    mPuzzle->mCurrentLevel.isSpinner = false;
    EXPECT_TRUE(mPuzzle->IsClear(true));
}

// The board is empty, so both calls find the level clear and differ only in isPump. The creatures
// are reported in the order of mBossIDList.
TEST_F(LevelEndTest, AClearReportsEveryCreatureOfTheLevelOnlyWhenItArms) {
    std::vector<std::int32_t> kills;
    TaskReport::SetBossKillHook([&kills](std::int32_t type) { kills.push_back(type); });
    mPuzzle->mBossIDList = {BubbleType::Owl, BubbleType::Worm};
    EXPECT_TRUE(mPuzzle->IsClear(false));
    EXPECT_TRUE(kills.empty());
    EXPECT_TRUE(mPuzzle->IsClear(true));
    EXPECT_EQ(kills, (std::vector<std::int32_t>{BubbleType::Owl, BubbleType::Worm}));
    // The hook outlives the test and refers to the local list, so it has to be removed before the
    // list goes away.
    TaskReport::SetBossKillHook({});
}

TEST_F(LevelEndTest, TheClearStartHoldsItsCongratulationOneSecondBeforeTheRibbon) {
    // While this object lives the clear factory makes a pop-up, and the show holds it for a
    // second. The next test has none and sees the ribbon at once.
    const FakePopups popups;
    for (std::int32_t x = 0; x < 3; ++x) Put(x, 0, 0, BubbleType::Normal);
    // The board anchor, scrolled 40 up from its rest place.
    engine::SceneObject* top = engine::SceneObject::Create("TopSticker");
    mBoard->TopSticker = top;
    mBoard->mDrawOrigOffset = {0, 10, 0};
    top->transform().SetLocalPosition({0, 50, 0});
    StartClear(0);
    EXPECT_EQ(Count(608), 1);
    ASSERT_EQ(FakePopups::made().size(), 1u);
    const FakePopup& clear = *FakePopups::made()[0];
    EXPECT_STREQ(clear.kind, "clear");
    EXPECT_EQ(clear.parent, mPuzzle->kEffectBoard.Get());
    EXPECT_EQ(clear.plays, 1);
    // The pop-up is shifted against the scroll: the rest place at 10 less the anchor at 50 gives
    // -40. Its scale is brought from the fake's 0.5 to 1.
    EXPECT_EQ(clear.object->transform().localPosition(), (engine::Vector3{0, -40, 0}));
    EXPECT_EQ(clear.object->transform().localScale(), (engine::Vector3{1, 1, 1}));
    // The two steps enclose the full second: at 0.98 s the ribbon is still hidden, at 1.02 s it
    // shows.
    Seconds(0.98f);
    EXPECT_FALSE(mPuzzle->kRibbonControl->activeSelf());
    Seconds(0.04f);
    EXPECT_TRUE(mPuzzle->kRibbonControl->activeSelf());
    // The board lets go of the anchor before it is destroyed, so that it does not keep referring
    // to a dead object.
    mBoard->TopSticker = nullptr;
    engine::Object::DestroyImmediate(top);
}

TEST_F(LevelEndTest, WithNoMovesLeftTheGameEndsRightAfterTheBoardFalls) {
    for (std::int32_t x = 0; x < 3; ++x) Put(x, 0, 0, BubbleType::Normal);
    StartClear(0);
    EXPECT_EQ(Count(608), 1);
    EXPECT_TRUE(mPuzzle->kRibbonControl->activeSelf());
    // The ribbon's 42 frames and one more, in which the fall starts and empties the cells.
    Seconds(0.43f);
    for (std::int32_t x = 0; x < 3; ++x) EXPECT_EQ(mBoard->Get(x, 0), nullptr) << "cells cleared at the fall";
    EXPECT_EQ(mBoard->GetRemainCount(), 0);
    // The frame of the fall sound and that of the cleared event are noted in one loop, so the
    // distance between them does not depend on how long the fall takes.
    int sounded = -1, cleared = -1;
    for (int frame = 0; frame < 300 && cleared < 0; ++frame) {
        Frames(1);
        if (sounded < 0 && Count(601) == 1) sounded = frame;
        if (CountEvents("ZANDOR_PUZZLE_CLEARED") == 1) cleared = frame;
    }
    ASSERT_GE(sounded, 0) << "three bubbles fell";
    EXPECT_NEAR(cleared - sounded, 37, 1) << "the 0.37 s wait, then the end";
    EXPECT_EQ(mPuzzle->mComboScore.score, 0) << "a fall scores only in PLAY";
    EXPECT_TRUE(mClearRemain.empty());
}

TEST_F(LevelEndTest, EightMovesFlyEightBubblesATenthAndAFiftiethApart) {
    // The bubble in the shooter is the first to fly: it is renamed and moved under the draw board.
    // A rocket is used because its flight scores differently from the others.
    BubbleWidget* rocket = BubbleWidget::Create(mOwner);
    rocket->SetData(std::make_shared<BubbleData::Bubble>(0, 0, 0, BubbleType::Rocket), 0, 0);
    mPuzzle->mShooter = rocket;
    StartClear(8);
    // 42 frames of ribbon, 1 for the empty fall and 12 of waiting make 55, with a tolerance of two
    // frames.
    EXPECT_NEAR(UntilFirstFlight(), 42 + 1 + 12, 2);
    EXPECT_EQ(mClearRemain, (std::vector<std::int32_t>{7}));
    EXPECT_EQ(rocket->sceneObject().name(), "clearbubble");
    EXPECT_EQ(rocket->sceneObject().parent(), mBoard->drawBoard.Get());
    // Six more intervals bring the count from one flight to seven; the single interval after them
    // brings the eighth and the moves to 0.
    Seconds(0.12f * 6);
    EXPECT_EQ(mClearRemain.size(), 7u) << "0.12 s apart";
    Seconds(0.12f);
    EXPECT_EQ(mClearRemain, (std::vector<std::int32_t>{7, 6, 5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(mPuzzle->mClearBubbles.size(), 8u);
    EXPECT_EQ(mPuzzle->remainCount, 0);
    EXPECT_EQ(BubblePuzzle::ClearFlightSound(8), 603) << "the first flight's sound";
    Seconds(1.2f);
    // The rocket's flight gives 2500 and the other seven 500 each, 6000 in all.
    EXPECT_EQ(mPuzzle->mComboScore.score, 2500 + 7 * 500);
    EXPECT_EQ(CountEvents("ZANDOR_PUZZLE_CLEARED"), 1);
}

TEST_F(LevelEndTest, TheFirstFlightsSoundByTheMovesLeft) {
    // The pairs hold both sides of each step: 6 and 7 for the change to 603, 11 and 12 for the
    // change to 604.
    for (const auto& [moves, sound] : std::vector<std::pair<int, int>>{{1, 601}, {6, 601}, {7, 603}, {11, 603}, {12, 604}})
        EXPECT_EQ(BubblePuzzle::ClearFlightSound(moves), sound) << moves;
}

TEST_F(LevelEndTest, LevelOnesShowRaisesEveryStarAtEachFlightAndEndsAt1030) {
    AddProgress({10, 20, 30});
    // The score already stands at the last threshold, so each of the two flights finds all three
    // stars reached and raises them again. The total is 30 + 2 * 500 = 1030.
    mPuzzle->mComboScore.score = 30;
    // Drops whatever the set-up of the star bar raised, so the list compared below starts with the
    // show.
    mEvents.clear();
    mPuzzle->remainCount = 2;
    mPuzzle->mIsGameState = BubblePuzzle::GAME_STATE::FINAL;
    mPuzzle->ExecuteBonusTime();
    Seconds(3);
    const std::vector<std::string> expected{"ZANDOR_PUZZLE_CLEARSTART", "ZANDOR_GAINSTAR 1", "ZANDOR_GAINSTAR 2",
                                            "ZANDOR_GAINSTAR 3",        "ZANDOR_GAINSTAR 1", "ZANDOR_GAINSTAR 2",
                                            "ZANDOR_GAINSTAR 3",        "ZANDOR_PUZZLE_CLEARED"};
    EXPECT_EQ(mEvents, expected);
    EXPECT_EQ(mPuzzle->mComboScore.score, 1030);
    EXPECT_EQ(BubblePuzzle::StrComboScore(mPuzzle->mComboScore, true), "1,030");
}

TEST_F(LevelEndTest, CompletionsCountOnlyInFinal) {
    StartClear(2);
    // The show is already running when the state changes. Its flights then score nothing, yet the
    // show still runs to its end and raises the cleared event once.
    mPuzzle->mIsGameState = BubblePuzzle::GAME_STATE::OVER;
    Seconds(3);
    EXPECT_EQ(mPuzzle->mComboScore.score, 0);
    EXPECT_EQ(CountEvents("ZANDOR_PUZZLE_CLEARED"), 1);
}

TEST_F(LevelEndTest, SkipScoresTheFlightsAndTheMovesLeftOnce) {
    StartClear(7);
    ASSERT_GT(UntilFirstFlight(), 0);
    Seconds(0.12f);
    // Two bubbles are in the air and five moves are left. Skip pays for both groups, 2 * 500 + 5 *
    // 500 = 3500, and returns the two bubbles at once.
    ASSERT_EQ(mPuzzle->mClearRoutines.size(), 2u);
    ASSERT_EQ(mPuzzle->remainCount, 5);
    const std::size_t before = HandedOut();
    mPuzzle->Skip();
    EXPECT_EQ(mPuzzle->mComboScore.score, 3500);
    EXPECT_EQ(mPuzzle->remainCount, 0);
    EXPECT_EQ(mClearRemain.back(), 0);
    EXPECT_EQ(HandedOut(), before - 2);
    EXPECT_EQ(CountEvents("ZANDOR_PUZZLE_CLEARED"), 1);
    // A second Skip and the frames after it must change nothing: the flights that were cut off may
    // not complete later and score again.
    mPuzzle->Skip();
    Seconds(3);
    EXPECT_EQ(mPuzzle->mComboScore.score, 3500);
    EXPECT_EQ(CountEvents("ZANDOR_PUZZLE_CLEARED"), 1);
}

TEST_F(LevelEndTest, SkipDuringTheBoardFallAddsTheDropScores) {
    for (std::int32_t x = 0; x < 3; ++x) Put(x, 0, 0, BubbleType::Normal);
    StartClear(5);
    // The falls start 0.1 s after the show does (0.42 s): until then they still carry
    // their points, which a fall outside PLAY gives up once it starts.
    Seconds(0.45f);
    ASSERT_EQ(mPuzzle->mDropRoutines.size(), 3u);
    // Skipping adds the points the falls still carry although the state is FINAL, where a fall
    // that runs its course scores nothing: 3 * 20 + 5 * 500 = 2560.
    mPuzzle->Skip();
    EXPECT_EQ(mPuzzle->mComboScore.score, 3 * 20 + 5 * 500);
    EXPECT_TRUE(mPuzzle->mDropRoutines.empty());
    Seconds(3);
    EXPECT_EQ(mPuzzle->mComboScore.score, 3 * 20 + 5 * 500);
    EXPECT_EQ(CountEvents("ZANDOR_PUZZLE_CLEARED"), 1);
}

TEST_F(LevelEndTest, SkipDuringTheClearStartEndsTheShowBeforeItBegins) {
    StartClear(3);
    // Called before any frame has run, so no bubble has flown: the score is three moves at 500,
    // and the moves hook gets a single 0.
    mPuzzle->Skip();
    EXPECT_EQ(mPuzzle->mComboScore.score, 1500);
    // Time for the waiting start to run out; it must neither launch flights nor raise a second
    // cleared event.
    Seconds(3);
    EXPECT_EQ(mPuzzle->mComboScore.score, 1500);
    EXPECT_TRUE(mClearRemain == (std::vector<std::int32_t>{0}));
    EXPECT_EQ(CountEvents("ZANDOR_PUZZLE_CLEARED"), 1);
}

// The fixture leaves the state at PLAY and no show has started, so Skip has to leave the moves,
// the score and the events as they are.
TEST_F(LevelEndTest, SkipOutsideAShowDoesNothing) {
    mPuzzle->remainCount = 4;
    mPuzzle->Skip();
    EXPECT_EQ(mPuzzle->mComboScore.score, 0);
    EXPECT_EQ(mPuzzle->remainCount, 4);
    EXPECT_TRUE(mEvents.empty());
}

TEST_F(LevelEndTest, TheFailEndsTheGameAndReportsAtTheEndOfThatFrame) {
    mPuzzle->mIsGameState = BubblePuzzle::GAME_STATE::FINAL;
    mPuzzle->remainCount = 1;
    mPuzzle->ExecuteFail();
    // With a move left the call is ignored altogether: no change of state and no sound.
    EXPECT_EQ(mPuzzle->mIsGameState, BubblePuzzle::GAME_STATE::FINAL) << "moves are left";
    EXPECT_TRUE(mSounds.empty());

    mPuzzle->remainCount = 0;
    mPuzzle->ExecuteFail();
    EXPECT_EQ(mPuzzle->mIsGameState, BubblePuzzle::GAME_STATE::OVER);
    EXPECT_EQ(Count(702), 1);
    // The state and the sound change within the call, but the fail event waits for the end of the
    // frame.
    EXPECT_TRUE(mEvents.empty());
    Frames(1);
    EXPECT_EQ(mEvents, (std::vector<std::string>{"ZANDOR_PUZZLE_FAIL"}));
}

TEST_F(LevelEndTest, AddMoveActsOnlyWhileTheShooterStays) {
    mPuzzle->remainCount = 0;
    mPuzzle->mShooterState = ShooterState::Move;
    // While the shooter is in Move the moves are dropped, not kept for later: the count after the
    // second call is 5, not 10.
    mPuzzle->AddMove(5);
    EXPECT_EQ(mPuzzle->remainCount, 0);
    std::vector<std::int32_t> reported;
    mPuzzle->OnMoveLeft = [&](std::int32_t n) { reported.push_back(n); };
    mPuzzle->mShooterState = ShooterState::Stay;
    mPuzzle->AddMove(5);
    EXPECT_EQ(mPuzzle->remainCount, 5);
    EXPECT_EQ(reported, (std::vector<std::int32_t>{5}));
}

TEST_F(LevelEndTest, ContinueWithFiveMovesAndThreeBoostersAddsSeven) {
    mPuzzle->mIsGameState = BubblePuzzle::GAME_STATE::OVER;
    mPuzzle->remainCount = 0;
    mPuzzle->mShooterState = ShooterState::Stay;
    // Stands for a step loop still marked as running when the game ended; the continue has to get
    // past this flag to start the loop anew.
    mPuzzle->mIsEnabledPump = true;
    mPuzzle->mInitCount = 3;  // the level had moves: its idle step waits for the shot
    mPuzzle->ContinueGame(5, 3);
    EXPECT_EQ(mPuzzle->mIsGameState, BubblePuzzle::GAME_STATE::PLAY);
    EXPECT_EQ(mPuzzle->mCurrentPump, mPuzzle->mIdlePump.get());
    // The old loop's flag was cleared, so the restarted loop runs and holds it.
    EXPECT_TRUE(mPuzzle->mIsEnabledPump);
    // The five moves are there at once. The rockets add theirs one by one while the shooter waits:
    // 5 + 2 = 7, since the third booster is not used.
    EXPECT_EQ(mPuzzle->remainCount, 5);
    EXPECT_EQ(mPuzzle->mShooterState, ShooterState::Wait);
    // Each rocket's push into the queue is animated; the next waits for it.
    for (int i = 0; i < 200 && mPuzzle->mShooterState == ShooterState::Wait; ++i) Frames(1);
    EXPECT_EQ(mPuzzle->remainCount, 7) << "two rockets at most, one move each";
    EXPECT_EQ(mPuzzle->mShooterState, ShooterState::Stay);
}

// The clear hook raises the cleared event once and fades the figure out on the fade's
// timing: transparent by 0.58 s, hidden at 0.6 s, and it stays hidden.
TEST_F(LevelEndTest, TheClearHookFadesTheFigureOut) {
    WimbLazyTexture::Register();
    mPuzzle->RECYCLE = engine::SceneObject::Create("RECYCLE", mOwner);
    auto* texture = engine::SceneObject::Create("tex", mPuzzle->RECYCLE.Get())->AddComponent<WimbLazyTexture>();
    Put(2, 0, 1, BubbleType::Normal);
    StartClear(0);
    // Stops at the very frame of the cleared event, so that the fade times below are counted from
    // its start.
    for (int frame = 0; frame < 300 && CountEvents("ZANDOR_PUZZLE_CLEARED") == 0; ++frame) Frames(1);
    ASSERT_EQ(CountEvents("ZANDOR_PUZZLE_CLEARED"), 1);
    EXPECT_TRUE(mPuzzle->RECYCLE->activeSelf());
    Seconds(0.3f);
    EXPECT_GT(texture->alpha(), 0.05f);
    EXPECT_LT(texture->alpha(), 0.95f);
    // Now 0.58 s into the fade: transparent, but the object is still active until 0.6 s.
    Seconds(0.28f);
    EXPECT_LT(texture->alpha(), 0.02f);
    EXPECT_TRUE(mPuzzle->RECYCLE->activeSelf());
    Seconds(0.03f);
    EXPECT_FALSE(mPuzzle->RECYCLE->activeSelf());
    Seconds(1);
    EXPECT_FALSE(mPuzzle->RECYCLE->activeSelf());
    // The opacity is restored once the figure is hidden, so it would be fully visible when next
    // activated.
    EXPECT_FLOAT_EQ(texture->alpha(), 1);
    EXPECT_EQ(CountEvents("ZANDOR_PUZZLE_CLEARED"), 1);
}

TEST_F(LevelEndTest, TheFigureFadesOutHidesAndComesBackOpaque) {
    WimbLazyTexture::Register();
    mPuzzle->RECYCLE = engine::SceneObject::Create("RECYCLE", mOwner);
    auto* texture = engine::SceneObject::Create("tex", mPuzzle->RECYCLE.Get())->AddComponent<WimbLazyTexture>();
    // Runs the fade alone, without a level end before it, so the clock starts with the routine:
    // 0.59 s is just before the hiding and 0.61 s just after.
    mPuzzle->StartRoutine(mPuzzle->CoAnimationMirelFadeOut(), "fade");
    Seconds(0.59f);
    EXPECT_NEAR(texture->alpha(), 0, 1e-4f);
    EXPECT_TRUE(mPuzzle->RECYCLE->activeSelf());
    Seconds(0.02f);
    EXPECT_FALSE(mPuzzle->RECYCLE->activeSelf());
    Seconds(0.2f);
    EXPECT_FLOAT_EQ(texture->alpha(), 1);
}

}  // namespace
}  // namespace puzzle_test
