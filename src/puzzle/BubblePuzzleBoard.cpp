/*
 * Slides the bubble board to its resting height, sets the panel's clipping to suit the board's
 * size, and fades the title panels. BoardPosition stops a slide it still holds and starts a new
 * one, so two slides never compete. The routine picks a target from the board's row counts, moves
 * the top sticker, waits for the tween, then restores the time scale and runs the callbacks. At a
 * level start it also waits for PLAY before it opens the shooter and initialises the bosses. The
 * title fade reads the sticker position that the slide has set.
 */
#include <algorithm>
#include <cmath>

#include "board/BoardStickerParts.h"
#include "board/BubblesFooter.h"
#include "board/Coordinate.h"
#include "engine/Tweens.h"
#include "engine/Time.h"
#include "engine/UiPanel.h"
#include "puzzle/BubblePuzzle.h"
#include "ui/tools/TweenExtension.h"

float BubblePuzzle::SlideTargetY(float m) {
    const auto ceiling = static_cast<std::int64_t>(std::ceil(m));
    return static_cast<float>(ceiling & ~static_cast<std::int64_t>(1));
}

// A slide longer than one second is waited for 0.38 s less than it lasts, so what follows overlaps
// its tail: 1.5 gives 1.12. The floor of 0.05 covers a board that hardly moves.
float BubblePuzzle::SlideWait(float d) { return std::max(d > 1 ? d - 0.38f : d, 0.05f); }

void BubblePuzzle::BoardPosition(bool isStart, TimeCallback callback) {
    if (mBoardRoutine) StopRoutine(mBoardRoutine);
    mBoardRoutine = StartRoutine(CoBoardPosition(isStart, std::move(callback)), "CoBoardPosition");
}

engine::Routine BubblePuzzle::CoBoardPosition(bool isStart, TimeCallback callback) {
    mIsTryBoardPosition = false;
    if (isStart) mShooterState = ShooterState::None;
    CrossBoard* board = grid.Get();
    if (board) {
        engine::SceneObject& object = board->sceneObject();
        engine::Tweens::KillTarget(&object, false);
        const float a2 = -0.5f * BubblesFooter::PixelSizeF;
        const float s = Coordinate::SizeY();
        const std::int32_t b = board->GetBoardAreaY();
        const std::int32_t g = board->GetGridAreaY();
        const std::int32_t h = board->GetHighY();
        float m = 0;
        engine::SceneObject* top = board->TopSticker.Get();
        // With more rows than the board area holds, the target grows by one row height per row of
        // h; otherwise the board rests at maxY.
        if (b < h) {
            if (top) top->transform().SetLocalPosition(board->mDrawParentOrigPosition);
            SetBoardPanelClipping(kClipSoft);
            m = a2 + static_cast<float>(board->mDrawFirstY) + s * static_cast<float>(h);
        } else {
            if (top) top->transform().SetLocalPosition(board->mDrawOrigOffset);
            SetBoardPanelClipping(kClipConstrain);
            m = static_cast<float>(maxY) + a2;
        }
        const engine::Vector3 target{0, SlideTargetY(m), 0};
        if (isStart) object.transform().SetLocalPosition({0, -s * static_cast<float>(g), 0});
        // The speed is fixed at 15 row heights per second, so 30 rows of travel take 2 s.
        const float d = (target - object.transform().localPosition()).Magnitude() / (15 * s);
        if (engine::Tween* tween = engine::Tweens::LocalMove(object.transform(), target, d))
            tween->SetEase(engine::Ease::OutSine);
        co_await engine::WaitForSeconds{SlideWait(d)};
    }
    engine::Time::SetTimeScale(1);
    // (The flow effects of water-bomb and colour-copy bubbles restart here once they exist.)
    if (isStart && OnPuzzleReady) OnPuzzleReady();
    mIsStart = false;
    if (callback) callback(0);
    if (OnItemReset) OnItemReset();
    if (!isStart) co_return;
    while (mIsGameState != GAME_STATE::PLAY) co_await engine::WaitForNextFrame{};
    mShooterState = ShooterState::Stay;
    BossAIBubble_CheckRound(true);
}

void BubblePuzzle::SetBoardPanelClipping(std::int32_t value) {
    CrossBoard* board = grid.Get();
    auto* scroll = board ? dynamic_cast<IBoardScrollObjects*>(board->mScroll.Get()) : nullptr;
    IBoardScrollView* view = scroll ? scroll->GetScrollView() : nullptr;
    engine::UiPanel* panel = view ? view->GetPanel() : nullptr;
    // A value is recorded only once a panel was found, so a call made without one does not block a
    // later call with the same value.
    if (!panel || mBoardClipping == value) return;
    mBoardClipping = value;
    // Soft clipping clips at the panel's edges; constraining keeps the content inside
    // without clipping it.
    panel->SetClipping(value == kClipSoft ? engine::UiClipping::Clip : engine::UiClipping::None);
}

void BubblePuzzle::AnimateTitleBoardFade(bool isFadeIn) {
    engine::UiPanel* panels[3] = {};
    const SceneRef* owners[3] = {&kComboControl, &kGoldBoard, &kGainStarBoard};
    for (int i = 0; i < 3; ++i)
        if (engine::SceneObject* object = owners[i]->Get()) panels[i] = object->GetComponent<engine::UiPanel>();
    CrossBoard* board = grid.Get();
    engine::SceneObject* top = board ? board->TopSticker.Get() : nullptr;
    const engine::Vector3 o =
        board && top ? board->mDrawOrigOffset - top->transform().localPosition() : engine::Vector3{0, 0, 0};
    const float squared = o.x * o.x + o.y * o.y + o.z * o.z;
    for (engine::UiPanel* panel : panels) {
        if (!panel) continue;
        // The limit is on the squared offset, so 0.01 means within 0.1 units of the sticker's
        // original place. Without a board or sticker the offset is zero and the panels turn
        // opaque.
        if (squared < 0.01f || mIsGameState != GAME_STATE::PLAY)
            panel->SetAlpha(1);
        else if (isFadeIn)
            TweenExtension::DOFade(panel, 1, 0.8f);
        else
            TweenExtension::DOFade(panel, 0.12f, 0.3f);
    }
}
