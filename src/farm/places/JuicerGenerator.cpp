/*
 * Decides where the machines stand and which of them serves next. CreateJuicerPath has to fill
 * mPointsList before Init, which places no more machines than there are points. mJuicersDic holds
 * the placed machines by row id, while mFreeJuicersList is a queue of those ready to serve:
 * OnUpdateFixed takes its head, and a machine's refill puts it back at the end through
 * AddFreeJuicer. The static functions reach the same lists through Live.
 */
#include "farm/places/JuicerGenerator.h"

#include <algorithm>

#include "assets/TemplatePoolExtensions.h"
#include "farm/agents/CustrlGenerator.h"
#include "farm/agents/CustrlScript.h"
#include "farm/boosters/BoosterControl.h"
#include "farm/camera/Gestures.h"
#include "farm/paths/PathWay.h"
#include "farm/paths/PathWayManager.h"
#include "farm/places/JuiceMachine.h"
#include "farm/save/RiroriMoney.h"
#include "farm/save/RiroriSave.h"
#include "farm/scene/TrafficScene.h"
#include "foundation/log/FWDebugUtil.h"
#include "foundation/shell/UiEvents.h"
#include "masterdata/MBData.h"
#include "ui/tools/FPMath.h"

JuicerGenerator::JuicerGenerator() { mFreeJuicersList.reserve(10); }

JuicerGenerator* JuicerGenerator::Live() {
    TrafficScene* scene = TrafficScene::Instance();
    // A missing scene and a scene without a generator both give null, so callers need one test.
    return scene ? scene->mJuicerGenerator.get() : nullptr;
}

void JuicerGenerator::CreateJuicerPath() {
    engine::SceneObject* object = TemplatePoolExtensions::SpawnSceneObject(mScrollParent.Get(), Uri);
    if (!object) {
        FWDebugUtil::LogError("[JuicerGenerator] no placement path from {0}", Uri);
        return;
    }
    object->SetName("TrafficJuicer");
    if (auto* paths = object->GetComponent<Trellin::PathWayManager>()) {
        paths->Init();
        // The points are copied into mPointsList, which is why the path object can be recycled
        // right below. Without the path the list gets no points, and with none Init places no
        // machine.
        if (const Trellin::PathWay* path = paths->FindPathWay(kPathName)) mPointsList = path->mPointsArrayCache;
    }
    TemplatePoolExtensions::GreenRecycle(object);
}

JuiceMachine* JuicerGenerator::Place(std::int32_t id, std::size_t point, bool buff) {
    JuiceMachine* machine = JuiceMachine::CreateMachine(mScrollParent.Get(), id);
    if (!machine) return nullptr;
    // The position is set before Init, which derives the sorting order from it. The index is not
    // checked here: point must be below mPointsList.size(), as both callers make sure.
    machine->CachedTransform().SetLocalPosition(mPointsList[point]);
    machine->Init(id, false);
    if (buff) machine->PlayBoosterEffect();
    // Replaces an entry of the same id whose machine is gone.
    mJuicersDic[id] = machine;
    return machine;
}

void JuicerGenerator::Init() {
    const RiroriSave& save = RiroriSave::GetInstance();
    const bool buff = BoosterControl::GetIsBuffOpen(BoosterControl::kBuffDrink);
    // With 5 points and 7 saved machines the first 5 are placed; the other two stay in the save
    // without a machine.
    const std::size_t count = std::min(mPointsList.size(), save.mMachinesList.size());
    for (std::size_t i = 0; i < count; ++i) {
        const Plumo::mb_data_machine_list* row = Plumo::mb_data_machine_list::Find(save.mMachinesList[i]);
        // An id without a row leaves its point empty; the machines after it keep their own points.
        if (!row) continue;
        if (JuiceMachine* machine = Place(row->id, i, buff)) mFreeJuicersList.emplace_back(machine);
    }
    FPMath::Shuffle(mFreeJuicersList);
}

void JuicerGenerator::DeInit() {
    mFreeJuicersList.clear();
    for (auto& [id, ref] : mJuicersDic) {
        JuiceMachine* machine = ref.Get();
        if (!machine) continue;
        machine->DeInit();
        // The customers go before the machine does, because their DeInit may still reach back to
        // it.
        machine->RecycleCustrlToPool();
        machine->RecycleToPool();
    }
    mJuicersDic.clear();
}

void JuicerGenerator::OnUpdateFixed() {
    // A head whose machine is gone is dropped; a live head stays until it is handed out.
    while (!mFreeJuicersList.empty() && !mFreeJuicersList.front()) mFreeJuicersList.erase(mFreeJuicersList.begin());
    if (mFreeJuicersList.empty()) return;
    JuiceMachine* head = mFreeJuicersList.front().Get();
    // Only the head is looked at. While it is not ready, the machines behind it wait too, and the
    // list stays as it is.
    if (head->GetLinksCount() > 0 || head->mState != JuiceMachine::FULL || head->mLockState) return;
    CustrlScript* customer = CustrlGenerator::GetWaitingFor();
    // The head leaves the list only once a customer is found, so a step with nobody waiting does
    // not cost it its turn.
    if (!customer) return;
    mFreeJuicersList.erase(mFreeJuicersList.begin());
    head->AddCustrl(customer);
    customer->GoToDrinkingZone(head);
}

void JuicerGenerator::AddFreeJuicer(JuiceMachine* current) {
    JuicerGenerator* generator = Live();
    if (!generator || !current) return;
    auto& free = generator->mFreeJuicersList;
    // A second entry would bring the machine up for a customer twice in one cycle.
    if (std::find(free.begin(), free.end(), current) == free.end()) free.emplace_back(current);
}

std::int32_t JuicerGenerator::GetCountOfMachine() {
    const JuicerGenerator* generator = Live();
    if (!generator) return 0;
    return static_cast<std::int32_t>(std::count_if(generator->mJuicersDic.begin(), generator->mJuicersDic.end(),
                                                   [](const auto& entry) { return bool(entry.second); }));
}

void JuicerGenerator::DoMachinesUnlock() {
    JuicerGenerator* generator = Live();
    if (!generator) return;
    RiroriSave& save = RiroriSave::GetInstance();
    // The level names a place: 1 the first point, up to the number of points.
    const std::int32_t points = static_cast<std::int32_t>(generator->mPointsList.size());
    // With 6 points, level 3 gives index 2, the third row and the third point. Level 0 gives -1,
    // and level 7 or more gives 6; both are turned away by the next line.
    const std::int32_t idx = std::min(points, save.mMachinesLevel - 1);
    if (idx < 0 || idx >= points) return;
    const Plumo::mb_data_machine_list* row = Plumo::mb_data_machine_list::Get(idx);
    if (!row) return;
    const bool buff = BoosterControl::GetIsBuffOpen(BoosterControl::kBuffDrink);
    // A machine already standing ends the call before the save, the free list or the event is
    // touched.
    if (auto placed = generator->mJuicersDic.find(row->id); placed != generator->mJuicersDic.end() && placed->second)
        return;
    // The id enters the save once, and the income is recomputed only when the list has grown. A
    // machine that was saved but is not standing is placed without either.
    if (std::find(save.mMachinesList.begin(), save.mMachinesList.end(), row->id) == save.mMachinesList.end()) {
        save.mMachinesList.push_back(row->id);
        save.UpdateDollarsPerSecond();
        RiroriMoney::UpdateMoneyInCome();
    }
    // At the front, the new machine is the next one the dispatch step looks at.
    if (JuiceMachine* machine = generator->Place(row->id, static_cast<std::size_t>(idx), buff))
        generator->mFreeJuicersList.insert(generator->mFreeJuicersList.begin(), engine::Ref<JuiceMachine>(machine));
    UiEvents::CallOnEvent("TASKPOPUP_IS_COMPLETION");
}

void JuicerGenerator::ClickToEnlarge(bool isDragScroll) {
    if (JuicerGenerator* generator = Live())
        for (auto& [id, machine] : generator->mJuicersDic)
            if (machine) machine->BoxClickEnable(isDragScroll);
}

void JuicerGenerator::DoMachinesBoosterEffect() {
    if (JuicerGenerator* generator = Live())
        for (auto& [id, machine] : generator->mJuicersDic)
            if (machine) machine->PlayBoosterEffect();
}

void JuicerGenerator::DoMachinesBoosterDispear() {
    if (JuicerGenerator* generator = Live())
        for (auto& [id, machine] : generator->mJuicersDic)
            if (machine) machine->StopBoosterEffect();
}

void JuicerGenerator::PlayJuicerTrailEffect(engine::Vector3 position1) {
    TrafficScene* scene = TrafficScene::Instance();
    JuicerGenerator* generator = Live();
    if (!generator) return;
    const RiroriSave& save = RiroriSave::GetInstance();
    const std::int32_t points = static_cast<std::int32_t>(generator->mPointsList.size());
    // The same index as in DoMachinesUnlock, so the trail leads to the machine of the current
    // level; if that machine is not standing, no trail is played.
    const Plumo::mb_data_machine_list* row = Plumo::mb_data_machine_list::Get(std::min(points, save.mMachinesLevel - 1));
    if (!row) return;
    auto placed = generator->mJuicersDic.find(row->id);
    JuiceMachine* machine = placed != generator->mJuicersDic.end() ? placed->second.Get() : nullptr;
    if (!machine) return;
    engine::SceneObject* hit = machine->mBoxHitCache.Get();
    engine::Vector3 end = hit ? hit->transform().position() : machine->CachedTransform().position();
    if (const Gestures* camera = Gestures::Provider()) {
        const float zoom = camera->GetIsScale();
        // The end point is divided by the camera's scale: x = 300 at scale 1.5 becomes 200. A
        // scale of zero is left out, as it cannot divide.
        if (zoom != 0) end = end / zoom;
    }
    // The scene cannot be null here, because Live gives a generator only when there is a scene.
    scene->PlayTutorialPathTrailEffect(position1, end, {0, 0.15f, 0});
}
