// The Tarvel module's start-up functions over the load sequence: AppLoad_PostRequest,
// AppLoad_WaitRequest, AppLoad_SetTicker, AppLoad_SetStarted and PoolManager_LoadData.
#include <string>

#include "app/GameApp.h"
#include "app/GameAppLoad.h"
#include "foundation/shell/GameGlobal.h"
#include "foundation/log/FWDebugUtil.h"
#include "script/LuaRgsHelper.h"
#include "scriptapi/LuaToGameFunc.h"

int LuaToGameFunc::AppLoad_PostRequest(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    std::int32_t posted = 0;
    GameAppLoad* load = GameAppLoad::mInstance.get();
    if (load) {
        const auto count = static_cast<int>(lua_objlen(L, 1));
        for (int i = 1; i <= count; ++i) {
            lua_rawgeti(L, 1, i);
            std::size_t length = 0;
            const char* text = lua_tolstring(L, -1, &length);
            std::string name = text ? std::string(text, length) : std::string();
            lua_pop(L, 1);
            load->PostRequest(name);
        }
        // The running total, also for an empty table.
        posted = static_cast<std::int32_t>(load->mRequestInfos.size());
    }
    return LuaRgsHelper::Put(posted);
}

int LuaToGameFunc::AppLoad_WaitRequest(lua_State* /*L*/) {
    const auto waitCount = LuaRgsHelper::Get<std::int32_t>(1);
    GameAppLoad* load = GameAppLoad::mInstance.get();
    return LuaRgsHelper::Put(load ? load->WaitRequest(waitCount) : true);
}

int LuaToGameFunc::AppLoad_SetTicker(lua_State* /*L*/) {
    // Without a sequence the new handle goes at the end of this call, released.
    std::shared_ptr<vorn::LuaFunction> ticker = LuaRgsHelper::GetFunction(1, false);
    if (GameAppLoad* load = GameAppLoad::mInstance.get()) load->SetTicker(std::move(ticker));
    return 0;
}

int LuaToGameFunc::AppLoad_SetStarted(lua_State* /*L*/) {
    GameGlobal::IsAppStarted = LuaRgsHelper::Get<bool>(1);
    if (GameAppLoad* load = GameAppLoad::mInstance.get())
        FWDebugUtil::LogNote("AppLoad start time : {0}ms", GameApp::GetTickCount() - load->mInitTick);
    return 0;
}

int LuaToGameFunc::PoolManager_LoadData(lua_State* /*L*/) {
    return LuaRgsHelper::Put(GameAppLoad::SceneObjectPool_LoadData());
}
