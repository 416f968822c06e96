// A customer of the farm: the agent component on the root of the customer template
// ("addons/pembies/customer31000", children "pic" for the head, optional, and "pointer",
// the spot the tutorial mask points at), its state machine and its sprite names.
//
// A customer walks the waiting path into the waiting zone (state 1), waits there strolling
// to random spots (2) until a juice machine takes it, walks the machine's route (3), drinks
// while a fill bar runs (4), pays and walks out along the machine's exit route (5). One that
// waits too long leaves along the angry path with an angry emoji now and then (6). The
// state machine is ticked by the farm's update dispatcher; the mover's reports arrive at the
// end of the frame.
//
// A customer destroyed with its scene takes its tick and its list and machine links with it.
//
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/SpriteRenderer.h"
#include "engine/SceneObject.h"
#include "farm/agents/EntityScript.h"
#include "farm/animation/SpriteArgsTool.h"
#include "farm/scene/CustrlUpdater.h"

class CustrlScript;
class JuiceMachine;
class WaitProgress;

namespace Plumo {
class mb_data_customer_list;
class mb_data_machine_list;
}  // namespace Plumo

namespace Kestrel {
class SpriteAnim;
}

// One state of a customer. The state's index in its machine's array is its id.
class CustrlStateBase {
public:
    static constexpr std::int32_t WAY_TO_WAITING = 1;
    static constexpr std::int32_t WAITING = 2;
    static constexpr std::int32_t WAY_TO_DRINKING = 3;
    static constexpr std::int32_t DRINKING = 4;
    static constexpr std::int32_t WAY_TO_EXIT = 5;
    static constexpr std::int32_t WAY_TO_ANGRY_EXIT = 6;
    static constexpr std::int32_t COUNT = 7;

    virtual ~CustrlStateBase() = default;

    CustrlScript* mCustomer = nullptr;
    float mElapsedTime = 0;

    virtual void Enter() {}
    virtual void Tick() {}
    virtual void Exit() {}
};

// 1 (and the unused slot 0): walking the waiting path.
class CurstrlStateWayToWaiting : public CustrlStateBase {
public:
    void Tick() override;
};

// 2: in the waiting zone, strolling, until a machine takes the customer or patience ends.
class CustrlStateWaiting : public CustrlStateBase {
public:
    float mWaitingTime = 0;
    float mNextWanderTime = 0;

    void Enter() override;
    void Tick() override;
};

// 3: walking the machine's route and then to the spot by the machine.
class CustrlStateWayToDrinking : public CustrlStateBase {
public:
    void Tick() override;
};

// 4: drinking while the fill bar runs; pays at the end.
class CustrlStateDrinking : public CustrlStateBase {
public:
    float mDrinkingTime = 0;

    void Enter() override;
    void Tick() override;
    void Exit() override;
};

// 5: walking out along the machine's exit route.
class CustrlStateWayToParkExit : public CustrlStateBase {
public:
    void Enter() override;
    void Tick() override;
};

// 6: leaving angry along the angry path, with an emoji now and then.
class CustrlStateWayToAngryExit : public CustrlStateBase {
public:
    float mNextAngryEmojiTime = 0;

    void Enter() override;
    void Tick() override;
};

// The customer's state machine: seven state slots (slot 0 never entered) and the tick
// registered with the farm's update dispatcher.
class CustrlControlBase {
public:
    std::array<std::unique_ptr<CustrlStateBase>, CustrlStateBase::COUNT> mStatusDic;
    CustrlStateBase* mLastState = nullptr;
    TickFunc mUpdateFunc;
    CustrlScript* mCustomer = nullptr;

    CustrlControlBase() = default;
    ~CustrlControlBase();
    CustrlControlBase(const CustrlControlBase&) = delete;
    CustrlControlBase& operator=(const CustrlControlBase&) = delete;

    // Binds the states to `Customer` (making them on first use) and registers the tick.
    void Init(CustrlScript* Customer);
    void OnUpdate();
    // Exit of the current state, then the customer's state id and the new state's Enter.
    void ChangeState(std::int32_t newState);
    // Removes the tick from the dispatcher.
    void DeInit();

    void GoToWayToWaiting() { ChangeState(CustrlStateBase::WAY_TO_WAITING); }
    void GoToWaitingZone() { ChangeState(CustrlStateBase::WAITING); }
    void GoToWayToDrinking() { ChangeState(CustrlStateBase::WAY_TO_DRINKING); }
    void GoToDrinking() { ChangeState(CustrlStateBase::DRINKING); }
    void GoToExit() { ChangeState(CustrlStateBase::WAY_TO_EXIT); }
    void GoToAngryExit() { ChangeState(CustrlStateBase::WAY_TO_ANGRY_EXIT); }
};

// The sprite names of a customer row's head and body stems, cached for the process.
class CustrlAISprite {
public:
    std::array<std::string, 4> array;

    // nameId + "a" or "b" (idxSel clamped to 0 … 1).
    static const std::string& GetHeadSprite(std::string_view nameId, std::int32_t idxSel);
    // nameId + "a-idle", "b-idle", "a-walk" or "b-walk" (idxSel clamped to 0 … 3).
    static const std::string& GetBodySprite(std::string_view nameId, std::int32_t idxSel);
    // The number of stems cached (tests).
    static std::size_t CacheCount();
};

class CustrlScript : public EntityScript {
public:
    static constexpr const char* kTypeName = "CustrlScript";
    static constexpr const char* kHeadChild = "pic";
    static constexpr const char* kPointerChild = "pointer";
    static constexpr const char* kWaitingPath = "waiting-zone-1";
    static constexpr const char* kAngryPath = "customer-path-angry";
    static constexpr const char* kDrinkCtrlUri = "addons/pembies/WaitCooldown";
    static constexpr const char* kDrinkCtrlName = "DrinkCtrl";
    static constexpr const char* kCashEffectUri = "addons/pembies/PS_ExpoCash";
    static constexpr const char* kCashEffectName = "PS_CustrlCash";
    static constexpr const char* kAngryEffectUri = "addons/pembies/PS_AngryEmoji";
    static constexpr const char* kAngryEffectName = "PS_AngryEmoji";
    static constexpr const char* kAddDollarsEvent = "RIRORI_ADD_DOLLARS";
    // The waypoint of the waiting path at which the tutorial customer pauses.
    static constexpr std::int32_t kTutorialPauseWaypoint = 3;
    // How far from a machine the customer stands to drink.
    static constexpr float kDrinkSpotDistance = 40;

    // Agent groups: ordinary, wave and tutorial customers.
    static constexpr std::int32_t CUSTRL_FIT = 0;
    static constexpr std::int32_t CUSTRL_SHOPPING_GROUP = 1;
    static constexpr std::int32_t CUSTRL_TUTORIAL = 2;

    SpriteArgsConst mSpriteFace = SpriteArgsConst::Sprite135;
    engine::Ref<Kestrel::SpriteAnim> mSpriteAnim;
    engine::Ref<engine::SpriteRenderer> mBodySprite;
    engine::Ref<engine::SpriteRenderer> mHeadSprite;
    std::unique_ptr<CustrlControlBase> mController;
    engine::Ref<JuiceMachine> mLinkJuicer;
    const Plumo::mb_data_machine_list* mLinkJuicerRoute = nullptr;
    engine::Ref<WaitProgress> mDrinkCtrl;
    engine::Ref<engine::SceneObject> mPointer;  // the child "pointer"
    const Plumo::mb_data_customer_list* mData = nullptr;
    std::int32_t mCustrlState = 0;
    std::int32_t mCustrlInGroup = CUSTRL_FIT;

    CustrlScript();
    ~CustrlScript() override;

    // Makes the object a fresh customer of the customer row `id` (none when the table has
    // no such row: it walks, waits, drinks and pays without look changes).
    void Init(std::int32_t id);
    // Along the whole waiting path, from its first point.
    void GoToWayToWaitingZone();
    // Linked to `machine`: walks onto the machine's path and along its way in.
    void GoToDrinkingZone(JuiceMachine* machine);
    // Along `path` from its first point: walking there from where it stands first when
    // `approach`, else placed on it.
    void MoveAlong(Trellin::PathWay* path, bool approach);
    // A straight walk to the local point p2.
    void MoveToWanderZone(engine::Vector3 p2);
    // The exit route from the current waypoint.
    void GoToWayToExitFarm();
    // Patience in seconds.
    float GetWaitToAngryTime() const;

    void CreateDrinkCtrl();
    void SetDrinkCtrl(bool value);

    void ResetToIdle();
    void ResetToWalk(SpriteArgsConst args);
    void SetHeadSprite(std::string_view a);
    void SetBodySprite(std::string_view a);
    void ResetSpriteAnimSpeed();
    // The walking speed from the tunables when it has changed (states 1, 3, 5 and 6).
    void RefreshWalkSpeed();

    // The payment, when the farm save exists and a machine is linked.
    void Cost();
    void PlayCashEffect();
    void PlayAngryEffect();

    // ---- EntityScript
    void SetDrawZOrder(std::int32_t value) override;
    void DeInit() override;
    void WanderEnd() override;
    void CallAnimation(engine::Vector3 p1, engine::Vector3 p2) override;
    engine::Vector3 MoneyChanger2Position() override;
    void ReachedEnd() override;
    void ReachedWaypoint(std::int32_t index) override;
    void AssignWaypoints(Trellin::PathWay* pathWay, std::span<engine::Vector3>& points) override;
    std::int32_t Route2Waypoint(Trellin::PathWay* pathWay, std::int32_t index) override;

    // The current state, or none (tests and the trace read it).
    CustrlStateBase* CurrentState() const { return mController ? mController->mLastState : nullptr; }

    static void Register();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // The route of the current state from the machine row (Route1 in 3, Route2 in 5), or
    // none to follow the whole path.
    const std::int32_t* CurrentRoute(std::size_t& length) const;
    // The tick off the dispatcher, the controller dropped, the mover stopped and dropped.
    void DropControls();
};
