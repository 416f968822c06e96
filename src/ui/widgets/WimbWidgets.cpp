#include "ui/widgets/WimbWidgets.h"

#include "ui/widgets/SortedBehavior.h"
#include "ui/widgets/SortingNote.h"
#include "ui/widgets/TextureNote.h"
#include "ui/widgets/TexturePackerSprite.h"
#include "ui/widgets/TriggerNote.h"
#include "ui/widgets/WidgetNote.h"
#include "ui/widgets/WimbDigitalRoll.h"
#include "ui/widgets/WimbFlowTexture.h"
#include "ui/widgets/WimbHttpTexture.h"
#include "ui/widgets/WimbJellyButton.h"
#include "ui/widgets/WimbLazyTexture.h"
#include "ui/widgets/WimbPhotoFill.h"
#include "ui/widgets/WimbPhotoTack.h"
#include "ui/widgets/WimbSasRefList.h"

void WimbWidgets::Register() {
    WimbLazyTexture::Register();
    WimbHttpTexture::Register();
    WimbFlowTexture::Register();
    WimbDigitalRoll::Register();
    WimbPhotoFill::Register();
    WimbPhotoTack::Register();
    WimbSasRefList::Register();
    WimbJellyButton::Register();
    // Sprite sheets ("addons/atlas/") and the effects sorted behind widgets.
    TexturePackerSprite::Register();
    SortedBehavior::Register();
    // The demo's notes.
    TextureNote::Register();
    SortingNote::Register();
    TriggerNote::Register();
    WidgetNote::Register();
}
