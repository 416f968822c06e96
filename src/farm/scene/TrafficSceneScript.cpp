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

int TrafficScene::FORLUA_PlayOfflineEffect(lua_State* /*state*/) {
    const engine::Vector3 at = LuaRgsHelper::Get<engine::Vector3>(1);
    RiroriSave::GetInstance();
    PlayOfflineMoneyEffect(at);
    return 0;
}

int TrafficScene::FORLUA_PlayPackboxTrailEffect(lua_State* /*state*/) {
    const engine::Vector3 at = LuaRgsHelper::Get<engine::Vector3>(1);
    RiroriSave::GetInstance();
    FruitGenerator::PlayPackboxTrailEffect(at);
    return 0;
}

int TrafficScene::FORLUA_PlayJuicerTrailEffect(lua_State* /*state*/) {
    const engine::Vector3 at = LuaRgsHelper::Get<engine::Vector3>(1);
    RiroriSave::GetInstance();
    JuicerGenerator::PlayJuicerTrailEffect(at);
    return 0;
}

int TrafficScene::FORLUA_PlayParkingTrailEffect(lua_State* /*state*/) {
    const engine::Vector3 at = LuaRgsHelper::Get<engine::Vector3>(1);
    RiroriSave::GetInstance();
    ParkingGenerator::PlayParkingTrailEffect(at);
    return 0;
}
