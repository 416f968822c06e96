/*
 * Reads touches or mouse buttons in Update and passes them to the listeners as begin, move and end
 * calls. A begin creates or reuses a TouchItem for a listener that takes the finger; moves and the
 * end then go through WalkStarted, which calls only records with bStart set. mTouchEvents and
 * mTouchItems hold raw listener pointers, so UnregisterTouch has to clear both, and the
 * ITouchEvent destructor calls it. Listeners may unregister in the middle of a walk, which is why
 * records are shared and lists are walked by index.
 */
#include "ui/tools/TouchInputProvider.h"

#include <algorithm>
#include <exception>
#include <string>

#include "app/GameApp.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "foundation/log/FWDebugUtil.h"

// The derived part is already gone here, which works because UnregisterTouch only compares the
// pointer and makes no call through it.
ITouchEvent::~ITouchEvent() { TouchInputProvider::UnregisterTouch(this); }

namespace {

bool IsRegistered(const ITouchEvent* e) {
    const auto& events = TouchInputProvider::mTouchEvents;
    return std::find(events.begin(), events.end(), e) != events.end();
}

// The move and end walk: each started record of the finger, by index. A record whose
// listener was unregistered during its call is gone, and the next one now stands at the
// same index.
template <class Call>
void WalkStarted(int fingerId, Call&& call) {
    auto it = TouchInputProvider::mTouchItems.find(fingerId);
    if (it == TouchInputProvider::mTouchItems.end()) return;
    // This reference stays valid when a listener unregisters or a new finger id is added:
    // unregistering erases inside the lists but leaves the map entries, and inserting into a
    // std::map moves none.
    const TouchInputProvider::TouchItemList& list = it->second;
    for (std::size_t i = 0; i < list.size();) {
        std::shared_ptr<TouchInputProvider::TouchItem> item = list[i];
        if (item->bStart) call(*item);
        if (!item->bDel) ++i;
    }
}

}  // namespace

void TouchInputProvider::Init() {
    if (instance) return;
    engine::SceneObject* object = engine::SceneObject::Create("TouchInputProvider", GameApp::GetSceneObject());
    instance = object->AddComponent<TouchInputProvider>();
}

void TouchInputProvider::RegisterTouch(ITouchEvent* e) {
    if (!e) {
        FWDebugUtil::LogError("[TouchInputProvider] RegisterTouch, no listener given");
        return;
    }
    if (!IsRegistered(e)) mTouchEvents.push_back(e);
}

void TouchInputProvider::UnregisterTouch(ITouchEvent* e) {
    if (!e) return;
    std::erase(mTouchEvents, e);
    for (auto& [fingerId, list] : mTouchItems) {
        std::erase_if(list, [e](const std::shared_ptr<TouchItem>& item) {
            if (item->ev != e) return false;
            item->bDel = true;
            return true;
        });
    }
}

TouchInputProvider::TouchItem* TouchInputProvider::GetTouchItem(const TouchItemList& list, const ITouchEvent* e) {
    for (const auto& item : list)
        if (item->ev == e) return item.get();
    return nullptr;
}

void TouchInputProvider::OnTouchBegin(int fingerId, engine::Vector2 pos) {
    // Creates the entry even when no listener takes the finger; MouseProcess tests for it before
    // sending moves and ends.
    TouchItemList& list = mTouchItems[fingerId];
    // By index, since a listener that registers from its begin can make the vector reallocate.
    for (std::size_t i = 0; i < mTouchEvents.size(); ++i) {
        ITouchEvent* e = mTouchEvents[i];
        if (!e->OnTouchBegin(fingerId, pos)) continue;
        // A listener that left (or was destroyed) during its own begin takes nothing, so
        // it is never called again.
        if (!IsRegistered(e)) continue;
        // Reusing the record keeps one per listener and finger id, so repeated taps don't grow the
        // list.
        TouchItem* item = GetTouchItem(list, e);
        if (!item) {
            list.push_back(std::make_shared<TouchItem>());
            item = list.back().get();
            item->ev = e;
        }
        item->bStart = true;
    }
}

void TouchInputProvider::OnTouchMove(int fingerId, engine::Vector2 pos) {
    WalkStarted(fingerId, [&](TouchItem& item) { item.ev->OnTouchMove(fingerId, pos); });
}

void TouchInputProvider::OnTouchEnd(int fingerId, engine::Vector2 pos) {
    WalkStarted(fingerId, [&](TouchItem& item) {
        // Cleared before the call, so a listener that throws no longer holds the finger, and a
        // repeated end finds nothing to call.
        item.bStart = false;
        item.ev->OnTouchEnd(fingerId, pos);
    });
}

void TouchInputProvider::TouchProcess() {
    const int count = engine::Input::touchCount();
    for (int i = 0; i < count; ++i) {
        const engine::Touch touch = engine::Input::GetTouch(i);
        switch (touch.phase) {
            case engine::TouchPhase::Began: OnTouchBegin(touch.fingerId, touch.position); break;
            case engine::TouchPhase::Ended:
            case engine::TouchPhase::Canceled: OnTouchEnd(touch.fingerId, touch.position); break;
            default: OnTouchMove(touch.fingerId, touch.position); break;
        }
    }
}

void TouchInputProvider::MouseProcess() {
    for (int button = 0; button < 3; ++button) {
        const engine::Vector2 pos = engine::Input::mousePosition();
        if (engine::Input::GetMouseButtonDown(button)) {
            OnTouchBegin(button, pos);
        } else if (mTouchItems.contains(button)) {
            // The entry outlives the touch, so a released button gets an OnTouchEnd on each later
            // pass too; only the first reaches listeners, because it clears bStart.
            if (engine::Input::GetMouseButton(button))
                OnTouchMove(button, pos);
            else
                OnTouchEnd(button, pos);
        }
    }
}

void TouchInputProvider::Reset() {
    mTouchItems.clear();
    mTouchEvents.clear();
    instance = nullptr;
}

void TouchInputProvider::Update() {
    try {
        if (mTouchEvents.empty()) return;
        if (engine::Input::touchCount() <= 0)
            MouseProcess();
        else
            TouchProcess();
    } catch (const std::exception& e) {
        engine::Log::Write(engine::LogType::Exception,
                           std::string("[TouchInputProvider] dispatch failed: ") + FWDebugUtil::ExceptionText(e));
    }
}
