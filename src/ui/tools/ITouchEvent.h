// A listener of the touch dispatcher (TouchInputProvider): offered every new finger, and
// told the moves and the end of each finger it took.
//
// A listener unregisters itself when it is destroyed, so the dispatcher never calls one
// that is gone.
#pragma once

#include "engine/Math.h"

class ITouchEvent {
public:
    ITouchEvent() = default;
    ITouchEvent(const ITouchEvent&) = delete;
    ITouchEvent& operator=(const ITouchEvent&) = delete;
    virtual ~ITouchEvent();

    // A new finger at screen position `pos` (pixels); true takes it.
    virtual bool OnTouchBegin(int fingerId, engine::Vector2 pos) = 0;
    virtual void OnTouchMove(int fingerId, engine::Vector2 pos) = 0;
    virtual void OnTouchEnd(int fingerId, engine::Vector2 pos) = 0;
};
