/*
 * Holds one finger by id, turning down further begins until an end frees it.
 */
#include "ui/tools/TouchControl.h"

bool TouchControl::OnTouchBegin(int fingerId, engine::Vector2 pos) {
    if (!mTouchBoard.Contains(pos) || mTouchIndex != -1) return false;
    mTouchIndex = fingerId;
    mLastPos = pos;
    return true;
}

void TouchControl::OnTouchMove(int /*fingerId*/, engine::Vector2 /*pos*/) {}

void TouchControl::OnTouchEnd(int fingerId, engine::Vector2 /*pos*/) {
    if (fingerId == mTouchIndex) {
        if (mTouchIndex2 != -1) {
            // With finger 3 held and 5 in the second slot, the end of 3 leaves 5 held.
            mTouchIndex = mTouchIndex2;
            mLastPos = mLastPos2;
        } else {
            mTouchIndex = -1;
        }
    }
    mTouchIndex2 = -1;
}
