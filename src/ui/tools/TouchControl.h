// A ready-made single-finger listener of the touch dispatcher: it takes a finger that
// begins inside its board while it holds none, and lets go at that finger's end. A second
// slot can be filled by a derived class; the held finger's end promotes it.
#pragma once

#include "engine/Math.h"
#include "ui/tools/ITouchEvent.h"

// A rectangle in screen pixels: x, y its lower left corner.
struct TouchRect {
    float x = 0, y = 0, width = 0, height = 0;

    // Left and bottom edges inside, right and top edges outside.
    bool Contains(engine::Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};

class TouchControl : public ITouchEvent {
public:
    TouchControl() = default;

    // Takes the finger when the board contains `pos` and no finger is held.
    bool OnTouchBegin(int fingerId, engine::Vector2 pos) override;
    // Nothing.
    void OnTouchMove(int fingerId, engine::Vector2 pos) override;
    // The held finger's end promotes the second slot (or holds none); every end then
    // empties the second slot.
    void OnTouchEnd(int fingerId, engine::Vector2 pos) override;

    engine::Vector2 mLastPos;  // the held finger's position at its begin
    int mTouchIndex = -1;      // the held finger id, -1 when none
    engine::Vector2 mLastPos2;
    int mTouchIndex2 = -1;
    TouchRect mTouchBoard;  // where touches are taken
};
