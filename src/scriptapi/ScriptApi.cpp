#include "scriptapi/ScriptApi.h"

#include "assets/SceneLoad.h"
#include "engine/Animator.h"
#include "script/LuaToAddonMgr.h"
#include "scriptapi/DragDropItem.h"
#include "scriptapi/DragDropParts.h"
#include "scriptapi/GameIndexComponent.h"
#include "scriptapi/LuaToCString.h"
#include "scriptapi/LuaToGameFunc.h"
#include "scriptapi/LuaToHttpRequest.h"
#include "scriptapi/LuaToLoadAddon.h"
#include "scriptapi/LuaToMB.h"
#include "scriptapi/LuaToSceneObject.h"
#include "scriptapi/LuaToTarvel.h"
#include "scriptapi/LuaToVariables.h"
#include "scriptapi/WimbScriptListener.h"

namespace ScriptApi {

void Install() {
    LuaToAddonMgr::SetRegister(2, &LuaToSceneObject::Register);
    LuaToAddonMgr::SetRegister(3, &LuaToHttpRequest::Register);
    LuaToAddonMgr::SetRegister(4, &LuaToTarvel::Register);
    LuaToAddonMgr::SetRegister(5, &LuaToGameFunc::Register);
    LuaToAddonMgr::SetRegister(6, &LuaToCString::Register);
    LuaToAddonMgr::SetRegister(7, &LuaToMB::Register);
    // The start-up master-data load builds every "u"/"x" table into _PreloadMB.
    LuaToMB::InstallStartupBuilder();
    LuaToAddonMgr::SetLoadAddonInit(&LuaToLoadAddon::Init);
    LuaToAddonMgr::SetLoadScriptHook(&LuaToLoadAddon::NoteLoad);
    // The scene switch's full collection of the runtime's state, when there is one.
    SceneLoad::SetScriptCollectHook([] {
        if (LuaToAddonMgr::m_L) lua_gc(LuaToAddonMgr::m_L, LUA_GCCOLLECT, 0);
    });
    DovaZur::GameIndexComponent::Register();
    engine::Animator::Register();
    // The add-on binding of scene objects and its toolkit pieces.
    LuaToVariables::Register();
    WimbScriptListener::Register();
    DragDropItem::Register();
    DragDropRoot::Register();
    DragDropSurface::Register();
    DragDropContainer::Register();
}

}  // namespace ScriptApi
