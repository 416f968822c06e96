/*
 * Builds the farm scene under the map, drives its generators and offers static entry points for
 * paths, waves, speeds, view and pause. CreateInstance spawns the scene object, creates the five
 * generators and then the two path sets; Free de-initialises the generators before it recycles the
 * object. Update produces cars and customers, while the fixed step shares its work between
 * machines, fruit boxes and parking. The static functions reach the scene through Live() and do
 * nothing, or return null, without one. Pause depth and the buff factors are shared state that
 * ResetStatics puts back.
 */
#include "farm/scene/TrafficScene.h"

#include <string>
#include <utility>

#include "assets/RoutineTool.h"
#include "assets/RoutineToolX.h"
#include "assets/TemplatePoolExtensions.h"
#include "board/TaskReport.h"
#include "engine/FieldTable.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "farm/GameDefine.h"
#include "farm/agents/CarAIScript.h"
#include "farm/agents/CustrlScript.h"
#include "farm/camera/Gestures.h"
#include "farm/save/RiroriSave.h"
#include "foundation/GCOptimize.h"
#include "foundation/log/FWDebugUtil.h"
#include "foundation/shell/UiEvents.h"
#include "masterdata/MBData.h"
#include "scriptapi/WimbScriptListener.h"
#include "ui/tools/M5UIPrefs.h"
#include "ui/widgets/WimbLazyTexture.h"

namespace {

// A function-local static is constructed on first use, so a note can be set however early the
// caller runs.
TrafficScene::GeneratorNote& GeneratorNotes() {
    static TrafficScene::GeneratorNote note;
    return note;
}

// A click on the zone runs `handler`, replacing the zone's click handler.
void BindClick(engine::SceneObject* zone, void (*handler)()) {
    if (WimbScriptListener* listener = WimbScriptListener::GetScript(zone))
        listener->onClick = [handler](engine::SceneObject*) { handler(); };
}

}  // namespace

// ---- creation and teardown ----

void TrafficScene::CreateInstance() {
    // A second call while a scene lives changes nothing, so the caller need not check first.
    if (Live()) return;
    engine::SceneObject* parent = Gestures::MapParent();
    if (!parent) {
        FWDebugUtil::Log(kNoMapParent);
        return;
    }
    engine::SceneObject* object = TemplatePoolExtensions::SpawnSceneObject(parent, kSceneUri);
    TrafficScene* scene = object ? object->GetComponent<TrafficScene>() : nullptr;
    if (!scene) {
        FWDebugUtil::LogError("[TrafficScene] no farm scene from {0}", kSceneUri);
        // An object that spawned without the TrafficScene component is given back, so it does not
        // stay under the map parent.
        if (object) TemplatePoolExtensions::GreenRecycle(object);
        return;
    }
    object->SetName("TrafficScene");
    mInstance = scene;
    // The generators come before the path sets, so FindCarWay and FindCustrlWay have no path set
    // to search while the generators' Init runs.
    scene->CreateGenerator();
    scene->mPathCustomer = scene->CreatePaths(kCustomerPathsUri, "PathCustomer");
    scene->mPathCar = scene->CreatePaths(kCarPathsUri, "PathCar");
    scene->BindZoneClicks();
    UiEvents::CallOnEvent("TASKPOPUP_IS_COMPLETION");
}

// Each generator gets its parent first, then its own creation step where it has one (waiting zone,
// path or parking place), and Init last. The parent is the scroll content found in Awake; it is
// null when the scroll list was not found.
void TrafficScene::CreateGenerator() {
    engine::SceneObject* scroll = ScrollContent();
    mCustrlGenerator = std::make_unique<CustrlGenerator>();
    mCustrlGenerator->mCustrlParent = scroll;
    mCustrlGenerator->Init();
    Note("customers Init");

    mCarGenerator = std::make_unique<CarGenerator>();
    mCarGenerator->mCarsParent = scroll;
    mCarGenerator->CreateWaitingZone();
    mCarGenerator->Init();
    Note("cars Init");

    mJuicerGenerator = std::make_unique<JuicerGenerator>();
    mJuicerGenerator->mScrollParent = scroll;
    mJuicerGenerator->CreateJuicerPath();
    mJuicerGenerator->Init();
    Note("machines Init");

    mFruitGenerator = std::make_unique<FruitGenerator>();
    mFruitGenerator->mScrollParent = scroll;
    mFruitGenerator->CreateFruitPath();
    mFruitGenerator->Init();
    Note("boxes Init");

    mParkingGenerator = std::make_unique<ParkingGenerator>();
    mParkingGenerator->mScrollParent = scroll;
    mParkingGenerator->CreateParkingPlace();
    mParkingGenerator->Init();
    Note("parking Init");
}

// Spawns a path set under the scroll content and initialises it before handing it out. The result
// is null when the spawn fails or the object has no PathWayManager; path lookups then return null
// as well.
engine::Ref<Trellin::PathWayManager> TrafficScene::CreatePaths(const char* uri, const char* name) {
    engine::SceneObject* object = TemplatePoolExtensions::SpawnSceneObject(ScrollContent(), uri);
    if (!object) {
        FWDebugUtil::LogError("[TrafficScene] no path set from {0}", uri);
        return nullptr;
    }
    object->SetName(name);
    auto* paths = object->GetComponent<Trellin::PathWayManager>();
    if (paths) paths->Init();
    return paths;
}

void TrafficScene::BindZoneClicks() {
    BindClick(m_FruitBoxingZone.Get(), &OnFruitBoxingClickEvent);
    BindClick(m_FruitJuicerZone.Get(), &OnFruitJuicerClickEvent);
    BindClick(m_FarmParkingZone.Get(), &OnFarmParkingClickEvent);
    // The parking space zone shares the farm parking handler, so a click on either raises the same
    // event.
    BindClick(m_ParkingSpaceZone.Get(), &OnFarmParkingClickEvent);
}

// Finds the scroll view, its list and the drag box by child name. A child that is missing leaves
// its reference unset, and the functions that use it test for that. F_Scroll matters most:
// ScrollContent, and with it the parent of the generators and path sets, comes from it.
void TrafficScene::Awake() {
    if (engine::SceneObject* view = M5UIPrefs::GO_FindCall_X(&sceneObject(), "ScrollView")) {
        F_ScrollView = view->GetComponent<M3UIScrollView>();
        if (engine::SceneObject* list = M5UIPrefs::GO_FindCall_X(view, "ScrollObject")) {
            if (M3UIScrollObjects* scroll = list->GetComponent<M3UIScrollObjects>()) {
                F_Scroll = scroll;
                scroll->Init();
                scroll->onDragWithinBounds = &Gestures::CorrectPosition;
                Gestures::BoardTarget = &scroll->sceneObject();
                Gestures::BoardScale = engine::Vector2(1280, 1280);
                Gestures::SelfCorrectBounds();
                Gestures::SetEnlarge(true);
            }
        }
        if (engine::SceneObject* drag = M5UIPrefs::GO_FindCall_X(view, "DragControl"))
            F_DragBoxCol = drag->GetComponent<engine::BoxCollider>();
    }
    // This has to follow the search above, because SetDragSvGap does nothing until F_ScrollView is
    // set.
    SetDragSvGap(static_cast<float>(GameDefine::dragForce));
}

namespace {

// The generator de-initialised and dropped.
template <class G>
void DropGenerator(std::unique_ptr<G>& generator) {
    if (generator) generator->DeInit();
    generator.reset();
}

// The generator, when there is one, de-initialised and initialised again; true when there was.
template <class G>
bool ReSyncGenerator(G* generator) {
    // The generator object itself is kept, and creation steps such as CreateJuicerPath or
    // CreateWaitingZone are not repeated here; only DeInit and Init run.
    if (!generator) return false;
    generator->DeInit();
    generator->Init();
    return true;
}

}  // namespace

// The generators go while the scene object still exists and mInstance is still set, so their
// DeInit can still look the scene up. Only then is the object recycled and the instance cleared.
// BoardTarget pointed at this scene's scroll object since Awake, so it is cleared too.
void TrafficScene::Free() {
    TrafficScene* scene = Live();
    if (!scene) return;
    DropGenerator(scene->mCarGenerator);
    Note("cars DeInit");
    DropGenerator(scene->mCustrlGenerator);
    Note("customers DeInit");
    DropGenerator(scene->mParkingGenerator);
    Note("parking DeInit");
    DropGenerator(scene->mFruitGenerator);
    Note("boxes DeInit");
    DropGenerator(scene->mJuicerGenerator);
    Note("machines DeInit");
    TemplatePoolExtensions::GreenRecycle(&scene->sceneObject());
    mInstance = nullptr;
    Gestures::BoardTarget = nullptr;
}

void TrafficScene::ReSyncCreateLogic() {
    TrafficScene* scene = Live();
    if (!scene) return;
    // A step is noted only when its generator exists, unlike in Free, where the notes are sent
    // regardless.
    if (ReSyncGenerator(scene->mCustrlGenerator.get())) Note("customers ReSync");
    if (ReSyncGenerator(scene->mCarGenerator.get())) Note("cars ReSync");
    if (ReSyncGenerator(scene->mParkingGenerator.get())) Note("parking ReSync");
    if (ReSyncGenerator(scene->mJuicerGenerator.get())) Note("machines ReSync");
    if (ReSyncGenerator(scene->mFruitGenerator.get())) Note("boxes ReSync");
}

void TrafficScene::OnApplicationQuit() { RiroriSave::SaveOnQuit(); }

// ---- frame and fixed step ----

void TrafficScene::Update() {
    if (mCarGenerator) mCarGenerator->OnUpdateProduce();
    if (mCustrlGenerator) mCustrlGenerator->OnUpdateProduce();
}

void TrafficScene::FixedUpdate() { OnUpdateFixed(); }

// Machines are updated in every fixed step; after that, fruit loading and parking compete for the
// rest. With FreeBoxIsEmpty true and a parking generator present, parking runs and loading is
// skipped. Otherwise FruitBoxLoadWay2 is tried first, and parking gets the step only when it
// returns false. Each route runs ParkingUpdateFixed at most once per step.
void TrafficScene::OnUpdateFixed() {
    if (mJuicerGenerator) mJuicerGenerator->OnUpdateFixed();
    if (mFruitGenerator) {
        if (mFruitGenerator->FreeBoxIsEmpty() && mParkingGenerator) {
            mParkingGenerator->ParkingUpdateFixed();
            return;
        }
        if (mFruitGenerator->FruitBoxLoadWay2()) return;
    }
    if (mParkingGenerator) mParkingGenerator->ParkingUpdateFixed();
}

// ---- paths and zones ----

Trellin::PathWay* TrafficScene::FindCarWay(std::string_view pathWayName) {
    const TrafficScene* scene = Live();
    const Trellin::PathWayManager* paths = scene ? scene->mPathCar.Get() : nullptr;
    return paths ? paths->FindPathWay(pathWayName) : nullptr;
}

Trellin::PathWay* TrafficScene::FindCustrlWay(std::string_view pathWayName) {
    const TrafficScene* scene = Live();
    const Trellin::PathWayManager* paths = scene ? scene->mPathCustomer.Get() : nullptr;
    return paths ? paths->FindPathWay(pathWayName) : nullptr;
}

// Parking ways are part of the car path set, so they are looked up by name there.
Trellin::PathWay* TrafficScene::FindParkingWay(std::string_view pathWayName) { return FindCarWay(pathWayName); }

engine::SceneObject* TrafficScene::ScrollContent() const {
    const M3UIScrollObjects* scroll = F_Scroll.Get();
    return scroll ? &scroll->sceneObject() : nullptr;
}

engine::Transform* TrafficScene::GetScroll() const {
    engine::SceneObject* content = ScrollContent();
    return content ? &content->transform() : nullptr;
}

void TrafficScene::OnFruitBoxingClickEvent() { UiEvents::CallOnEvent("RIRORI_CLICK_FRUITBOXING"); }

void TrafficScene::OnFruitJuicerClickEvent() { UiEvents::CallOnEvent("RIRORI_CLICK_FRUITJUICER"); }

void TrafficScene::OnFarmParkingClickEvent() { UiEvents::CallOnEvent("RIRORI_CLICK_FARMPARKING"); }

// ---- tunables ----

float TrafficScene::GetCarsMoveSpeed(std::int32_t m) {
    // The buff is a plain factor, not a percentage: 1 is neutral. With m = 2 and a buff of 1.5 the
    // speed is 3 times CarMoveSpeed; an m other than 2 leaves only the buff.
    return GameDefine::CarMoveSpeed * (m == 2 ? 2.0f : 1.0f) * Modif_BuffSpeedPct;
}

float TrafficScene::GetCustrlMoveSpeed(std::int32_t m) {
    return GameDefine::CustrlMoveSpeed * (m == 2 ? 2.0f : 1.0f) * Modif_BuffSpeedPct;
}

float TrafficScene::GetDrinkTime(std::int32_t m) {
    // For durations the factor works the other way round: a buff below 1 makes the step shorter.
    // With a buff of 0.5 and m = 2 the result is a quarter of DrinkSpin.
    const float time = GameDefine::DrinkSpin * Modif_BuffDrinkPct;
    return m == 2 ? time * 0.5f : time;
}

float TrafficScene::GetCarsBillTime(std::int32_t m) {
    const float time = GameDefine::CarsBillSpin * Modif_BuffCarsBillPct;
    return m == 2 ? time * 0.5f : time;
}

// Juice boxing shares the drinking buff and fruit boxing the car billing buff, so changing one of
// those factors shifts two durations. Neither takes the m = 2 halving.
float TrafficScene::GetJuiceBoxingTime() { return GameDefine::JuiceBoxingSpin * Modif_BuffDrinkPct; }

float TrafficScene::GetFruitBoxingTime() { return GameDefine::FruitBoxingSpin * Modif_BuffCarsBillPct; }

std::int32_t TrafficScene::Random(std::int32_t min, std::int32_t max) { return engine::Random::Range(min, max); }

float TrafficScene::Random(float min, float max) { return engine::Random::Range(min, max); }

// Picks a point in the space of the zone's parent, because it starts from localPosition. With a
// centre of 0, x = 100 and a width of 40, the result lies between 80 and 120. The depth ignores
// the zone and is drawn between -1 and 0. Without a zone the point is the origin.
engine::Vector3 TrafficScene::RandomSpot(const engine::BoxCollider* zone) {
    if (!zone) return {0, 0, 0};
    const engine::Vector3 p = zone->transform().localPosition();
    const engine::Vector3 c = zone->center;
    const engine::Vector3 s = zone->size;
    const float x = p.x - c.x + Random(-s.x * 0.5f, s.x * 0.5f);
    const float y = p.y - c.y + Random(-s.y * 0.5f, s.y * 0.5f);
    const float z = Random(-1.0f, 0.0f);
    return {x, y, z};
}

engine::Vector3 TrafficScene::GetRandomWaitingPosition() const { return RandomSpot(m_CustrlWaitingZone.Get()); }

engine::Vector3 TrafficScene::GetCustrlWavePosition() const { return RandomSpot(m_CustrlWaveZone.Get()); }

engine::Vector3 TrafficScene::GetCarsWavePosition() const { return RandomSpot(m_CarsWaveZone.Get()); }

// ---- waves ----

void TrafficScene::AddWaveCustrl() {
    TrafficScene* scene = Live();
    if (!scene) return;
    // The task step counts when the wave is started, not when its customers have arrived, and not
    // at all without a scene.
    TaskReport::AddTaskStepValue(TaskReport::TASK_CHILD_WAVE, 1);
    RoutineToolX::X_StartBoostRoutine(scene, "CoCustrlWave", CoCustrlWaveGenerator());
}

void TrafficScene::AddWaveCars() {
    TrafficScene* scene = Live();
    if (!scene) return;
    TaskReport::AddTaskStepValue(TaskReport::TASK_CARS_WAVE, 1);
    RoutineToolX::X_StartBoostRoutine(scene, "CoCarsWave", CoCarsWaveGenerator());
}

engine::Routine TrafficScene::CoCustrlWaveGenerator() {
    const std::int32_t rows = Plumo::mb_data_customer_list::Count();
    for (std::int32_t i = 0; i < GameDefine::CustrlWaveNum; ++i) {
        // The scene is looked up again in each round, because it may have been freed or replaced
        // during the wait; a pointer kept across co_await could dangle. A round without a scene,
        // generator or row creates nobody but still waits, so the number of rounds stays
        // CustrlWaveNum.
        const TrafficScene* scene = Live();
        const CustrlGenerator* generator = scene ? scene->mCustrlGenerator.get() : nullptr;
        const Plumo::mb_data_customer_list* row = Plumo::mb_data_customer_list::Get(Random(0, rows));
        if (generator && row) {
            if (CustrlScript* customer = CustrlGenerator::CreateCustomer(generator->mCustrlParent.Get(), row->id)) {
                // The group is set before the customer is sent off, so the code that moves it
                // already sees a wave customer.
                customer->mCustrlInGroup = CustrlScript::CUSTRL_SHOPPING_GROUP;
                customer->GoToWayToWaitingZone();
            }
        }
        co_await RoutineTool::waitForSeconds_0_2;
    }
}

engine::Routine TrafficScene::CoCarsWaveGenerator() {
    // Runs once per wave, before its first car is created.
    CarGenerator::DoCarInGroupAtFirst();
    const std::int32_t rows = Plumo::mb_data_car_list::Count();
    for (std::int32_t i = 0; i < GameDefine::CarsWaveNum; ++i) {
        const TrafficScene* scene = Live();
        const CarGenerator* generator = scene ? scene->mCarGenerator.get() : nullptr;
        const Plumo::mb_data_car_list* row = Plumo::mb_data_car_list::Get(Random(0, rows));
        if (generator && row) {
            if (CarAIScript* car = CarAIScript::CreateCar(generator->mCarsParent.Get(), row->id)) {
                car->mCarInGroup = CarAIScript::CAR_SHOPPING_GROUP;
                // The place number follows the round and not the cars created, counting from 1. If
                // the second car cannot be created, the first and third still get 1 and 3.
                CarGenerator::GoToZoneWaitCar(car, i + 1);
                CarGenerator::GoToCarWaitingZone(car);
            }
        }
        co_await RoutineTool::waitForSeconds_0_2;
    }
}

// ---- view and pause ----

void TrafficScene::SetDragScroll(bool isDragScroll) {
    // Switches dragging and the four click zones together, so that with false the farm can be
    // neither dragged nor clicked through them. The fruit and machine generators are told the same
    // value.
    TrafficScene* scene = Live();
    if (!scene) return;
    if (engine::BoxCollider* drag = scene->F_DragBoxCol.Get()) drag->SetEnabled(isDragScroll);
    if (engine::SceneObject* zone = scene->m_FruitBoxingZone.Get()) zone->SetActive(isDragScroll);
    if (scene->mFruitGenerator) FruitGenerator::ClickToEnlarge(isDragScroll);
    if (engine::SceneObject* zone = scene->m_FruitJuicerZone.Get()) zone->SetActive(isDragScroll);
    if (scene->mJuicerGenerator) JuicerGenerator::ClickToEnlarge(isDragScroll);
    if (engine::SceneObject* zone = scene->m_FarmParkingZone.Get()) zone->SetActive(isDragScroll);
    if (engine::SceneObject* zone = scene->m_ParkingSpaceZone.Get()) zone->SetActive(isDragScroll);
}

void TrafficScene::SetDragSvGap(float svGapVal) {
    if (M3UIScrollView* view = F_ScrollView.Get()) view->momentumAmount = svGapVal;
}

void TrafficScene::SetParkingView(std::int32_t num) {
    if (engine::UiLabel* label = m_ParkingView.Get()) label->SetText(GCOptimize::X_IntToString(num));
}

void TrafficScene::SetPause(bool pause) {
    // Pauses nest: after two SetPause(true) calls, the first SetPause(false) leaves the depth at 1
    // and the farm stopped, and the second lets it run. A surplus SetPause(false) at depth 0 is
    // ignored, so it cannot cancel a later pause.
    if (pause)
        ++mIsPause;
    else if (mIsPause > 0)
        --mIsPause;
    // Written on each call, so a time scale set elsewhere is replaced by 0 or 1 here.
    engine::Time::SetTimeScale(mIsPause > 0 ? 0.0f : 1.0f);
}

void TrafficScene::CreateSceneMap() {
    // One slot per sprite, so an index means the same in both arrays. A tile that is not found, by
    // names running from farm-0, leaves its slot null and does not shift the others.
    mSceneArray.assign(farmSpriteArray.size(), nullptr);
    for (std::size_t i = 0; i < farmSpriteArray.size(); ++i) {
        WimbLazyTexture* tile =
            M5UIPrefs::FindCallLazySprite(m_SceneRenderer.Get(), "farm-" + GCOptimize::X_IntToString(static_cast<std::int32_t>(i)));
        if (!tile) continue;
        mSceneArray[i] = tile;
        tile->SetFileUri(farmSpriteArray[i]);
        tile->MakePixelPerfect();
    }
}

void TrafficScene::ClickToRiroriScene(bool value) {
    // Before CreateSceneMap has run the array is empty and nothing happens. True gives each tile
    // its own sprite back with a white tint, which leaves the picture's colours as they are; false
    // shows the circle sprite tinted opaque black.
    for (std::size_t i = 0; i < mSceneArray.size(); ++i) {
        WimbLazyTexture* tile = mSceneArray[i].Get();
        if (!tile) continue;
        tile->SetFileUri(value ? farmSpriteArray[i] : farmBlackCircle01);
        tile->MakePixelPerfect();
        tile->SetColor(value ? engine::Color{1, 1, 1, 1} : engine::Color{0, 0, 0, 1});
    }
}

// ---- notes, registration, statics ----

void TrafficScene::SetGeneratorNote(GeneratorNote note) { GeneratorNotes() = std::move(note); }

void TrafficScene::Note(std::string_view step) {
    // Without a note installed the steps are silently skipped.
    if (const GeneratorNote& note = GeneratorNotes()) note(step);
}

// Ties the m_ references to the names under which the field table knows them. F_ScrollView,
// F_Scroll and F_DragBoxCol are left out because Awake finds them itself.
void TrafficScene::RegisterFields(engine::FieldTable& table) {
    table.Add("m_ParkingView", &TrafficScene::m_ParkingView);
    table.Add("m_CustrlWaitingZone", &TrafficScene::m_CustrlWaitingZone);
    table.Add("m_CustrlWaveZone", &TrafficScene::m_CustrlWaveZone);
    table.Add("m_CarsWaveZone", &TrafficScene::m_CarsWaveZone);
    table.Add("m_FruitBoxingZone", &TrafficScene::m_FruitBoxingZone);
    table.Add("m_FruitJuicerZone", &TrafficScene::m_FruitJuicerZone);
    table.Add("m_FarmParkingZone", &TrafficScene::m_FarmParkingZone);
    table.Add("m_ParkingSpaceZone", &TrafficScene::m_ParkingSpaceZone);
    table.Add("m_SceneRenderer", &TrafficScene::m_SceneRenderer);
}

void TrafficScene::RegisterComponent() { engine::FieldTable::RegisterComponent<TrafficScene>(kTypeName); }

// Returns the shared state to its start values, with 1 as the neutral buff. It forgets the scene
// without freeing it, and it touches neither the generator note nor the engine's time scale.
void TrafficScene::ResetStatics() {
    mAnimationList.clear();
    Modif_BuffSpeedPct = 1;
    Modif_BuffDrinkPct = 1;
    Modif_BuffCarsBillPct = 1;
    mInstance = nullptr;
    mIsPause = 0;
}
