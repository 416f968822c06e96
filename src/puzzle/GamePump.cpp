/*
 * Runs a turn as a chain of small state machines: match hands on to cloud, cloud to create, create
 * to end, and end to clear, fail or idle. Idle leads back to end when mIsTryBoardPosition is set.
 * Steps keep their progress in flags and timers between frames, so idle, match, cloud and create
 * reset the step they hand over to. Slower work is started once and reports through a callback,
 * whose flag or time a later Next reads.
 */
#include "puzzle/GamePump.h"

#include "engine/Time.h"
#include "puzzle/BubblePuzzle.h"

using GAME_STATE = IPuzzleContext::GAME_STATE;

// The Next methods use the result unchecked, so they may run only while a controller is set; the
// completions that need it test for null, as they can arrive later.
BubblePuzzle* GamePump::PC() { return BubblePuzzle::main; }

GamePump* GamePump::GetNext() {
    BubblePuzzle* pc = PC();
    // Clear is asked before fail, so a level that is cleared with its last move is not failed.
    if (pc->IsClear(true)) return pc->mClearPump.get();
    if (pc->IsFailLevel()) return pc->mFailPump.get();
    return pc->mIdlePump.get();
}

// ---- idle ------------------------------------------------------------------------------
GamePump* IdlePump::Next() {
    BubblePuzzle* pc = PC();
    // Any state but OVER passes here, FINAL included, so the board can still be positioned after
    // the level has been decided.
    if (pc->mIsGameState != GAME_STATE::OVER && pc->mIsTryBoardPosition) {
        pc->mEndPump->ResetPump();
        return pc->mEndPump.get();
    }
    // A level without moves would never end: once play runs, hand over to the fail step.
    if (pc->mInitCount < 1 && pc->mIsGameState == GAME_STATE::PLAY) return GetNext();
    return this;
}

// ---- match -----------------------------------------------------------------------------
GamePump* MatchPump::Next() {
    BubblePuzzle* pc = PC();
    if (!pc->IsAllBubbleStable()) return this;
    if (!mIsWait) {
        // Match gets a frame of its own; the drop waits for a later frame in which all bubbles are
        // stable again.
        mIsWait = true;
        mIsDropOver = false;
        mIsFinished = false;
        pc->Match();
        return this;
    }
    if (!mIsDropOver) {
        mIsDropOver = true;
        pc->SetPopCombo();
        pc->Drop(mDropBubbles, mWingBubbles, mItemPlusBubbles, [this](float time) { Callback(time); });
        // The completion may have run inside the call.
        if (mIsFinished) {
            pc->mCloudPump->ResetPump();
            return pc->mCloudPump.get();
        }
        return this;
    }
    // With false and 1.0 set, frames of 0.5 s wait twice and the third goes on; passing true skips
    // the wait.
    if (!mIsBossDeadOver && mBossDeadTime > 0) {
        mBossDeadTime -= engine::Time::deltaTime();
        return this;
    }
    mIsBossDeadOver = true;
    if (mIsFinished) {
        pc->mCloudPump->ResetPump();
        return pc->mCloudPump.get();
    }
    return this;
}

// Leaves mDropBubbles filled; only Init empties it as well.
void MatchPump::ResetPump() {
    mIsWait = false;
    mIsDropOver = false;
    mIsFinished = false;
    mIsBossDeadOver = false;
    mBossDeadTime = 0;
    mWingBubbles.clear();
    mItemPlusBubbles.clear();
}

void MatchPump::Init() {
    ResetPump();
    mDropBubbles.clear();
}

void MatchPump::Callback(float returnDropTime) {
    mIsFinished = true;
    if (returnDropTime > 0) {
        if (BubblePuzzle* pc = PC()) pc->SetDropCombo(returnDropTime);
    }
}
// Finishes the step without starting a drop combo, whatever the time.
void MatchPump::Callback2(float) { mIsFinished = true; }
void MatchPump::SetBossDeadTime(bool isBossDeadOver, float waitTime) {
    mIsBossDeadOver = isBossDeadOver;
    mBossDeadTime = waitTime;
}

// ---- cloud -----------------------------------------------------------------------------
GamePump* CloudPump::Next() {
    BubblePuzzle* pc = PC();
    if (!mIsWait) {
        mIsWait = true;
        pc->SetRemainCloudState();
        pc->CloudBubble([this](float time) { Callback(time); });
        return this;
    }
    // The callback's time is counted from the next frame on; if none was reported it is still 0
    // and the step hands over at once.
    if (mWaitTime > 0) {
        mWaitTime -= engine::Time::deltaTime();
        return this;
    }
    pc->mCreatePump->ResetPump();
    return pc->mCreatePump.get();
}
void CloudPump::ResetPump() {
    mIsWait = false;
    mWaitTime = 0;
}
void CloudPump::Callback(float returnPopTime) {
    if (returnPopTime > 0) mWaitTime = returnPopTime;
}

// ---- create ----------------------------------------------------------------------------
GamePump* CreateBubblePump::Next() {
    BubblePuzzle* pc = PC();
    // Both calls get a completion that does nothing, so this step takes one frame and never waits
    // for them.
    pc->CreateBubble(26, 0, &CreateBubblePump::NonFunction);
    pc->CreateBubble(27, 19, &CreateBubblePump::NonFunction);
    pc->BossAIBubble_CheckRound(false);
    pc->mEndPump->ResetPump();
    return pc->mEndPump.get();
}

// ---- end -------------------------------------------------------------------------------
GamePump* EndPump::Next() {
    BubblePuzzle* pc = PC();
    if (!mIsWait) {
        mIsWait = true;
        mIsFinished = false;
        // At the start the board is not positioned and the shooter state stays as it is; the step
        // still hands over a frame later.
        if (pc->mIsStart) {
            mIsFinished = true;
        } else {
            pc->ExcludeParkSetShooterState(ShooterState::None);
            pc->BoardPosition(false, [this](float time) { Callback(time); });
        }
        return this;
    }
    if (mIsFinished) return GetNext();
    return this;
}
void EndPump::ResetPump() {
    mIsWait = false;
    mIsFinished = false;
}
void EndPump::Callback(float) {
    mIsFinished = true;
    BubblePuzzle* pc = PC();
    if (!pc) return;
    pc->ExcludeParkSetShooterState(ShooterState::Stay);
    pc->ShowItemPopupTutorial();
}

// ---- clear -----------------------------------------------------------------------------
GamePump* ClearStatePump::Next() {
    BubblePuzzle* pc = PC();
    // Despite its name, mIsWaitOver set to true turns the wait on. Zero still counts as waiting,
    // so a time of 0 costs one frame.
    if (mIsWaitOver && mWaitTime >= 0) {
        mWaitTime -= engine::Time::deltaTime();
        return this;
    }
    if (pc->mIsGameState == GAME_STATE::OVER) return pc->mIdlePump.get();
    pc->mIsGameState = GAME_STATE::FINAL;
    pc->ExecuteBonusTime();
    return pc->mIdlePump.get();
}
void ClearStatePump::ResetPump() {
    mIsWaitOver = false;
    mWaitTime = 0;
}
void ClearStatePump::SetWaitTime(bool isWait, float waitTime) {
    mIsWaitOver = isWait;
    mWaitTime = waitTime;
}

// ---- fail ------------------------------------------------------------------------------
GamePump* FailPump::Next() {
    BubblePuzzle* pc = PC();
    // FINAL is set before ExecuteFail, so later frames stop here and the failure runs once, until
    // OVER releases the step to idle.
    if (pc->mIsGameState == GAME_STATE::FINAL) return this;
    if (pc->mIsGameState == GAME_STATE::OVER) return pc->mIdlePump.get();
    pc->mIsGameState = GAME_STATE::FINAL;
    pc->ExecuteFail();
    return this;
}
