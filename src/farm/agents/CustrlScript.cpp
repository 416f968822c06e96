/*
 * Takes a customer from the walk in, through waiting and drinking, to the way out. Init builds a
 * mover and a state machine for each use; CustrlUpdater ticks the state machine, while the mover's
 * reports of path ends, wander ends and waypoints lead to the next step. mCustrlState is the
 * shared key: it is written before a walk starts or a state is entered, and the reports and the
 * route choice read it. Release drops the tick and the mover before the object goes back to the
 * pool.
 */
#include "farm/agents/CustrlScript.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "assets/AssetPoolSprite.h"
#include "assets/TemplatePoolExtensions.h"
#include "engine/FieldTable.h"
#include "engine/SceneObject.h"
#include "engine/Tween.h"
#include "farm/GameDefine.h"
#include "farm/agents/CustrlGenerator.h"
#include "farm/agents/EntityAIMoveBase.h"
#include "farm/agents/IFarmTutorial.h"
#include "farm/agents/WaitProgress.h"
#include "farm/animation/SpriteAnim.h"
#include "farm/camera/Gestures.h"
#include "farm/paths/PathWay.h"
#include "farm/paths/Vector3PathCache.h"
#include "farm/places/JuiceMachine.h"
#include "farm/save/LocalSave.h"
#include "farm/save/RiroriMoney.h"
#include "farm/save/RiroriSave.h"
#include "farm/scene/TrafficScene.h"
#include "masterdata/MBData.h"
#include "foundation/shell/UiEvents.h"
#include "ui/tools/M5UIPrefs.h"

namespace {

using Storyteller::EndCondition;

// The offsets of 64 and 52 apply to local positions, the small ones of 0.042 and 0.02 to world
// positions, so they cannot be exchanged or compared.
constexpr engine::Vector3 kDrinkCtrlPosition{0, 64, 0};
constexpr float kDrinkCtrlScale = 0.92f;
constexpr engine::Color kDrinkCtrlColor{100 / 255.0f, 210 / 255.0f, 0, 1};
constexpr engine::Vector3 kMoneyChangerOffset{0, 52, 0};
constexpr engine::Vector3 kAngryEmojiOffset{0, 0.042f, 0};
constexpr engine::Vector3 kSpotMaskOffset{0, 0.02f, 0};
constexpr float kEffectSecs = 4;

float FrameTime() { return CustrlUpdater::delta(); }

}  // namespace

// ---- states -------------------------------------------------------------------------------

void CurstrlStateWayToWaiting::Tick() { mCustomer->RefreshWalkSpeed(); }

void CustrlStateWaiting::Enter() {
    // Patience is read once, on entry, so a group changed while the customer waits does not alter
    // it.
    mWaitingTime = mCustomer->GetWaitToAngryTime();
    mNextWanderTime = TrafficScene::Random(0.0f, 1.0f);
    mElapsedTime = 0;
    CustrlGenerator::AddWaitCustrl(mCustomer);
}

void CustrlStateWaiting::Tick() {
    mElapsedTime += FrameTime();
    if (mElapsedTime > mWaitingTime) {
        // Off the list first, so that no machine can take a customer that is leaving. The return
        // below keeps a due wander from replacing the angry walk.
        CustrlGenerator::RemoveCustrl(mCustomer);
        mCustomer->mController->GoToAngryExit();
        return;
    }
    if (mElapsedTime > mNextWanderTime) {
        if (const TrafficScene* scene = TrafficScene::Instance())
            mCustomer->MoveToWanderZone(scene->GetRandomWaitingPosition());
        // Added to the old target because mElapsedTime also measures patience and is not reset
        // here: a first wander at 0.4 and a draw of 2.5 put the next at 2.9.
        mNextWanderTime += TrafficScene::Random(2.0f, 3.0f);
    }
}

void CustrlStateWayToDrinking::Tick() { mCustomer->RefreshWalkSpeed(); }

void CustrlStateDrinking::Enter() {
    mDrinkingTime = TrafficScene::GetDrinkTime(mCustomer->mCustrlInGroup);
    mElapsedTime = 0;
    mCustomer->SetDrinkCtrl(true);
    if (mCustomer->mCustrlInGroup == CustrlScript::CUSTRL_TUTORIAL) IFarmTutorial::ReportEnd(EndCondition::CUSTRL_DRINKING);
}

void CustrlStateDrinking::Tick() {
    mElapsedTime += FrameTime();
    WaitProgress* bar = mCustomer->mDrinkCtrl.Get();
    if (mElapsedTime > mDrinkingTime) {
        if (bar) bar->SetProgress(1);
        mCustomer->PlayCashEffect();
        // Payment comes before the change of state: Exit clears mLinkJuicer, and Cost charges
        // nothing without it. The cash effect also comes first, while the bar it is placed on is
        // still shown.
        mCustomer->Cost();
        mCustomer->mController->GoToExit();
        return;
    }
    // The bar shows the share of the drink that is done: 1.5 seconds into a 6 second drink gives
    // 0.25.
    if (bar) bar->SetProgress(mElapsedTime / mDrinkingTime);
}

void CustrlStateDrinking::Exit() {
    mCustomer->SetDrinkCtrl(false);
    if (JuiceMachine* machine = mCustomer->mLinkJuicer.Get()) machine->RemoveCustrl(mCustomer);
    // Only the machine link is dropped. mLinkJuicerRoute stays, because CurrentRoute still needs
    // it to choose Route2 for the way out.
    mCustomer->mLinkJuicer = nullptr;
}

void CustrlStateWayToParkExit::Enter() {
    // The path out is not started here: when WanderEnd arrives in this state, it calls
    // GoToWayToExitFarm, which starts it.
    if (EntityAIMoveBase* mover = mCustomer->mAIMoveCtrl.get()) mover->ResetToCurrent();
    if (mCustomer->mCustrlInGroup == CustrlScript::CUSTRL_TUTORIAL) IFarmTutorial::ReportEnd(EndCondition::CUSTRL_WAY_TO_EXIT);
}

void CustrlStateWayToParkExit::Tick() { mCustomer->RefreshWalkSpeed(); }

void CustrlStateWayToAngryExit::Enter() {
    // Without an angry path the customer neither moves nor shows the first emoji, but the timer
    // below is set all the same and later emojis still come.
    if (Trellin::PathWay* path = TrafficScene::FindCustrlWay(CustrlScript::kAngryPath)) {
        mCustomer->PlayAngryEffect();
        mCustomer->MoveAlong(path, true);
    }
    mNextAngryEmojiTime = TrafficScene::Random(4.0f, 6.0f);
    mElapsedTime = 0;
}

void CustrlStateWayToAngryExit::Tick() {
    mElapsedTime += FrameTime();
    if (mElapsedTime > mNextAngryEmojiTime) {
        mCustomer->PlayAngryEffect();
        // The target just passed is subtracted before a new one is drawn, so the overshoot carries
        // on: 5.02 elapsed against a target of 5 leaves 0.02.
        mElapsedTime -= mNextAngryEmojiTime;
        mNextAngryEmojiTime = TrafficScene::Random(6.0f, 8.0f);
    }
    mCustomer->RefreshWalkSpeed();
}

// ---- state machine ------------------------------------------------------------------------

CustrlControlBase::~CustrlControlBase() { DeInit(); }

void CustrlControlBase::Init(CustrlScript* Customer) {
    mCustomer = Customer;
    // The states are made once and kept, so ChangeState can be called from inside a Tick without
    // destroying the object that is running. The place in the array is the state number; 0 and 1
    // behave alike.
    if (!mStatusDic[0]) {
        mStatusDic[0] = std::make_unique<CurstrlStateWayToWaiting>();
        mStatusDic[1] = std::make_unique<CurstrlStateWayToWaiting>();
        mStatusDic[2] = std::make_unique<CustrlStateWaiting>();
        mStatusDic[3] = std::make_unique<CustrlStateWayToDrinking>();
        mStatusDic[4] = std::make_unique<CustrlStateDrinking>();
        mStatusDic[5] = std::make_unique<CustrlStateWayToParkExit>();
        mStatusDic[6] = std::make_unique<CustrlStateWayToAngryExit>();
    }
    for (auto& state : mStatusDic) state->mCustomer = Customer;
    // Removes a tick registered by an earlier Init, so a repeated call does not leave the customer
    // ticking twice.
    DeInit();
    mUpdateFunc = TickFunc::Of<&CustrlControlBase::OnUpdate>(this, Customer);
    CustrlUpdater::AddUpdate(mUpdateFunc, false);
}

void CustrlControlBase::OnUpdate() {
    // Until the first ChangeState there is no current state and a tick does nothing.
    if (mLastState) mLastState->Tick();
}

void CustrlControlBase::ChangeState(std::int32_t newState) {
    // A number out of range leaves the current state as it is, without running its Exit.
    if (newState < 0 || newState >= CustrlStateBase::COUNT) return;
    // Exit runs while mCustrlState still holds the old state, and Enter runs once it holds the new
    // one. Choosing the current state again also runs both, which restarts its timers.
    if (mLastState) mLastState->Exit();
    mCustomer->mCustrlState = newState;
    mLastState = mStatusDic[static_cast<std::size_t>(newState)].get();
    mLastState->Enter();
}

void CustrlControlBase::DeInit() {
    // An empty mUpdateFunc means that nothing is registered, so the calls from Init, DropControls
    // and the destructor can follow each other without removing a tick twice.
    if (!mUpdateFunc) return;
    CustrlUpdater::RemoveUpdate(mUpdateFunc);
    mUpdateFunc = TickFunc();
}

// ---- sprite names -------------------------------------------------------------------------

namespace {

std::unordered_map<std::string, CustrlAISprite>& SpriteCache() {
    static std::unordered_map<std::string, CustrlAISprite> cache = [] {
        std::unordered_map<std::string, CustrlAISprite> map;
        map.reserve(8);
        return map;
    }();
    return cache;
}

// Builds the joined names on the first request for a name id and returns the stored ones
// afterwards. The id alone is the key, so the suffixes count only when the entry is made. Entries
// are not erased and the map keeps references valid as it grows, so callers may hold the returned
// names.
const CustrlAISprite& CachedNames(std::string_view nameId, std::initializer_list<const char*> suffixes) {
    auto& cache = SpriteCache();
    auto it = cache.find(std::string(nameId));
    if (it == cache.end()) {
        CustrlAISprite names;
        std::size_t i = 0;
        for (const char* suffix : suffixes) names.array[i++] = std::string(nameId) + suffix;
        it = cache.emplace(std::string(nameId), std::move(names)).first;
    }
    return it->second;
}

}  // namespace

const std::string& CustrlAISprite::GetHeadSprite(std::string_view nameId, std::int32_t idxSel) {
    // A head has two names, so an index of 3 is clamped to 1 and gives the "b" head.
    return CachedNames(nameId, {"a", "b"}).array[static_cast<std::size_t>(std::clamp(idxSel, 0, 1))];
}

const std::string& CustrlAISprite::GetBodySprite(std::string_view nameId, std::int32_t idxSel) {
    // The order of these suffixes is a contract with SetBodySprite, which turns a suffix into the
    // index 0 to 3; change both together.
    return CachedNames(nameId, {"a-idle", "b-idle", "a-walk", "b-walk"})
        .array[static_cast<std::size_t>(std::clamp(idxSel, 0, 3))];
}

std::size_t CustrlAISprite::CacheCount() { return SpriteCache().size(); }

// ---- the customer -------------------------------------------------------------------------

CustrlScript::CustrlScript() = default;
CustrlScript::~CustrlScript() = default;

// Looks the parts up once. A missing child or component leaves its reference empty, and the
// methods that use it test for that and skip their work.
void CustrlScript::Awake() {
    engine::SceneObject& self = sceneObject();
    mPointer = M5UIPrefs::GO_FindCall_X(&self, kPointerChild);
    mSpriteAnim = self.GetComponent<Kestrel::SpriteAnim>();
    mBodySprite = self.GetComponent<engine::SpriteRenderer>();
    if (engine::SceneObject* head = M5UIPrefs::GO_FindCall_X(&self, kHeadChild))
        mHeadSprite = head->GetComponent<engine::SpriteRenderer>();
}

void CustrlScript::Init(std::int32_t id) {
    if (Kestrel::SpriteAnim* anim = mSpriteAnim.Get()) anim->Init(id);
    // The facing and the data row are both set before ResetToIdle: the facing selects the "a"
    // pictures, and without the row neither body nor head would be drawn.
    mSpriteFace = SpriteArgsConst::Sprite135;
    mData = Plumo::mb_data_customer_list::Find(id);
    // Every use starts as an ordinary customer, so a wave or tutorial group has to be set after
    // Init. The speed below is therefore the ordinary one until RefreshWalkSpeed sees the new
    // group.
    mCustrlInGroup = CUSTRL_FIT;
    mLinkJuicer = nullptr;
    mLinkJuicerRoute = nullptr;
    ResetToIdle();
    mAIMoveCtrl = std::make_unique<EntityAIMoveBase>();
    mAIMoveCtrl->Init(this);
    mAIMoveCtrl->moveToPath = true;
    mAIMoveCtrl->mSpeed = TrafficScene::GetCustrlMoveSpeed(mCustrlInGroup);
    ResetSpriteAnimSpeed();
    // A new state machine has no last state, so the first ChangeState of this use runs no Exit
    // from the previous one.
    mController = std::make_unique<CustrlControlBase>();
    mController->Init(this);
    CreateDrinkCtrl();
}

void CustrlScript::GoToWayToWaitingZone() {
    mCustrlState = CustrlStateBase::WAY_TO_WAITING;
    MoveAlong(TrafficScene::FindCustrlWay(kWaitingPath), false);
    if (mController) mController->GoToWayToWaiting();
}

void CustrlScript::GoToDrinkingZone(JuiceMachine* machine) {
    // The machine, its route row and the state are all set before the mover starts, because
    // CurrentRoute needs the row and the state to choose Route1. Without a machine the path is
    // null.
    mLinkJuicer = machine;
    mLinkJuicerRoute = machine ? machine->mData : nullptr;
    mCustrlState = CustrlStateBase::WAY_TO_DRINKING;
    MoveAlong(mLinkJuicerRoute ? TrafficScene::FindCustrlWay(mLinkJuicerRoute->PathWay) : nullptr, true);
    if (mController) mController->GoToWayToDrinking();
}

void CustrlScript::MoveAlong(Trellin::PathWay* path, bool approach) {
    EntityAIMoveBase* mover = mAIMoveCtrl.get();
    if (!mover) return;
    mover->moveToPath = approach;
    // The mover is stopped before its path is exchanged, and the new path is begun from point 0.
    mover->Stop();
    mover->mPathContainer = path;
    mover->mStartPoint = 0;
    mover->StartMove();
}

void CustrlScript::MoveToWanderZone(engine::Vector3 p2) {
    EntityAIMoveBase* mover = mAIMoveCtrl.get();
    if (!mover) return;
    ResetSpriteAnimSpeed();
    mover->ResetToWander(p2, TrafficScene::GetCustrlMoveSpeed(mCustrlInGroup));
}

void CustrlScript::GoToWayToExitFarm() {
    EntityAIMoveBase* mover = mAIMoveCtrl.get();
    if (!mover) return;
    // Unlike MoveAlong, this keeps the path and goes on from the point the mover has reached, so
    // the customer leaves from where it stands on the path.
    mover->mStartPoint = mover->mCurrentPoint;
    mover->mReachedEndPoint = -1;
    mover->moveToPath = false;
    mover->StartMove();
}

float CustrlScript::GetWaitToAngryTime() const {
    // Wave and tutorial customers wait 30 seconds, ordinary ones 20. Both constants are 0 until
    // GameDefine::OnGameStart has run, and a wait of 0 ends on the first tick with any time gone
    // by.
    return mCustrlInGroup == CUSTRL_SHOPPING_GROUP || mCustrlInGroup == CUSTRL_TUTORIAL ? GameDefine::CustrlWaveToAngrySpin
                                                                                        : GameDefine::CustrlAngrySpin;
}

void CustrlScript::RefreshWalkSpeed() {
    EntityAIMoveBase* mover = mAIMoveCtrl.get();
    if (!mover) return;
    const float s = TrafficScene::GetCustrlMoveSpeed(mCustrlInGroup);
    // Called on each tick of the walking states, so the mover and the animation are touched only
    // when the speed really differs. The exact comparison works because the mover was given its
    // speed from this same function.
    if (mover->mSpeed == s) return;
    mover->ChangeSpeed(s);
    ResetSpriteAnimSpeed();
}

// ---- fill bar -----------------------------------------------------------------------------

void CustrlScript::CreateDrinkCtrl() {
    // A bar that is still linked is kept, so a repeated Init does not spawn a second one under the
    // customer.
    if (mDrinkCtrl) return;
    engine::SceneObject* object = TemplatePoolExtensions::SpawnSceneObject(&sceneObject(), kDrinkCtrlUri);
    if (!object) return;
    object->SetName(kDrinkCtrlName);
    // Hidden until CustrlStateDrinking::Enter shows it.
    object->SetActive(false);
    object->transform().SetLocalPosition(kDrinkCtrlPosition);
    object->transform().SetLocalScale({kDrinkCtrlScale, kDrinkCtrlScale, kDrinkCtrlScale});
    mDrinkCtrl = object->GetComponent<WaitProgress>();
    if (WaitProgress* bar = mDrinkCtrl.Get()) {
        bar->SetProgress(0);
        bar->SetColor(kDrinkCtrlColor);
    }
}

void CustrlScript::SetDrinkCtrl(bool value) {
    WaitProgress* bar = mDrinkCtrl.Get();
    if (!bar) return;
    bar->sceneObject().SetActive(value);
    // Emptied when shown and when hidden, so a full bar from the last drink never appears at the
    // start of the next.
    bar->SetProgress(0);
}

// ---- look ---------------------------------------------------------------------------------

void CustrlScript::CallAnimation(engine::Vector3 p1, engine::Vector3 p2) { ResetToWalk(SpriteArgsTool::GetArgs(p1, p2)); }

void CustrlScript::ResetToWalk(SpriteArgsConst args) {
    // Stored before the switch, so that ResetToIdle later stands the customer facing the way it
    // last walked. A direction outside the four keeps the present pictures and flip.
    mSpriteFace = args;
    const char* body = nullptr;
    const char* head = nullptr;
    bool flipped = false;
    // Two sets of pictures serve four directions: "a" for 135 and 225, "b" for 45 and 315, with
    // 225 and 315 mirrored.
    switch (args) {
        case SpriteArgsConst::Sprite45: body = "b-walk", head = "b", flipped = false; break;
        case SpriteArgsConst::Sprite135: body = "a-walk", head = "a", flipped = false; break;
        case SpriteArgsConst::Sprite225: body = "a-walk", head = "a", flipped = true; break;
        case SpriteArgsConst::Sprite315: body = "b-walk", head = "b", flipped = true; break;
        default: return;
    }
    SetBodySprite(body);
    SetHeadSprite(head);
    if (engine::SpriteRenderer* r = mBodySprite.Get()) r->flipX = flipped;
    if (engine::SpriteRenderer* r = mHeadSprite.Get()) r->flipX = flipped;
}

void CustrlScript::ResetToIdle() {
    // The flip is not touched, so a customer that walked toward 225 stands with the same mirrored
    // "a" pictures.
    switch (mSpriteFace) {
        case SpriteArgsConst::Sprite45:
        case SpriteArgsConst::Sprite315:
            SetBodySprite("b-idle");
            SetHeadSprite("b");
            break;
        case SpriteArgsConst::Sprite135:
        case SpriteArgsConst::Sprite225:
            SetBodySprite("a-idle");
            SetHeadSprite("a");
            break;
        default: break;
    }
}

void CustrlScript::SetBodySprite(std::string_view a) {
    Kestrel::SpriteAnim* anim = mSpriteAnim.Get();
    if (!mData || !anim) return;
    // Matches the suffix order in GetBodySprite; an unknown suffix falls to 0, the "a-idle"
    // animation.
    const std::int32_t index = a == "b-idle" ? 1 : a == "a-walk" ? 2 : a == "b-walk" ? 3 : 0;
    anim->PlayAnimation(CustrlAISprite::GetBodySprite(mData->Body, index), 1);
}

void CustrlScript::SetHeadSprite(std::string_view a) {
    engine::SpriteRenderer* head = mHeadSprite.Get();
    if (!mData || !head) return;
    const std::string& name = CustrlAISprite::GetHeadSprite(mData->Head, a == "b" ? 1 : 0);
    const engine::Sprite* sprite = AssetPoolSprite::GetSprite(mData->Bone, name);
    // A head that the sprite pool does not give clears the name, rather than leaving the head of
    // an earlier row on a reused object.
    head->SetSpriteName(sprite ? sprite->name : std::string());
}

void CustrlScript::ResetSpriteAnimSpeed() {
    if (Kestrel::SpriteAnim* anim = mSpriteAnim.Get()) anim->SetSpeed(TrafficScene::Modif_BuffSpeedPct);
}

void CustrlScript::SetDrawZOrder(std::int32_t value) {
    if (engine::SpriteRenderer* r = mHeadSprite.Get()) r->sortingOrder = value;
    if (engine::SpriteRenderer* r = mBodySprite.Get()) r->sortingOrder = value;
    if (mCustrlInGroup != CUSTRL_TUTORIAL) return;
    // Only a tutorial customer gets this far. Its own position is the fallback when the pointer
    // child or the camera is missing.
    engine::Vector3 spot = CachedTransform().position();
    const engine::SceneObject* pointer = mPointer.Get();
    if (const Gestures* camera = Gestures::Provider(); pointer && camera)
        spot = pointer->transform().position() / camera->GetIsScale() + kSpotMaskOffset;
    IFarmTutorial::SpotMask(spot);
}

// ---- payment and effects ------------------------------------------------------------------

engine::Vector3 CustrlScript::MoneyChanger2Position() { return CachedTransform().localPosition() + kMoneyChangerOffset; }

void CustrlScript::Cost() {
    // No machine, no payment: this is why Cost must run before the drinking state's Exit drops the
    // link.
    if (!mLinkJuicer) return;
    const std::int64_t price = RiroriSave::GetInstance().GetJuicesPrice();
    LocalSave::AddDollars(price, false);
    // The money is added first, so the displays refreshed here can already show the new sum.
    RiroriMoney::UpdateMoneyAll();
    TrafficScene::CreateMoneyChanger(this, price);
    UiEvents::CallOnEvent(kAddDollarsEvent);
}

namespace {

// The fill bar's world position; the agent's own without a bar.
engine::Vector3 BarPosition(CustrlScript& customer) {
    if (const WaitProgress* bar = customer.mDrinkCtrl.Get()) return bar->transform().position();
    return customer.CachedTransform().position();
}

}  // namespace

void CustrlScript::PlayCashEffect() {
    engine::SceneObject* effect = TrafficScene::SpawnEffect(kCashEffectUri, kCashEffectName);
    if (!effect) return;
    effect->transform().SetLocalScale({1, 1, 1});
    // The effect hangs beside the customer, not under it, so it stays at the place of payment
    // while the customer walks away.
    effect->SetParent(sceneObject().parent(), true);
    effect->transform().SetPosition(BarPosition(*this));
    TrafficScene::PlayAndReturn(effect, kEffectSecs);
}

void CustrlScript::PlayAngryEffect() {
    engine::SceneObject* effect = TrafficScene::SpawnEffect(kAngryEffectUri, kAngryEffectName);
    if (!effect) return;
    effect->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
    // Under the customer itself, so the emoji moves along with it on the way out.
    effect->SetParent(&sceneObject(), true);
    effect->transform().SetPosition(BarPosition(*this) + kAngryEmojiOffset);
    TrafficScene::PlayAndReturn(effect, kEffectSecs);
}

// ---- mover reports ------------------------------------------------------------------------

void CustrlScript::ReachedEnd() {
    switch (mCustrlState) {
        case CustrlStateBase::WAY_TO_EXIT:
        case CustrlStateBase::WAY_TO_ANGRY_EXIT:
            // The customer comes off the waiting list before DeInit gives its object back to the
            // pool, so the list cannot offer a pooled object.
            CustrlGenerator::RemoveCustrl(this);
            DeInit();
            break;
        case CustrlStateBase::WAY_TO_WAITING:
            ResetToIdle();
            if (mController) mController->GoToWaitingZone();
            break;
        case CustrlStateBase::WAY_TO_DRINKING:
            if (JuiceMachine* machine = mLinkJuicer.Get()) {
                const engine::Vector3 m = machine->transform().localPosition();
                const engine::Vector3 away = CachedTransform().localPosition() - m;
                // The distance turns the offset into a direction: an offset of (3, 4, 0) has
                // length 5, so the spot lies (0.6, 0.8, 0) times kDrinkSpotDistance from the
                // machine, on the side the customer came from.
                const float length = std::sqrt(away.x * away.x + away.y * away.y + away.z * away.z);
                // Standing on the machine, there is no side to take: the machine's own place.
                MoveToWanderZone(length > 0 ? m + away * (kDrinkSpotDistance / length) : m);
            }
            break;
        default: break;
    }
}

void CustrlScript::WanderEnd() {
    // A finished wander means different things by state. On the way to drink it is the last step
    // to the machine, so drinking starts; on the way out it is the moment to join the path;
    // otherwise the customer just stands.
    switch (mCustrlState) {
        case CustrlStateBase::WAY_TO_EXIT: GoToWayToExitFarm(); break;
        case CustrlStateBase::WAY_TO_DRINKING:
            ResetToIdle();
            if (mController) mController->GoToDrinking();
            break;
        default: ResetToIdle(); break;
    }
}

void CustrlScript::ReachedWaypoint(std::int32_t index) {
    if (mCustrlInGroup != CUSTRL_TUTORIAL || mCustrlState != CustrlStateBase::WAY_TO_WAITING ||
        index != kTutorialPauseWaypoint)
        return;
    // The mover is paused before the tutorial hears of it, so the customer has already stopped
    // when the tutorial reacts.
    if (mAIMoveCtrl) mAIMoveCtrl->TogglePause();
    IFarmTutorial::ReportEnd(EndCondition::CUSTRL_WAY_TO_PAUSE);
}

// ---- routes -------------------------------------------------------------------------------

const std::int32_t* CustrlScript::CurrentRoute(std::size_t& length) const {
    length = 0;
    if (!mLinkJuicerRoute) return nullptr;
    const Plumo::MBArray<std::int32_t>* route = mCustrlState == CustrlStateBase::WAY_TO_DRINKING ? &mLinkJuicerRoute->Route1
                                                : mCustrlState == CustrlStateBase::WAY_TO_EXIT   ? &mLinkJuicerRoute->Route2
                                                                                                 : nullptr;
    // An absent or empty route counts as none, so callers that get a pointer can rely on a length
    // of at least 1.
    if (!route || !*route || (*route)->empty()) return nullptr;
    length = (*route)->size();
    return (*route)->data();
}

void CustrlScript::AssignWaypoints(Trellin::PathWay* pathWay, std::span<engine::Vector3>& points) {
    if (!pathWay) return;
    std::vector<engine::Vector3>& cache = pathWay->mPointsArrayCache;
    std::size_t length = 0;
    const std::int32_t* route = CurrentRoute(length);
    // Without a route the span views the path's own points and nothing is copied. An empty path is
    // caught here too, since its last index would be -1 and leave the clamp below no valid range.
    if (!route || cache.empty()) {
        points = std::span<engine::Vector3>(cache);
        return;
    }
    points = Trellin::Vector3PathCache::CacheArray(static_cast<std::int32_t>(length));
    const std::int32_t last = static_cast<std::int32_t>(cache.size()) - 1;
    // Route numbers are kept inside the path: with 8 points, a route of 0, 3, 9 takes points 0, 3
    // and 7.
    for (std::size_t i = 0; i < length; ++i) points[i] = cache[static_cast<std::size_t>(std::clamp(route[i], 0, last))];
}

std::int32_t CustrlScript::Route2Waypoint(Trellin::PathWay* /*pathWay*/, std::int32_t index) {
    std::size_t length = 0;
    const std::int32_t* route = CurrentRoute(length);
    if (!route) return index;
    // Turns a place in the route back into a waypoint number of the whole path: with the route 0,
    // 3, 9, index 1 gives 3 and index 5 is clamped to the last entry, 9.
    return route[std::clamp<std::int32_t>(index, 0, static_cast<std::int32_t>(length) - 1)];
}

// ---- release ------------------------------------------------------------------------------

void CustrlScript::DropControls() {
    // The tick goes first, so no state runs while the mover is being dropped. The current state's
    // Exit is not called, so whatever it would undo is left to the caller.
    if (mController) mController->DeInit();
    mController.reset();
    if (mAIMoveCtrl) mAIMoveCtrl->Stop();
    mAIMoveCtrl.reset();
}

void CustrlScript::DeInit() {
    DropControls();
    if (WaitProgress* bar = mDrinkCtrl.Get()) bar->DeInit();
    // Cleared so that the next Init finds no bar and spawns a new one.
    mDrinkCtrl = nullptr;
    // Last, because after this the object belongs to the pool and may be handed out again.
    TemplatePoolExtensions::GreenRecycle(&sceneObject());
}

// Destroyed with its scene (not released by DeInit): its tick and its links go with it.
void CustrlScript::OnDestroy() {
    DropControls();
    // DropControls runs no Exit, so a customer destroyed while waiting or drinking must be taken
    // off the list and released from its machine here.
    CustrlGenerator::RemoveCustrl(this);
    if (JuiceMachine* machine = mLinkJuicer.Get()) machine->RemoveCustrl(this);
    mLinkJuicer = nullptr;
}

void CustrlScript::Register() { engine::FieldTable::RegisterComponent<CustrlScript>(kTypeName); }
