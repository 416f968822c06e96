// The forwarder: on a widget with a box collider inside a scroll area, it passes the
// widget's press and release, drag and wheel events to its scroll view (`draggablePanel`,
// else the nearest M3UIScrollView on its object or above, found before its first frame and
// stored in `draggablePanel`). The drag's own delta is not passed: the view reads the
// event camera's current touch. Nothing is forwarded while it is disabled or inactive.
//
// Template field: "draggablePanel" (a reference to an M3UIScrollView).
#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/UiEventListener.h"
#include "ui/scroll/M3UIScrollView.h"

class M3UIDragScrollView : public engine::Component, public engine::UiEventListener {
public:
    static constexpr const char* kTypeName = "M3UIDragScrollView";

    engine::Ref<M3UIScrollView> draggablePanel;

    M3UIScrollView* scrollView() const { return mScroll.Get(); }

    void OnUiPress(bool pressed) override;
    void OnUiDrag(engine::Vector2 delta) override;
    void OnUiScroll(float delta) override;

    static void Register();
    static void RegisterFields(engine::FieldTable& table);

protected:
    void Start() override;

private:
    M3UIScrollView* Ready() const;
    engine::Ref<M3UIScrollView> mScroll;
};
