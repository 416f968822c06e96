#include "scriptapi/ScriptApi.h"

#include "script/LuaToAddonMgr.h"
#include "scriptapi/GameIndexComponent.h"
#include "scriptapi/LuaToGameFunc.h"
#include "scriptapi/LuaToLoadAddon.h"

namespace ScriptApi {

void Install() {
    LuaToAddonMgr::SetRegister(5, &LuaToGameFunc::Register);
    LuaToAddonMgr::SetLoadAddonInit(&LuaToLoadAddon::Init);
    DovaZur::GameIndexComponent::Register();
}

}  // namespace ScriptApi
