// The juice-machine generator: a plain object owned by the farm scene that places the
// machines on the points of the path "juicer-path-1" of "addons/pembies/TrafficJuicer"
// (machine i of the save's machine list on point i), keeps their free list (shuffled once
// at Init) and hands one machine a fixed step to the next waiting customer. A raised
// machine level places the level's machine at the front of the free list.
//
// Class operations work on the live farm scene's generator and do nothing without one.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"

class CustrlScript;
class JuiceMachine;

class JuicerGenerator {
public:
    static constexpr const char* Uri = "addons/pembies/TrafficJuicer";
    static constexpr const char* kPathName = "juicer-path-1";

    std::map<std::int32_t, engine::Ref<JuiceMachine>> mJuicersDic;
    std::vector<engine::Ref<JuiceMachine>> mFreeJuicersList;
    std::vector<engine::Vector3> mPointsList;
    // Parent of the machines: the farm's scroll content.
    engine::Ref<engine::SceneObject> mScrollParent;

    JuicerGenerator();

    // Reads the placement points.
    void CreateJuicerPath();
    // Places the saved machines and shuffles the free list.
    void Init();
    // Removes every machine.
    void DeInit();
    // The dispatch step, every fixed step: the free head handed to the next waiting
    // customer.
    void OnUpdateFixed();

    // Appends the machine to the free list of the live scene's generator unless it is in it.
    static void AddFreeJuicer(JuiceMachine* current);
    // The number of placed machines; 0 without a farm scene.
    static std::int32_t GetCountOfMachine();
    // Places the machine of the current machine level.
    static void DoMachinesUnlock();
    // Switches the machines' clicks.
    static void ClickToEnlarge(bool isDragScroll);
    // The drink buff's look on every machine, and its end.
    static void DoMachinesBoosterEffect();
    static void DoMachinesBoosterDispear();
    // The guide trail to the newest machine.
    static void PlayJuicerTrailEffect(engine::Vector3 position1);

private:
    static JuicerGenerator* Live();
    // A machine of row `id` made at point `point`, initialised and entered in mJuicersDic.
    JuiceMachine* Place(std::int32_t id, std::size_t point, bool buff);
};
