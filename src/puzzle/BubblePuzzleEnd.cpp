// The level end: the clear test, the clear start, the bonus show that drops the board and
// flies the unused moves out as score, its skip, the fail, the continue, and the figure's
// fade-out after the clear.
#include <memory>

#include "foundation/shell/GameGlobal.h"
#include "assets/AudioSourceMgr.h"
#include "assets/RoutineToolX.h"
#include "assets/TemplatePoolExtensions.h"
#include "board/BubbleSound.h"
#include "board/BubbleType.h"
#include "board/BubblesFooter.h"
#include "board/ScopedList.h"
#include "board/TaskReport.h"
#include "engine/Random.h"
#include "engine/Tweens.h"
#include "puzzle/PuzzlePopups.h"
#include "foundation/log/FWDebugUtil.h"
#include "puzzle/BubblePuzzle.h"
#include "puzzle/PuzzleHelpers.h"
#include "ui/tools/TweenExtension.h"
#include "ui/widgets/WimbLazyTexture.h"

namespace {

// Seconds handed to the clear pump's SetWaitTime when a level with gate keepers is cleared; the
// other levels reset the pump instead.
constexpr float kGateKeeperClearWait = 0.32f;
// Points Skip gives for a clear flight it cuts short and for a move not yet flown. With 2 bubbles
// in flight and 3 moves left that is 5 * 500 = 2500.
constexpr std::int32_t kSkipScore = 500;

using puzzle::Recycle;

// Tweens are ended under both keys, the bubble's id string and its scene object, so that neither
// kind goes on moving a widget that is about to be recycled.
void KillTweens(BubbleWidget* bubble) {
    engine::Tweens::Kill(engine::TweenId(bubble->SceneObjectUniqueIDStr));
    engine::Tweens::KillTarget(&bubble->sceneObject());
}

}  // namespace

// ---- Clear test ---------------------------------------------------------------------------

bool BubblePuzzle::IsClear(bool isPump) {
    CrossBoard* board = Board();
    if (!board) return false;
    // Gate keepers decide alone when the level has a rubberDuckCount above 0, whatever coloured
    // bubbles remain. Without them the colour count must reach 0, and a spinner level stays
    // uncleared by this test.
    const bool gateKeeperLevel = mCurrentLevel.rubberDuckCount > 0;
    bool cleared = false;
    if (gateKeeperLevel)
        cleared = !board->IsRemainGateKeeper();
    else if (!mCurrentLevel.isSpinner)
        cleared = board->GetRemainColorBubbleCount() == 0;
    // With isPump false this is a plain query. With true it also reports the boss kills and arms
    // the clear pump, so a second call with true would report the same kills again.
    if (cleared && isPump) {
        ForEachToTaskBossKill();
        if (gateKeeperLevel)
            mClearPump->SetWaitTime(true, kGateKeeperClearWait);
        else
            mClearPump->ResetPump();
    }
    return cleared;
}

void BubblePuzzle::ForEachToTaskBossKill() {
    for (std::int32_t type : mBossIDList) TaskReport::AddTaskBossKill(type);
}

// ---- Clear start --------------------------------------------------------------------------

void BubblePuzzle::ExecuteBonusTime() {
    DirectionActive(false);
    GuideAreaActive(false);
    // Keeps the number of unused moves, because the show counts remainCount down to 0.
    mClearRemainCount = remainCount;
    // Must be set before the listener is called: its callback starts the show only while this flag
    // stands, and Skip and EndGame do nothing without it.
    mIsClearShow = true;
    if (OnPuzzleClearStart) {
        OnPuzzleClearStart([this] {
            // A Skip during the clear start has already ended the show.
            if (mIsClearShow) StartRoutine(CoClearAnimation(), "CoClearAnimation");
        });
    }
}

engine::Routine BubblePuzzle::CoClearStart(std::function<void()> next) {
    PlaySound(608);
    if (IClearPopup* clear = PuzzlePopups::Clear(kEffectBoard.Get())) {
        // At the screen's rest place, also while the board is scrolled.
        CrossBoard* board = Board();
        engine::SceneObject* top = board ? board->TopSticker.Get() : nullptr;
        engine::Transform& t = clear->PopupTransform();
        if (board && top) t.SetLocalPosition(board->mDrawOrigOffset - top->transform().localPosition());
        t.SetLocalScale({1, 1, 1});
        clear->PlayHappyPop();
        co_await engine::WaitForSeconds{1.0f};
    }
    if (engine::SceneObject* ribbon = kRibbonControl.Get()) ribbon->SetActive(true);
    co_await engine::WaitForSeconds{0.42f};
    if (next) next();
}

// ---- The bonus show -----------------------------------------------------------------------

std::int32_t BubblePuzzle::ClearFlightSound(std::int32_t moves) {
    // CountSound can answer 0 for no sound; the flight then falls back to 601, so the first bubble
    // is not launched silently.
    const std::int32_t sound = CountSound(moves);
    return sound != 0 ? sound : 601;
}

// Hands out the loaded shooter first, then the next shooter, then freshly made bubbles. The slot
// is emptied on the way, so a shooter is not handed out twice: 5 moves with both slots filled use
// 2 shooters and 3 new bubbles. Null means that a new bubble could not be made.
BubbleWidget* BubblePuzzle::TakeClearBubble() {
    CrossBoard* board = Board();
    engine::SceneObject* layer = board ? board->drawBoard.Get() : nullptr;
    for (WidgetRef* slot : {&mShooter, &mNextShooter}) {
        BubbleWidget* shooter = slot->Get();
        *slot = nullptr;
        if (!shooter) continue;
        if (layer) shooter->sceneObject().SetParent(layer, true);
        shooter->ParentHasChanged();
        return shooter;
    }
    BubbleWidget* bubble = BubbleWidget::Create(kEffectBoard.Get());
    if (!bubble) return nullptr;
    const std::vector<std::int32_t>& palette = mCurrentLevel.boardCondition.color;
    // The result indexes the palette directly, so Range must leave out its upper bound: 3 colours
    // ask for Range(0, 3) and need 0 to 2. An empty palette gives colour 0.
    const std::int32_t color =
        palette.empty() ? 0 : palette[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(palette.size())))];
    bubble->sceneObject().SetName("bubble");
    bubble->SetData(std::make_shared<BubbleData::Bubble>(0, 0, color, BubbleType::Normal), 0, 0);
    const float scale = GetIsNextScale();
    bubble->transform().SetLocalScale(engine::Vector3{scale, scale, scale});
    if (engine::SceneObject* next = kNextPosition.Get()) bubble->transform().SetPosition(next->transform().position());
    return bubble;
}

engine::Routine BubblePuzzle::CoClearAnimation() {
    // Entries left from an earlier show could otherwise be paid and recycled by Skip as if they
    // were flights of this one.
    mClearRoutines.clear();
    CrossBoard* board = Board();
    WidgetList bubbles;
    if (board) {
        ScopedList<BubbleWidget*> list;
        board->GetAllDropBubbles(*list);
        for (std::int32_t i = 0; i < list->Count(); ++i) {
            BubbleWidget* b = list->Item(i);
            if (!b) continue;
            bubbles.emplace_back(b);
            // The fall leaves the bubble's own cell to us: no cell may name a bubble that
            // has gone back to its pool.
            board->Destroy(b->mBubbleInfo->x, b->mBubbleInfo->y, true);
        }
    }
    // Counted before the list is moved into the fall, since the sound and the pause below still
    // need the number.
    const auto count = static_cast<std::int32_t>(bubbles.size());
    // The reported time lives in this routine's frame, which outlives the fall it waits on;
    // the fall is made first, so no temporary of the await expression holds it.
    float dropTime = 0;
    engine::Routine fall = CoDropBubble(std::move(bubbles), [&dropTime](float t) { dropTime = t; });
    co_await std::move(fall);
    co_await engine::WaitForSeconds{dropTime};
    if (const std::int32_t sound = CountSound(count)) PlaySound(sound);
    co_await engine::WaitForSeconds{count >= 1 ? 0.37f : 0.12f};
    // Without moves no flight will start, and so no completion would end the show; it is ended
    // here.
    if (remainCount == 0) {
        EndGame();
        co_return;
    }
    // Chosen once from the full number of moves and given to the first flight; the loop sets it to
    // 0 afterwards.
    std::int32_t sound = ClearFlightSound(remainCount);
    std::int32_t index = 0;
    while (remainCount > 0) {
        if (BubbleWidget* bubble = TakeClearBubble()) {
            bubble->sceneObject().SetName("clearbubble");
            mClearBubbles.emplace_back(bubble);
            // The count goes down at the end of the pass, so the listener is told the coming
            // value: with 3 moves it hears 2, 1, 0.
            if (OnClearRemainCount) OnClearRemainCount(remainCount - 1);
            BubbleWidget::Completion done;
            // The last flight carries the completion that ends the game. The test sees the count
            // before it is lowered, so 1 means the last move.
            if (remainCount == 1)
                done = [this](BubbleWidget* b, std::int32_t s) { CoClearAnimationCompleteFunc(b, s); };
            else
                done = [this](BubbleWidget* b, std::int32_t s) { CoClearAnimation2CompleteFunc(b, s); };
            StartRoutine(CoClearRoutine(bubble->CoClearAnimation(sound, index, std::move(done)), bubble),
                         "CoClearRoutine");
        } else if (remainCount == 1) {
            // No bubble could be made for the last move: the show still ends.
            EndGame();
        }
        sound = 0;
        ++index;
        --remainCount;
        co_await engine::WaitForSeconds{0.12f};
    }
    co_await engine::WaitForEndOfFrame{};
}

// Hands mClearRoutines to the wrapper; Skip walks that list of handles and bubbles to stop the
// flights.
engine::Routine BubblePuzzle::CoClearRoutine(engine::Routine routine, WidgetRef bubble) {
    return CoListedRoutine(std::move(routine), std::move(bubble), mClearRoutines);
}

void BubblePuzzle::CoClearAnimation2CompleteFunc(BubbleWidget* bubble, std::int32_t score) {
    // Points count only in the FINAL state, but the bubble is recycled in either case.
    if (mIsGameState == GAME_STATE::FINAL) {
        mComboScore.score += score;
        RefreshScore();
    }
    Recycle(bubble);
}

void BubblePuzzle::CoClearAnimationCompleteFunc(BubbleWidget* bubble, std::int32_t score) {
    // The last score must be added first, because EndGame hands mComboScore to the listener.
    CoClearAnimation2CompleteFunc(bubble, score);
    EndGame();
}

void BubblePuzzle::EndGame() {
    // The flag lets the end through once, whether the last flight or Skip gets here first.
    if (!mIsClearShow) return;
    mIsClearShow = false;
    if (OnPuzzleClear) OnPuzzleClear(mComboScore);
}

void BubblePuzzle::Skip() {
    if (!mIsClearShow) return;
    // The name must match the one given to StartRoutine in ExecuteBonusTime. Stopping the show
    // first keeps it from launching more bubbles while the rest is settled.
    StopRoutine("CoClearAnimation");
    std::int32_t dropSum = 0;
    for (const auto& [handle, ref] : mDropRoutines) {
        BubbleWidget* bubble = ref.Get();
        if (!bubble) continue;
        StopRoutine(handle);
        // The drop score is read before Recycle, while the bubble is still ours. A dead reference
        // was passed over above and adds nothing.
        dropSum += bubble->GetDropScore();
        KillTweens(bubble);
        Recycle(bubble);
    }
    mDropRoutines.clear();
    std::int32_t clearSum = 0;
    for (const auto& [handle, ref] : mClearRoutines) {
        BubbleWidget* bubble = ref.Get();
        if (!bubble) continue;
        KillTweens(bubble);
        StopRoutine(handle);
        Recycle(bubble);
        clearSum += kSkipScore;
    }
    mClearRoutines.clear();
    mComboScore.score += dropSum;
    mComboScore.score += clearSum;
    // Moves already flying were taken off remainCount, so they are not paid twice. A drop sum of
    // 120, 2 flights and 3 moves add 120 + 1000 + 1500 = 2620. The count may be zeroed only after
    // this.
    mComboScore.score += remainCount * kSkipScore;
    RefreshScore();
    remainCount = 0;
    if (OnClearRemainCount) OnClearRemainCount(0);
    EndGame();
}

// ---- Fail -----------------------------------------------------------------------------------

void BubblePuzzle::ExecuteFail() {
    DirectionActive(false);
    GuideAreaActive(false);
    // The direction and the guide area are switched off even with moves left, but the game is over
    // only at 0.
    if (remainCount > 0) return;
    FWDebugUtil::Log("Game Over !!!");
    if (AudioSourceMgr* audio = AudioSourceMgr::mInstance.Get()) audio->StopMusic(GameGlobal::BGMHandle);
    PlaySound(702);
    mIsGameState = GAME_STATE::OVER;
    RoutineToolX::X_StartBoostRoutine(this, "CoExecuteFail", CoExecuteFail());
}

engine::Routine BubblePuzzle::CoExecuteFail() {
    co_await engine::WaitForEndOfFrame{};
    if (OnPuzzleFail) OnPuzzleFail();
}

// ---- Continue -------------------------------------------------------------------------------

void BubblePuzzle::ContinueGame(std::int32_t moves, std::int32_t rockets) {
    mIsRotaryWheelPump = false;
    mCurrentPump = mIdlePump.get();
    mIsGameState = GAME_STATE::PLAY;
    RestartTurnLoops();
    AddMove(moves);
    // Started after AddMove on purpose: the routine sets the shooter state to Wait, and AddMove
    // ignores its moves in any state but Stay.
    if (rockets > 0) RoutineToolX::X_StartBoostRoutine(this, "CoContinueAddItem", CoContinueAddItem(rockets));
}

void BubblePuzzle::AddMove(std::int32_t count) {
    if (mShooterState != ShooterState::Stay) return;
    const std::int32_t before = remainCount;
    remainCount = before + count;
    if (OnRemainCount) OnRemainCount(remainCount);
    if (OnMoveLeft) OnMoveLeft(remainCount);
    // Bubbles are made only for slots the old count left empty. Going from 0 to 5 makes both, from
    // 0 to 1 the shooter, from 1 to 6 the next shooter, and from 3 to 8 neither.
    if ((before == 0 && remainCount > 0) || (before <= 1 && remainCount > 1)) {
        std::vector<std::int32_t> colors;
        if (CrossBoard* board = Board()) {
            ScopedList<std::int32_t> remain;
            // The new bubbles get the colours still found on the board; without a board the list
            // stays empty.
            board->GetRemainColor(*remain, mCalculateColorLineCount);
            colors = remain->ToVector();
        }
        if (before == 0 && remainCount > 0) CreateShooter(true, colors, true);
        if (before <= 1 && remainCount > 1) CreateNextShooter(true, colors, false);
    }
    if (BubbleWidget* shooter = mShooter.Get(); shooter && remainCount >= 1) shooter->sceneObject().SetActive(true);
    if (BubbleWidget* next = mNextShooter.Get(); next && remainCount > 1) next->sceneObject().SetActive(true);
    mShooterState = ShooterState::Stay;
}

engine::Routine BubblePuzzle::CoContinueAddItem(std::int32_t count) {
    // Wait is held until the last rocket is in, so AddMove has no effect meanwhile.
    mShooterState = ShooterState::Wait;
    std::vector<BubbleData::Bubble> rockets;
    if (count >= 1) rockets.emplace_back(0, 0, 0, BubbleType::Rocket);
    // At most two rockets are given: a count of 5 still adds 2.
    if (count >= 2) rockets.emplace_back(0, 0, 0, BubbleType::Rocket);
    co_await engine::WaitForNextFrame{};
    for (const BubbleData::Bubble& rocket : rockets) {
        // The next rocket is pushed only after the ball change set off by this one has ended.
        PushShooter(rocket);
        while (mBallChangeState == BallChangeState::Change) co_await engine::WaitForNextFrame{};
    }
    mShooterState = ShooterState::Stay;
}

// ---- The figure's fade-out ----------------------------------------------------------------

void BubblePuzzle::FadeOut(engine::UiWidget* widget, float duration) {
    if (widget) TweenExtension::DOFade(widget, 0, duration);
}

engine::Routine BubblePuzzle::CoAnimationMirelFadeOut() {
    engine::SceneObject* figure = RECYCLE.Get();
    // Held as a Ref because the texture may be gone by the time the waits below are over.
    engine::Ref<WimbLazyTexture> texture(figure ? figure->GetComponentInChildren<WimbLazyTexture>(true) : nullptr);
    FadeOut(texture.Get(), 0.58f);
    // Slightly longer than the 0.58 second fade, so the figure is not hidden before it is
    // transparent.
    co_await engine::WaitForSeconds{0.6f};
    if (engine::SceneObject* f = RECYCLE.Get()) f->SetActive(false);
    co_await engine::WaitForSeconds{0.2f};
    // Full alpha comes back only once the figure is inactive, so it does not flash up and is
    // visible at its next use.
    if (WimbLazyTexture* t = texture.Get()) t->SetAlpha(1);
}
