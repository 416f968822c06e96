/*
 * Gathers the registration of the UI layer's widgets, script-bound components and demo notes
 * behind one static call. The work is done by the types themselves, through their own static
 * Register or RegisterType; nothing is kept here.
 */
#include "ui/widgets/WimbWidgets.h"

#include "ui/widgets/BlockFlowHandler.h"
#include "ui/widgets/ButtonCallLua.h"
#include "ui/widgets/InternalSurface.h"
#include "ui/widgets/SortedBehavior.h"
#include "ui/widgets/SortingNote.h"
#include "ui/widgets/SoundNote.h"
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
#include "ui/widgets/WimbPopupAnimation.h"
#include "ui/widgets/WimbSasRefList.h"

// A new type needs both its include above and its call here. There is no once-only guard, so a
// second call runs the whole list again, and nothing is reported back to the caller if one of the
// registrations fails.
void WimbWidgets::Register() {
    WimbLazyTexture::Register();
    WimbHttpTexture::Register();
    WimbFlowTexture::Register();
    WimbDigitalRoll::Register();
    WimbPhotoFill::Register();
    WimbPhotoTack::Register();
    WimbSasRefList::Register();
    WimbJellyButton::Register();
    // Script-bound components: the flow area, the update screen's button, the bound object,
    // the popup's pop-in.
    BlockFlowHandler::RegisterType();
    ButtonCallLua::Register();
    InternalSurface::Register();
    WimbPopupAnimation::RegisterType();
    // Sprite sheets ("addons/atlas/") and the effects sorted behind widgets.
    TexturePackerSprite::Register();
    SortedBehavior::Register();
    // The demo's notes.
    TextureNote::Register();
    SortingNote::Register();
    TriggerNote::Register();
    SoundNote::Register();
    WidgetNote::Register();
}
