// Registers the UI layer's own widgets and components under their type names:
// WimbLazyTexture, WimbHttpTexture, WimbFlowTexture, WimbDigitalRoll, WimbPhotoFill,
// WimbPhotoTack, WimbSasRefList, WimbJellyButton, TexturePackerSprite, SortedBehavior, and
// the demo's TextureNote, SortingNote, TriggerNote and WidgetNote; the two texture widgets
// also under their script type names.
#pragma once

class WimbWidgets {
public:
    static void Register();
};
