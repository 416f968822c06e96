#include "farm/agents/CustrlScript.h"

#include "engine/FieldTable.h"
#include "farm/agents/EntityAIMoveBase.h"
#include "farm/agents/WaitProgress.h"
#include "farm/animation/SpriteAnim.h"

void CurstrlStateWayToWaiting::Tick() {}
void CustrlStateWaiting::Enter() {}
void CustrlStateWaiting::Tick() {}
void CustrlStateWayToDrinking::Tick() {}
void CustrlStateDrinking::Enter() {}
void CustrlStateDrinking::Tick() {}
void CustrlStateDrinking::Exit() {}
void CustrlStateWayToParkExit::Enter() {}
void CustrlStateWayToParkExit::Tick() {}
void CustrlStateWayToAngryExit::Enter() {}
void CustrlStateWayToAngryExit::Tick() {}

CustrlControlBase::~CustrlControlBase() = default;
void CustrlControlBase::Init(CustrlScript* Customer) { mCustomer = Customer; }
void CustrlControlBase::OnUpdate() {}
void CustrlControlBase::ChangeState(std::int32_t newState) {
    if (mCustomer) mCustomer->mCustrlState = newState;
}
void CustrlControlBase::DeInit() {}

const std::string& CustrlAISprite::GetHeadSprite(std::string_view, std::int32_t) {
    static const std::string none;
    return none;
}
const std::string& CustrlAISprite::GetBodySprite(std::string_view, std::int32_t) {
    static const std::string none;
    return none;
}
std::size_t CustrlAISprite::CacheCount() { return 0; }

CustrlScript::CustrlScript() = default;
CustrlScript::~CustrlScript() = default;

void CustrlScript::Init(std::int32_t /*id*/) {}
void CustrlScript::GoToWayToWaitingZone() {}
void CustrlScript::GoToDrinkingZone(JuiceMachine* /*machine*/) {}
void CustrlScript::MoveToWanderZone(engine::Vector3) {}
void CustrlScript::GoToWayToExitFarm() {}
float CustrlScript::GetWaitToAngryTime() const { return 0; }
void CustrlScript::CreateDrinkCtrl() {}
void CustrlScript::SetDrinkCtrl(bool) {}
void CustrlScript::ResetToIdle() {}
void CustrlScript::ResetToWalk(SpriteArgsConst) {}
void CustrlScript::SetHeadSprite(std::string_view) {}
void CustrlScript::SetBodySprite(std::string_view) {}
void CustrlScript::ResetSpriteAnimSpeed() {}
void CustrlScript::RefreshWalkSpeed() {}
void CustrlScript::Cost() {}
void CustrlScript::PlayCashEffect() {}
void CustrlScript::PlayAngryEffect() {}
void CustrlScript::SetDrawZOrder(std::int32_t) {}
void CustrlScript::DeInit() {}
void CustrlScript::WanderEnd() {}
void CustrlScript::CallAnimation(engine::Vector3, engine::Vector3) {}
engine::Vector3 CustrlScript::MoneyChanger2Position() { return EntityScript::MoneyChanger2Position(); }
void CustrlScript::ReachedEnd() {}
void CustrlScript::ReachedWaypoint(std::int32_t) {}
void CustrlScript::AssignWaypoints(Trellin::PathWay*, std::span<engine::Vector3>&) {}
std::int32_t CustrlScript::Route2Waypoint(Trellin::PathWay*, std::int32_t index) { return index; }
void CustrlScript::Awake() {}
void CustrlScript::OnDestroy() {}
const std::int32_t* CustrlScript::CurrentRoute(std::size_t& length) const {
    length = 0;
    return nullptr;
}
void CustrlScript::DropControls() {}

void CustrlScript::Register() { engine::FieldTable::RegisterComponent<CustrlScript>(kTypeName); }
