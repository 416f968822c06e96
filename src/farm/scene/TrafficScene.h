// The farm scene controller: one component, spawned from "addons/pembies/TrafficScene"
// under the map camera's map parent when a scene finishes building, that owns the five
// generators of the farm (customers, cars, juice machines, fruit boxes, parking places),
// the customer and car path sets and the clickable zones of the map.
//
// Every frame the car generator produces, then the customer generator. Every fixed step the
// juice machines work; then either a car is sent to a free fruit box or the parking places
// work, never both (with no fruit generator the parking places work every step).
//
// Tunables (seconds and map units a second): speeds x 2 for the tutorial group 2, times
// x 0.5 for it; the drink factor also governs the machines' refill, the bill factor the
// boxes' packing. Waves make CustrlWaveNum / CarsWaveNum agents of random master rows
// 0.2 s apart (also when a creation fails); a wave started while another runs goes on
// beside it. The pause is a counter that never goes below 0: while it is above 0 the
// engine's time scale is 0 and the farm's update dispatcher skips its scaled lists.
//
// Class operations that work on the scene first test that one is live (a scene object the
// engine has destroyed counts as none) and do nothing, or give none, otherwise. Effect
// callbacks and wave steps hold the scene by a weak handle and drop what is gone.
//
// Template type "TrafficScene"; fields "m_ParkingView" (a label), "m_CustrlWaitingZone",
// "m_CustrlWaveZone", "m_CarsWaveZone" (box colliders), "m_FruitBoxingZone",
// "m_FruitJuicerZone", "m_FarmParkingZone", "m_ParkingSpaceZone", "m_SceneRenderer"
// (objects). The script module "TrafficScene" is entered by Register(lua_State*).
//
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AnimationCurve.h"
#include "engine/BoxCollider.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/UiLabel.h"
#include "farm/agents/CarGenerator.h"
#include "farm/agents/CustrlGenerator.h"
#include "farm/paths/PathWayManager.h"
#include "farm/places/FruitGenerator.h"
#include "farm/places/JuicerGenerator.h"
#include "farm/places/ParkingGenerator.h"
#include "platform/ScriptLua.h"
#include "ui/scroll/M3UIScrollObjects.h"
#include "ui/scroll/M3UIScrollView.h"

class EntityScript;
class WimbLazyTexture;

namespace engine {
class FieldTable;
}

class TrafficScene : public engine::Component {
public:
    static constexpr const char* kTypeName = "TrafficScene";
    static constexpr const char* kSceneUri = "addons/pembies/TrafficScene";
    static constexpr const char* kCustomerPathsUri = "addons/pembies/TrafficCustomer";
    static constexpr const char* kCarPathsUri = "addons/pembies/TrafficParking";
    static constexpr const char* kMoneyChangerUri = "addons/pembies/MoneyChanger";
    static constexpr const char* kNoMapParent = "[TrafficScene] no map parent: no farm in this scene";

    // The three money-label curves: vertical offset, scale, alpha.
    struct AnimationData {
        std::array<engine::AnimationCurve*, 3> mCurves{};
    };

    // ---- fields
    std::unique_ptr<CarGenerator> mCarGenerator;
    engine::Ref<Trellin::PathWayManager> mPathCar;
    std::unique_ptr<CustrlGenerator> mCustrlGenerator;
    std::unique_ptr<FruitGenerator> mFruitGenerator;
    std::unique_ptr<JuicerGenerator> mJuicerGenerator;
    std::unique_ptr<ParkingGenerator> mParkingGenerator;
    engine::Ref<M3UIScrollView> F_ScrollView;
    engine::Ref<M3UIScrollObjects> F_Scroll;
    engine::Ref<engine::BoxCollider> F_DragBoxCol;
    engine::Ref<engine::UiLabel> m_ParkingView;
    engine::Ref<engine::BoxCollider> m_CustrlWaitingZone;
    engine::Ref<engine::BoxCollider> m_CustrlWaveZone;
    engine::Ref<engine::BoxCollider> m_CarsWaveZone;
    engine::Ref<engine::SceneObject> m_FruitBoxingZone;
    engine::Ref<engine::SceneObject> m_FruitJuicerZone;
    engine::Ref<engine::SceneObject> m_FarmParkingZone;
    engine::Ref<engine::SceneObject> m_ParkingSpaceZone;
    engine::Ref<engine::SceneObject> m_SceneRenderer;
    std::vector<engine::Ref<WimbLazyTexture>> mSceneArray;
    engine::Ref<Trellin::PathWayManager> mPathCustomer;

    // ---- class-wide
    static inline std::vector<AnimationData> mAnimationList;
    static inline float Modif_BuffSpeedPct = 1;
    static inline float Modif_BuffDrinkPct = 1;
    static inline float Modif_BuffCarsBillPct = 1;
    static inline engine::Ref<TrafficScene> mInstance;
    static inline std::int32_t mIsPause = 0;
    static inline const std::array<const char*, 9> farmSpriteArray = {
        "png/fruitfarm/qb-farm-0", "png/fruitfarm/qb-farm-1", "png/fruitfarm/qb-farm-2",
        "png/fruitfarm/qb-farm-3", "png/fruitfarm/qb-farm-4", "png/fruitfarm/qb-farm-5",
        "png/fruitfarm/qb-farm-6", "png/fruitfarm/qb-farm-7", "png/fruitfarm/qb-farm-8"};
    static constexpr const char* farmBlackCircle01 = "png/DRUX-CIRCLE";
    static constexpr const char* libName = "TrafficScene";

    // ---- creation and teardown
    // Builds the farm scene under the map parent unless one is live. Without a map parent
    // in the built scene it builds nothing and notes kNoMapParent.
    static void CreateInstance();
    // Tears the live scene down: generators (cars, customers, parking, boxes, machines),
    // the scene object back to its pool, the instance and the map camera's target cleared.
    static void Free();
    // The live scene, or none.
    static TrafficScene* Instance() { return mInstance.Get(); }

    // ---- paths (none without a live scene or such a path)
    static Trellin::PathWay* FindCarWay(std::string_view pathWayName);
    static Trellin::PathWay* FindCustrlWay(std::string_view pathWayName);
    static Trellin::PathWay* FindParkingWay(std::string_view pathWayName);

    // ---- zones
    engine::SceneObject* FruitBoxing() const { return m_FruitBoxingZone.Get(); }
    engine::SceneObject* FruitJuicer() const { return m_FruitJuicerZone.Get(); }
    engine::SceneObject* ParkingZone() const { return m_ParkingSpaceZone.Get(); }
    // The scroll content's transform; none without it.
    engine::Transform* GetScroll() const;
    static void OnFruitBoxingClickEvent();
    static void OnFruitJuicerClickEvent();
    static void OnFarmParkingClickEvent();

    // ---- tunables
    static float GetCarsMoveSpeed(std::int32_t m);
    static float GetCustrlMoveSpeed(std::int32_t m);
    static float GetDrinkTime(std::int32_t m);
    static float GetCarsBillTime(std::int32_t m);
    static float GetJuiceBoxingTime();
    static float GetFruitBoxingTime();
    // [min, max) through the engine's generator.
    static std::int32_t Random(std::int32_t min, std::int32_t max);
    // [min, max], both ends included, through the engine's generator.
    static float Random(float min, float max);

    // ---- random spots in the zones' parent space; (0, 0, 0) without the zone
    engine::Vector3 GetRandomWaitingPosition() const;
    engine::Vector3 GetCustrlWavePosition() const;
    engine::Vector3 GetCarsWavePosition() const;

    // ---- waves
    static void AddWaveCustrl();
    static void AddWaveCars();

    // ---- money and effects
    static void CreateMoneyChanger(EntityScript* Source, std::int64_t RealMoney);
    // Curve 0, 1 or 2 of the money label; none for another index or a row the table lacks.
    static engine::AnimationCurve* GetMoneyChangerAnimation(std::int32_t curve);
    static void PlayOfflineMoneyEffect(engine::Vector3 worldPos);
    static void PlayAddMoneyEffect();
    void PlayAddCoinsEffect(engine::Vector3 p);
    // For the effects of the scene, its agents and places: the template spawned with no
    // parent, named and at scale 1; none when it cannot be had.
    static engine::SceneObject* SpawnEffect(const char* uri, const char* name);
    // Plays the effect's particle set and sends it back to its pool after `secs`.
    static void PlayAndReturn(engine::SceneObject* effect, float secs);
    void PlayTutorialPathTrailEffect(engine::Vector3 position1, engine::Vector3 endPosition, engine::Vector3 offset);

    // ---- view and pause
    static void SetDragScroll(bool isDragScroll);
    void SetDragSvGap(float svGapVal);
    void SetParkingView(std::int32_t num);
    static bool Paused() { return mIsPause > 0; }
    static void SetPause(bool pause);
    static void ReSyncCreateLogic();
    void CreateSceneMap();
    void ClickToRiroriScene(bool value);

    // ---- script module
    static void Register(lua_State* state);
    static int FORLUA_ClickEnlarge(lua_State* state);
    static int FORLUA_ClickUpdateMoney(lua_State* state);
    static int FORLUA_PlayOfflineEffect(lua_State* state);
    static int FORLUA_PlayPackboxTrailEffect(lua_State* state);
    static int FORLUA_PlayJuicerTrailEffect(lua_State* state);
    static int FORLUA_PlayParkingTrailEffect(lua_State* state);

    // Told of each generator step of creation, re-sync and teardown ("customers Init",
    // "cars DeInit", ...); for the log and tests. An empty function removes it.
    using GeneratorNote = std::function<void(std::string_view step)>;
    static void SetGeneratorNote(GeneratorNote note);

    // Template component.
    static void RegisterComponent();
    static void RegisterFields(engine::FieldTable& table);
    // Test seam: the class-wide values back to their start (the time scale is left alone).
    static void ResetStatics();

protected:
    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void OnApplicationQuit() override;

private:
    static TrafficScene* Live() { return mInstance.Get(); }
    static void Note(std::string_view step);
    // The scroll content's object; none without it.
    engine::SceneObject* ScrollContent() const;
    void CreateGenerator();
    engine::Ref<Trellin::PathWayManager> CreatePaths(const char* uri, const char* name);
    void BindZoneClicks();
    void OnUpdateFixed();
    static engine::Vector3 RandomSpot(const engine::BoxCollider* zone);
    static engine::Routine CoCustrlWaveGenerator();
    static engine::Routine CoCarsWaveGenerator();
};
