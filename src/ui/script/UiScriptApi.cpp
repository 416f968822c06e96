#include "ui/script/UiScriptApi.h"

#include "script/LuaToAddonMgr.h"
#include "scriptapi/LuaToWimb.h"
#include "ui/script/LuaToFrame.h"
#include "ui/script/SceneObjectTweens.h"
#include "ui/scroll/LuaToScroll.h"
#include "ui/widgets/BlockFlowHandler.h"
#include "ui/widgets/WimbPopupAnimation.h"

namespace UiScriptApi {

void Install() {
    LuaToAddonMgr::SetRegister(1, &LuaToWimb::Register);
    LuaToAddonMgr::SetRegister(8, &LuaToFrame::Register);
    LuaToAddonMgr::SetRegister(15, &LuaToScrollSurface::Register);
    LuaToAddonMgr::SetRegister(16, &LuaToScrollView::Register);
    LuaToAddonMgr::SetRegister(17, &LuaToScrollObjects::Register);
    LuaToAddonMgr::SetRegister(18, &LuaToScrollEndless::Register);
    LuaToAddonMgr::SetRegister(24, &WimbPopupAnimation::Register);
    LuaToAddonMgr::SetRegister(29, &BlockFlowHandler::Register);
    SceneObjectTweens::Install();
}

}  // namespace UiScriptApi
