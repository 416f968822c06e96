/*
 * Runs a juice machine's cycle between full and empty. When RemoveCustrl leaves no linked
 * customer, SetJuiceEmpty starts CoGrowJuiceBoxing, which drives the bar, makes the machine full
 * again and hands it back through JuicerGenerator::AddFreeJuicer. A machine from CreateMachine
 * needs Init before use, as that binds its row and makes the bar and the trail point. Bar,
 * renderer, collider and customers are held as references that can come up empty, so they are
 * tested at each use.
 */
#include "farm/places/JuiceMachine.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "assets/AssetPoolSprite.h"
#include "assets/RoutineTool.h"
#include "assets/RoutineToolX.h"
#include "assets/TemplatePoolExtensions.h"
#include "board/FlowParticleHandler.h"
#include "engine/FieldTable.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "farm/GameDefine.h"
#include "farm/agents/CustrlScript.h"
#include "farm/agents/WaitProgress.h"
#include "farm/places/JuicerGenerator.h"
#include "farm/scene/CustrlUpdater.h"
#include "farm/scene/TrafficScene.h"
#include "scriptapi/WimbScriptListener.h"

namespace {

constexpr const char* kGrowRoutine = "CoGrowJuiceBoxing";
constexpr const char* kBarUri = "addons/pembies/WaitCooldown";
constexpr const char* kBlastUri = "addons/pembies/PS_PillarBlastBlue";
constexpr const char* kBoosterUri = "addons/pembies/PS_BoosterCashier";
constexpr const char* kBoosterName = "PS_Booster";

// The one click callback of every machine: the juice zone's click.
const std::function<void(engine::SceneObject*)>& ClickCallback() {
    static const std::function<void(engine::SceneObject*)> callback = [](engine::SceneObject*) {
        TrafficScene::OnFruitJuicerClickEvent();
    };
    return callback;
}

}  // namespace

JuiceMachine* JuiceMachine::CreateMachine(engine::SceneObject* GoParent, std::int32_t id) {
    engine::SceneObject* object = TemplatePoolExtensions::SpawnSceneObject(GoParent, Uri);
    if (!object) return nullptr;
    object->SetName("Machine-" + std::to_string(id));
    JuiceMachine* machine = object->GetComponent<JuiceMachine>();
    // A template without the component is of no use here, so the spawned object goes back to the
    // pool instead of staying under GoParent.
    if (!machine) TemplatePoolExtensions::GreenRecycle(object);
    return machine;
}

engine::Transform& JuiceMachine::CachedTransform() {
    if (!m_TransformCache) m_TransformCache = &transform();
    return *m_TransformCache;
}

void JuiceMachine::Awake() {
    if (engine::SceneObject* juicer = sceneObject().Find("juicer"))
        mSpriteRenderer = juicer->GetComponent<engine::SpriteRenderer>();
    mBoxCollider = GetComponent<engine::BoxCollider>();
}

void JuiceMachine::Init(std::int32_t id, bool IsLockState) {
    // Machine objects are pooled, so links and state of an earlier use are reset here.
    mCustrlsList.clear();
    mData = Plumo::mb_data_machine_list::Find(id);
    mState = FULL;
    mLockState = IsLockState;
    // A locked machine gets no picture yet; Unlock sets it.
    if (!mLockState) SetJuiceSprite();
    // DeInit empties this reference, so a machine taken from the pool again gets a new bar. The
    // trail point below is not dropped there and is reused while it still exists.
    if (!mJuiceGrowCtrl) {
        if (engine::SceneObject* bar = TemplatePoolExtensions::SpawnSceneObject(&sceneObject(), kBarUri)) {
            bar->SetName("JuiceGrowCtrl");
            bar->SetActive(false);
            bar->transform().SetLocalPosition({0, 60, 0});
            bar->transform().SetLocalScale({1, 1, 1});
            mJuiceGrowCtrl = bar->GetComponent<WaitProgress>();
            if (WaitProgress* progress = mJuiceGrowCtrl.Get()) progress->SetColor(engine::Color(1, 1, 0, 1));
        }
    }
    if (!mBoxHitCache) {
        engine::SceneObject* hit = engine::SceneObject::Create("BoxHit3");
        hit->SetParent(&sceneObject(), false);
        hit->transform().SetLocalPosition({0, 40, 0});
        mBoxHitCache = hit;
    }
    if (engine::SpriteRenderer* renderer = mSpriteRenderer.Get())
        renderer->sortingOrder = static_cast<int>(std::ceil(-0.666f - CachedTransform().localPosition().y));
    if (WimbScriptListener* listener = WimbScriptListener::GetScript(&sceneObject())) listener->onClick = ClickCallback();
}

void JuiceMachine::AddCustrl(CustrlScript* customer) { mCustrlsList.emplace_back(customer); }

void JuiceMachine::RemoveCustrl(CustrlScript* customer) {
    // References whose customer no longer exists are erased in the same pass, so they don't pile
    // up in the list.
    std::erase_if(mCustrlsList, [customer](const engine::Ref<CustrlScript>& c) { return c.Get() == customer || !c; });
    if (GetLinksCount() <= 0) SetJuiceEmpty();
}

std::int32_t JuiceMachine::GetLinksCount() const {
    // Counts live references only: a customer destroyed without being unlinked does not keep the
    // machine occupied.
    return static_cast<std::int32_t>(
        std::count_if(mCustrlsList.begin(), mCustrlsList.end(), [](const engine::Ref<CustrlScript>& c) { return bool(c); }));
}

void JuiceMachine::SetSprite(const std::string& name) {
    engine::SpriteRenderer* renderer = mSpriteRenderer.Get();
    if (!renderer) return;
    const engine::Sprite* sprite = AssetPoolSprite::GetSprite(kAtlas, name);
    // A name the atlas does not have is not passed on; the renderer gets an empty name instead of
    // keeping the previous picture.
    renderer->SetSpriteName(sprite ? name : std::string());
}

void JuiceMachine::SetJuiceEmpty() {
    // The state has to be EMPTY before the routine starts, because its refill loop ends as soon as
    // it sees another state.
    mState = EMPTY;
    SetSprite(kEmptySprite);
    RoutineToolX::X_RestartBoostRoutine(this, kGrowRoutine, CoGrowJuiceBoxing());
}

void JuiceMachine::SetJuiceSprite() {
    if (mData) SetSprite(mData->JuiceName);
}

void JuiceMachine::SetJuiceGrowCtrl(bool value) {
    WaitProgress* progress = mJuiceGrowCtrl.Get();
    if (!progress) return;
    progress->sceneObject().SetActive(value);
    // The bar is set back to zero on hiding as well as on showing, so the next refill does not
    // begin with the old fill.
    progress->SetProgress(0);
}

void JuiceMachine::Unlock() {
    // Without this test a call on an unlocked machine would show the full picture while it is
    // still refilling.
    if (!mLockState) return;
    mLockState = false;
    SetJuiceSprite();
}

void JuiceMachine::BoxClickEnable(bool value) {
    if (engine::BoxCollider* collider = mBoxCollider.Get()) collider->SetEnabled(value);
}

engine::Routine JuiceMachine::CoGrowJuiceBoxing() {
    co_await RoutineTool::waitForEndOfFrame;
    // Read once for each refill: a change of the boxing time while the bar is running counts from
    // the next refill on.
    const float boxing = TrafficScene::GetJuiceBoxingTime();
    // Times this short skip the bar and take a fixed 0.05 s. The branch also keeps a zero time
    // away from the division in the loop below.
    if (boxing < 0.05f) {
        SetJuiceGrowCtrl(false);
        co_await engine::WaitForSeconds{0.05f};
        if (WaitProgress* progress = mJuiceGrowCtrl.Get()) progress->SetProgress(1);
        mState = FULL;
        PlayJuiceBlastEffect();
        JuicerGenerator::AddFreeJuicer(this);
        SetJuiceSprite();
        co_return;
    }
    SetJuiceGrowCtrl(true);
    const float start = CustrlUpdater::AliveTime();
    for (;;) {
        // Another call, such as Init on reuse, may have made the machine full during a wait; the
        // routine then stops without adding it to the free list.
        if (mState != EMPTY) co_return;
        const float elapsed = CustrlUpdater::AliveTime() - start;
        if (elapsed > boxing) break;
        // With a boxing time of 4 s, 1 s elapsed shows 0.25. The loop is left on the first frame
        // past 4 s, so the fill stays at or below 1.
        if (WaitProgress* progress = mJuiceGrowCtrl.Get()) progress->SetProgress(elapsed / boxing);
        co_await engine::WaitForNextFrame{};
    }
    if (WaitProgress* progress = mJuiceGrowCtrl.Get()) progress->SetProgress(1);
    // FULL comes before the free list because the dispatch step hands out a full machine only. The
    // machine can be taken from here on, while its picture follows 0.12 s later.
    mState = FULL;
    PlayJuiceBlastEffect();
    JuicerGenerator::AddFreeJuicer(this);
    co_await engine::WaitForSeconds{0.12f};
    SetJuiceSprite();
    SetJuiceGrowCtrl(false);
    co_await engine::WaitForNextFrame{};
}

void JuiceMachine::PlayJuiceBlastEffect() {
    engine::SceneObject* blast = TrafficScene::SpawnEffect(kBlastUri, "PS_JuiceBlast");
    if (!blast) return;
    blast->transform().SetLocalScale({0.64f, 0.64f, 0.64f});
    // The blast is put beside the machine, not under it, and is moved to the bar when there is
    // one.
    blast->SetParent(sceneObject().parent(), true);
    if (WaitProgress* progress = mJuiceGrowCtrl.Get()) blast->transform().SetPosition(progress->transform().position());
    TrafficScene::PlayAndReturn(blast, 2);
}

void JuiceMachine::PlayBoosterEffect() {
    engine::SceneObject* booster = TrafficScene::SpawnEffect(kBoosterUri, kBoosterName);
    if (!booster) return;
    // It has to hang under the machine under this name, since StopBoosterEffect finds it by
    // searching the machine's own object for kBoosterName.
    booster->SetParent(&sceneObject(), true);
    booster->transform().SetPosition(CachedTransform().position());
    TrafficScene::PlayAndReturn(booster, GameDefine::BuffBoosterSpin + 1);
}

void JuiceMachine::StopBoosterEffect() {
    engine::SceneObject* booster = sceneObject().Find(kBoosterName);
    if (!booster) return;
    if (FlowParticleHandler* set = booster->GetComponent<FlowParticleHandler>())
        set->Dead();
    else
        TemplatePoolExtensions::GreenRecycle(booster);
}

void JuiceMachine::DeInit() {
    if (WaitProgress* progress = mJuiceGrowCtrl.Get()) progress->DeInit();
    mJuiceGrowCtrl = nullptr;
}

void JuiceMachine::RecycleCustrlToPool() {
    // A customer's DeInit may unlink it from this machine, so the list is walked from a copy.
    const std::vector<engine::Ref<CustrlScript>> linked = std::move(mCustrlsList);
    mCustrlsList.clear();
    for (const auto& customer : linked)
        if (CustrlScript* live = customer.Get()) live->DeInit();
}

void JuiceMachine::RecycleToPool() { TemplatePoolExtensions::GreenRecycle(&sceneObject()); }

void JuiceMachine::OnDestroy() {
    // Destroyed with its scene: the links go with it.
    mCustrlsList.clear();
}

void JuiceMachine::Register() { engine::FieldTable::RegisterComponent<JuiceMachine>(kTypeName); }
