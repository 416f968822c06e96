// Registers the layout stickers and the scroll parts under their type names:
// StretchedSticker, ResizeBoxSticker, DelegateSticker, ConstraintSticker, M3SVSettings,
// M3UIScrollView, SpringScroll, M3UIDragScrollView, M3UIScrollObjects, M3UIGrid,
// M3UIScrollEndless, ScrollSurface, and the demo's ScrollNote.
#pragma once

class UiScrollParts {
public:
    static void Register();
};
