/*
 * Runs a frame clock that spawns customers and keeps the shared list of those waiting. A pass of
 * the clock spawns at most one customer and sends it walking; the customer joins the list later,
 * when its waiting state begins. It leaves the list by being taken as the head, by losing patience
 * or by being released. Adding, removing, taking and counting all prune first, so they work on
 * live customers.
 */
#include "farm/agents/CustrlGenerator.h"

#include <algorithm>
#include <limits>

#include "assets/TemplatePoolExtensions.h"
#include "engine/Time.h"
#include "farm/agents/IFarmTutorial.h"
#include "farm/agents/CustrlScript.h"
#include "farm/save/RiroriSave.h"
#include "farm/scene/TrafficScene.h"
#include "masterdata/MBData.h"

void CustrlGenerator::Init() {
    // A zero interval lets the first update with any time gone by produce a customer at once.
    mTimeToProduce = 0;
    mElapsedTime = 0;
}

void CustrlGenerator::DeInit() {}

float CustrlGenerator::GetNextTimeToProduce() {
    const std::int32_t rate = RiroriSave::GetInstance().mPeopleToProducePerSecond;
    // An infinite interval is never passed by the strict test in OnUpdateProduce, and the early
    // return keeps zero out of the division. A rate of 50 gives 60 / 50 = 1.2 seconds.
    if (rate <= 0) return std::numeric_limits<float>::infinity();
    return 60.0f / static_cast<float>(rate);
}

void CustrlGenerator::OnUpdateProduce() {
    if (IFarmTutorial::IsCustrlStopProduce()) return;
    mElapsedTime += engine::Time::deltaTime();
    if (!(mElapsedTime > mTimeToProduce)) return;
    if (WaitingCount() < kMaxWaiting) {
        const std::int32_t rows = Plumo::mb_data_customer_list::Count();
        const Plumo::mb_data_customer_list* row =
            rows > 0 ? Plumo::mb_data_customer_list::Get(TrafficScene::Random(0, rows)) : nullptr;
        if (row)
            if (CustrlScript* customer = CreateCustomer(mCustrlParent.Get(), row->id)) customer->GoToWayToWaitingZone();
    }
    // Subtracting keeps the overshoot: with an interval of 1.2 and 1.25 gathered, 0.05 counts
    // toward the next customer. This must use the old interval, so it comes before the new one is
    // read.
    mElapsedTime -= mTimeToProduce;
    mTimeToProduce = GetNextTimeToProduce();
}

CustrlScript* CustrlGenerator::CreateCustomer(engine::SceneObject* CustrlParent, std::int32_t id) {
    engine::SceneObject* object = TemplatePoolExtensions::SpawnSceneObject(CustrlParent, Uri);
    CustrlScript* customer = object ? object->GetComponent<CustrlScript>() : nullptr;
    if (customer) customer->Init(id);
    return customer;
}

CustrlScript* CustrlGenerator::CreateCustomer() {
    TrafficScene* scene = TrafficScene::Instance();
    const CustrlGenerator* generator = scene ? scene->mCustrlGenerator.get() : nullptr;
    if (!generator) return nullptr;
    const std::int32_t rows = Plumo::mb_data_customer_list::Count();
    if (rows <= 0) return nullptr;
    const Plumo::mb_data_customer_list* row = Plumo::mb_data_customer_list::Get(TrafficScene::Random(0, rows));
    return row ? CreateCustomer(generator->mCustrlParent.Get(), row->id) : nullptr;
}

void CustrlGenerator::Prune() {
    // Gone: destroyed, or put away inactive with a scene that was torn down.
    std::erase_if(mQueueNextCustrl, [](const engine::Ref<CustrlScript>& customer) {
        const CustrlScript* live = customer.Get();
        return !live || live->IsDestroyPending() || !live->sceneObject().activeInHierarchy();
    });
}

void CustrlGenerator::AddWaitCustrl(CustrlScript* customer) {
    if (!customer) return;
    Prune();
    if (std::find(mQueueNextCustrl.begin(), mQueueNextCustrl.end(), customer) != mQueueNextCustrl.end()) return;
    // With A and B waiting, wave customer C makes the list C, A, B, and a later wave customer D
    // makes it D, C, A, B.
    if (customer->mCustrlInGroup == CustrlScript::CUSTRL_SHOPPING_GROUP)
        mQueueNextCustrl.insert(mQueueNextCustrl.begin(), engine::Ref<CustrlScript>(customer));
    else
        mQueueNextCustrl.emplace_back(customer);
}

void CustrlGenerator::RemoveCustrl(CustrlScript* customer) {
    // Runs before the null test, so even a call without a customer cleans the list.
    Prune();
    if (!customer) return;
    std::erase_if(mQueueNextCustrl, [customer](const engine::Ref<CustrlScript>& c) { return c == customer; });
}

CustrlScript* CustrlGenerator::GetWaitingFor() {
    Prune();
    if (mQueueNextCustrl.empty()) return nullptr;
    // Prune has just dropped the dead entries, so this head is live.
    CustrlScript* head = mQueueNextCustrl.front().Get();
    mQueueNextCustrl.erase(mQueueNextCustrl.begin());
    return head;
}

std::vector<CustrlScript*> CustrlGenerator::Waiting() {
    Prune();
    std::vector<CustrlScript*> live;
    live.reserve(mQueueNextCustrl.size());
    for (const auto& customer : mQueueNextCustrl) live.push_back(customer.Get());
    return live;
}

std::int32_t CustrlGenerator::WaitingCount() {
    Prune();
    return static_cast<std::int32_t>(mQueueNextCustrl.size());
}

void CustrlGenerator::ResetStatics() { mQueueNextCustrl.clear(); }
