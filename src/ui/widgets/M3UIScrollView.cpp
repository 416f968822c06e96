/*
 * Keeps a record of the calls made on the view, for the header's getters to read back; no
 * scrolling is done here.
 */
#include "ui/widgets/M3UIScrollView.h"

#include "engine/FieldTable.h"
#include "engine/SceneObject.h"

void M3UIScrollView::Register() { engine::FieldTable::RegisterComponent<M3UIScrollView>(kTypeName); }

void M3UIScrollView::RegisterFields(engine::FieldTable& table) { table.Add("panel", &M3UIScrollView::panel); }

void M3UIScrollView::SaveBasePosition() {
    // Without a panel the earlier position stays, yet the call is still counted.
    if (engine::UiPanel* p = panel.Get()) mBasePosition = p->transform().localPosition();
    ++mSaveCount;
}

bool M3UIScrollView::RestrictWithinBounds(bool instant) {
    ++mRestrictCount;
    mLastInstant = instant;
    return false;
}
