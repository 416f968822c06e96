// The touch dispatcher: every frame it turns the engine's touches, or mouse buttons 0 to 2
// while no finger is on the screen, into begin, move and end calls on the registered
// listeners, finger by finger.
//
// Each new finger is offered to every listener in registration order; every listener that
// takes it gets its moves and its end (claims are not exclusive). A finger that rests on
// the screen, or a held mouse button, gives a move every frame.
//
// All state is class-wide. Main thread only; listeners may register and unregister from
// inside a dispatch call.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "ui/tools/ITouchEvent.h"

class TouchInputProvider : public engine::Component {
public:
    // One listener's share in one finger. It stays in the finger's list after the end,
    // inactive, and serves again at the next begin on that finger id.
    struct TouchItem {
        bool bDel = false;    // removed because its listener was unregistered
        bool bStart = false;  // took the finger's current touch and has not had its end yet
        ITouchEvent* ev = nullptr;
    };
    // Shared, so that a walk can still see a record's bDel after the record was removed.
    using TouchItemList = std::vector<std::shared_ptr<TouchItem>>;

    // Per finger id, its records; an entry is made the first time a finger id begins and
    // is never removed.
    static inline std::map<int, TouchItemList> mTouchItems;
    // The registered listeners, in registration order, each at most once.
    static inline std::vector<ITouchEvent*> mTouchEvents;
    // The one dispatcher, or none before Init.
    static inline engine::Ref<TouchInputProvider> instance;

    // Makes the object "TouchInputProvider" with the dispatcher, under the root component's
    // object when there is one, else at the top of the scene; nothing when the dispatcher
    // exists.
    static void Init();

    // Appends the listener unless it is registered; null is logged and ignored.
    static void RegisterTouch(ITouchEvent* e);
    // Removes the listener and marks and removes its records of every finger; nothing for
    // null. The listener gets no end for the touches it held.
    static void UnregisterTouch(ITouchEvent* e);
    // The first record of `e` in `list`, or null.
    static TouchItem* GetTouchItem(const TouchItemList& list, const ITouchEvent* e);

    // The dispatch steps. Begin offers the finger to every listener, re-reading the count
    // before each step, so a listener registered during the walk is offered too. Move and
    // end go to the records that hold the finger; a finger without records is ignored.
    static void OnTouchBegin(int fingerId, engine::Vector2 pos);
    static void OnTouchMove(int fingerId, engine::Vector2 pos);
    static void OnTouchEnd(int fingerId, engine::Vector2 pos);

    // The input readers: the engine's touches in index order (Began: begin; Ended or
    // Canceled: end; otherwise move), and mouse buttons 0 to 2 as fingers 0 to 2.
    static void TouchProcess();
    static void MouseProcess();

    // Drops every listener, record and the dispatcher handle (for tests).
    static void Reset();

protected:
    // With listeners registered: the touch reader, or the mouse reader when there are no
    // touches. An exception goes to the engine's exception log and ends this frame's
    // dispatch.
    void Update() override;
};
