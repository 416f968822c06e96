#include "scriptapi/ScriptApi.h"

#include "engine/Animator.h"
#include "script/LuaToAddonMgr.h"
#include "scriptapi/GameIndexComponent.h"
#include "scriptapi/LuaToGameFunc.h"
#include "scriptapi/LuaToLoadAddon.h"
#include "scriptapi/LuaToSceneObject.h"

namespace ScriptApi {

void Install() {
    LuaToAddonMgr::SetRegister(2, &LuaToSceneObject::Register);
    LuaToAddonMgr::SetRegister(5, &LuaToGameFunc::Register);
    LuaToAddonMgr::SetLoadAddonInit(&LuaToLoadAddon::Init);
    DovaZur::GameIndexComponent::Register();
    engine::Animator::Register();
}

}  // namespace ScriptApi
