/*
 * Hands the UI's registration functions to the script add-on manager by slot number, then sets the
 * scene-object bodies. Nothing is bound to a script name in this function itself; it passes
 * function pointers on.
 */
#include "ui/script/UiScriptApi.h"

#include "script/LuaToAddonMgr.h"
#include "scriptapi/LuaToWimb.h"
#include "ui/script/LuaToFrame.h"
#include "ui/script/LuaToWidgets.h"
#include "ui/script/SceneObjectTweens.h"
#include "ui/scroll/LuaToScroll.h"
#include "ui/widgets/BlockFlowHandler.h"
#include "ui/widgets/WimbPopupAnimation.h"

namespace UiScriptApi {

void Install() {
    // A new library needs a number not used in this list. Slots 2 to 7, 21 to 23 and 25 to 28 are
    // not set here.
    LuaToAddonMgr::SetRegister(1, &LuaToWimb::Register);
    LuaToAddonMgr::SetRegister(8, &LuaToFrame::Register);
    LuaToAddonMgr::SetRegister(9, &LuaToWidgets::RegisterFontString);
    LuaToAddonMgr::SetRegister(10, &LuaToWidgets::RegisterSlider);
    LuaToAddonMgr::SetRegister(11, &LuaToWidgets::RegisterTexture);
    LuaToAddonMgr::SetRegister(12, &LuaToWidgets::RegisterInputField);
    LuaToAddonMgr::SetRegister(13, &LuaToWidgets::RegisterDragDropItem);
    LuaToAddonMgr::SetRegister(14, &LuaToWidgets::RegisterCheckButton);
    LuaToAddonMgr::SetRegister(15, &LuaToScrollSurface::Register);
    LuaToAddonMgr::SetRegister(16, &LuaToScrollView::Register);
    LuaToAddonMgr::SetRegister(17, &LuaToScrollObjects::Register);
    LuaToAddonMgr::SetRegister(18, &LuaToScrollEndless::Register);
    LuaToAddonMgr::SetRegister(19, &LuaToWidgets::RegisterWimbLazyTexture);
    LuaToAddonMgr::SetRegister(20, &LuaToWidgets::RegisterHttpTexture);
    LuaToAddonMgr::SetRegister(24, &WimbPopupAnimation::Register);
    LuaToAddonMgr::SetRegister(29, &BlockFlowHandler::Register);
    // These two calls take no slot, because they supply bodies for rows of the existing
    // scene-object class.
    LuaToWidgets::SetSceneObjectBodies();
    SceneObjectTweens::Install();
}

}  // namespace UiScriptApi
