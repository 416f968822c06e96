/*
 * Hands a widget's press, drag and wheel events to one scroll view, which Start picks and Ready
 * gives out while this component is enabled and active. Until Start has run, mScroll is empty and
 * the events are dropped.
 */
#include "ui/scroll/M3UIDragScrollView.h"

#include "engine/FieldTable.h"

void M3UIDragScrollView::Register() { engine::FieldTable::RegisterComponent<M3UIDragScrollView>(kTypeName); }

void M3UIDragScrollView::RegisterFields(engine::FieldTable& table) {
    table.Add("draggablePanel", &M3UIDragScrollView::draggablePanel);
}

// draggablePanel is read here alone; assigning it later does not redirect the events, since Ready
// looks at mScroll.
void M3UIDragScrollView::Start() {
    if (draggablePanel) {
        mScroll = draggablePanel;
        return;
    }
    mScroll = engine::Ref<M3UIScrollView>(GetComponentInParent<M3UIScrollView>(true));
    draggablePanel = mScroll;
}

M3UIScrollView* M3UIDragScrollView::Ready() const { return isActiveAndEnabled() ? mScroll.Get() : nullptr; }

void M3UIDragScrollView::OnUiPress(bool pressed) {
    if (M3UIScrollView* view = Ready()) view->Press(pressed);
}

void M3UIDragScrollView::OnUiDrag(engine::Vector2) {
    if (M3UIScrollView* view = Ready()) view->Drag();
}

void M3UIDragScrollView::OnUiScroll(float delta) {
    if (M3UIScrollView* view = Ready()) view->Scroll(delta);
}
