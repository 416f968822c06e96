// What the farm scene's tests share: the types its templates are made of, the burst template
// of its particle effects, and the class-wide farm values put back after a test.
#pragma once

#include "assets/TemplateManager.h"
#include "board/FlowParticleHandler.h"
#include "engine/Application.h"
#include "engine/ParticleSystem.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"
#include "engine/UiToolkit.h"
#include "farm/GameDefine.h"
#include "farm/agents/CarAIScript.h"
#include "farm/agents/CustrlScript.h"
#include "farm/agents/WaitProgress.h"
#include "farm/camera/Gestures.h"
#include "farm/paths/PathWayManager.h"
#include "farm/places/JuiceMachine.h"
#include "farm/save/MoneyChanger.h"
#include "farm/scene/TrafficScene.h"
#include "masterdata/MBData.h"
#include "scriptapi/WimbScriptListener.h"
#include "ui/scroll/M3UIScrollObjects.h"
#include "ui/scroll/M3UIScrollView.h"
#include "ui/widgets/WimbLazyTexture.h"

namespace farmtest {

// A particle set that plays and goes back to its pool.
inline constexpr const char* kBurstTpl = R"({"components": [{"type": "FlowParticleHandler"}, {"type": "ParticleSystem"}]})";

// The farm scene, its paths, its agents and its effects.
inline void RegisterFarmSceneTypes() {
    engine::UiToolkit::Register();
    engine::ParticleSystem::Register();
    M3UIScrollView::Register();
    M3UIScrollObjects::Register();
    Trellin::PathWayManager::RegisterTypes();
    WimbScriptListener::Register();
    WimbLazyTexture::Register();
    FlowParticleHandler::Register();
    TrafficScene::RegisterComponent();
    CustrlScript::Register();
    CarAIScript::Register();
    MoneyChanger::Register();
}

// The farm scene's types with the agents' bars and pictures and the juice machine, at 100
// frames a second: what the customer and machine tests build on.
inline void SetUpFarmAgents() {
    engine::Application::SetTargetFrameRate(100);
    RegisterFarmSceneTypes();
    engine::SpriteRenderer::Register();
    WaitProgress::Register();
    JuiceMachine::Register();
}

// The rows, tunables, scene and camera values and the time scale back to their start, and
// the template pools gone.
inline void ResetFarmStatics() {
    Plumo::mb_data_customer_list::GetView().Reset(0);
    Plumo::mb_data_car_list::GetView().Reset(0);
    Plumo::mb_data_curve_list::GetView().Reset(0);
    GameDefine::Reset();
    TrafficScene::ResetStatics();
    Gestures::ResetStatics();
    engine::Time::SetTimeScale(1);
    if (TemplateManager::mInstance) engine::Object::DestroyImmediate(&TemplateManager::mInstance->sceneObject());
}

}  // namespace farmtest
