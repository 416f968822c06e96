// The script module "TrafficScene": six functions, none with a result.
#include "farm/boosters/BoosterControl.h"
#include "farm/camera/Gestures.h"
#include "farm/places/FruitGenerator.h"
#include "farm/places/JuicerGenerator.h"
#include "farm/places/ParkingGenerator.h"
#include "farm/save/RiroriMoney.h"
#include "farm/save/RiroriSave.h"
#include "farm/scene/TrafficScene.h"
#include "script/LuaRgsHelper.h"

void TrafficScene::Register(lua_State* /*state*/) {
    LuaRgsHelper::RgsModule scope = LuaRgsHelper::RgsM(libName);
    LuaRgsHelper::FunctionX("ClickEnlarge", &FORLUA_ClickEnlarge);
    LuaRgsHelper::FunctionX("ClickUpdateMoney", &FORLUA_ClickUpdateMoney);
    LuaRgsHelper::FunctionX("PlayOfflineEffect", &FORLUA_PlayOfflineEffect);
    LuaRgsHelper::FunctionX("PlayPackboxTrailEffect", &FORLUA_PlayPackboxTrailEffect);
    LuaRgsHelper::FunctionX("PlayJuicerTrailEffect", &FORLUA_PlayJuicerTrailEffect);
    LuaRgsHelper::FunctionX("PlayParkingTrailEffect", &FORLUA_PlayParkingTrailEffect);
}

int TrafficScene::FORLUA_ClickEnlarge(lua_State* /*state*/) {
    const bool on = LuaRgsHelper::Get<bool>(1);
    SetDragScroll(on);
    RiroriMoney::ShowDrawControl(on);
    BoosterControl::SetClickEnable(on);
    Gestures::SetEnlarge(on);
    return 0;
}

int TrafficScene::FORLUA_ClickUpdateMoney(lua_State* /*state*/) {
    RiroriMoney::UpdateMoneyAll();
    RiroriMoney::UpdateMoneyInCome();
    return 0;
}

namespace {

// An effect at the world point of argument 1, after the farm save document is fetched (made
// with its defaults when there is none yet).
int PlayAt(void (*play)(engine::Vector3)) {
    const engine::Vector3 at = LuaRgsHelper::Get<engine::Vector3>(1);
    RiroriSave::GetInstance();
    play(at);
    return 0;
}

}  // namespace

int TrafficScene::FORLUA_PlayOfflineEffect(lua_State* /*state*/) { return PlayAt(&PlayOfflineMoneyEffect); }

int TrafficScene::FORLUA_PlayPackboxTrailEffect(lua_State* /*state*/) {
    return PlayAt(&FruitGenerator::PlayPackboxTrailEffect);
}

int TrafficScene::FORLUA_PlayJuicerTrailEffect(lua_State* /*state*/) {
    return PlayAt(&JuicerGenerator::PlayJuicerTrailEffect);
}

int TrafficScene::FORLUA_PlayParkingTrailEffect(lua_State* /*state*/) {
    return PlayAt(&ParkingGenerator::PlayParkingTrailEffect);
}
