#include "ui/script/UiScriptApi.h"

#include "script/LuaToAddonMgr.h"
#include "scriptapi/LuaToWimb.h"
#include "ui/script/LuaToFrame.h"

namespace UiScriptApi {

void Install() {
    LuaToAddonMgr::SetRegister(1, &LuaToWimb::Register);
    LuaToAddonMgr::SetRegister(8, &LuaToFrame::Register);
}

}  // namespace UiScriptApi
