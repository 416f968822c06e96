/*
 * Gives the layout stickers and scroll parts one common registration call, which runs each type's
 * own Register in turn.
 */
#include "ui/scroll/UiScrollParts.h"

#include "ui/scroll/M3SVSettings.h"
#include "ui/scroll/M3UIDragScrollView.h"
#include "ui/scroll/M3UIGrid.h"
#include "ui/scroll/M3UIScrollEndless.h"
#include "ui/scroll/M3UIScrollObjects.h"
#include "ui/scroll/M3UIScrollView.h"
#include "ui/scroll/ScrollNote.h"
#include "ui/scroll/ScrollSurface.h"
#include "ui/scroll/SpringScroll.h"
#include "ui/widgets/ConstraintSticker.h"
#include "ui/widgets/DelegateSticker.h"
#include "ui/widgets/ResizeBoxSticker.h"
#include "ui/widgets/StretchedSticker.h"

// ScrollNote, ScrollSurface and SpringScroll, for instance, each pass their kTypeName to
// FieldTable::RegisterComponent there, so a part added to this set needs its call here too.
void UiScrollParts::Register() {
    StretchedSticker::Register();
    ResizeBoxSticker::Register();
    DelegateSticker::Register();
    ConstraintSticker::Register();
    M3SVSettings::Register();
    M3UIScrollView::Register();
    SpringScroll::Register();
    M3UIDragScrollView::Register();
    M3UIScrollObjects::Register();
    M3UIGrid::Register();
    M3UIScrollEndless::Register();
    ScrollSurface::Register();
    ScrollNote::Register();
}
