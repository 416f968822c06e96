#include "puzzle/GamePump.h"

#include "puzzle/BubblePuzzle.h"

BubblePuzzle* GamePump::PC() { return BubblePuzzle::main; }

GamePump* GamePump::GetNext() {
    BubblePuzzle* pc = PC();
    if (pc->IsClear(true)) return pc->mClearPump.get();
    if (pc->IsFailLevel()) return pc->mFailPump.get();
    return pc->mIdlePump.get();
}

GamePump* IdlePump::Next() { return this; }

GamePump* MatchPump::Next() { return this; }
void MatchPump::ResetPump() {}
void MatchPump::Init() {}
void MatchPump::Callback(float) { mIsFinished = true; }
void MatchPump::Callback2(float) { mIsFinished = true; }
void MatchPump::SetBossDeadTime(bool isBossDeadOver, float waitTime) {
    mIsBossDeadOver = isBossDeadOver;
    mBossDeadTime = waitTime;
}

GamePump* CloudPump::Next() { return this; }
void CloudPump::ResetPump() {}
void CloudPump::Callback(float) {}

GamePump* CreateBubblePump::Next() { return this; }

GamePump* EndPump::Next() { return this; }
void EndPump::ResetPump() {}
void EndPump::Callback(float) {}

GamePump* ClearStatePump::Next() { return this; }
void ClearStatePump::ResetPump() {}
void ClearStatePump::SetWaitTime(bool isWait, float waitTime) {
    mIsWaitOver = isWait;
    mWaitTime = waitTime;
}

GamePump* FailPump::Next() { return this; }
