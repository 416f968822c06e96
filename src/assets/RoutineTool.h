// The tools every frame-stepped routine of the game shares: cached wait objects, and the
// runners that log a failing routine under its name.
//
//   co_await RoutineTool::waitForSeconds_0_2;             // a shared wait
//   co_await RoutineTool::GetWaitForSeconds(duration);    // one cached wait per duration
//   host->StartRoutine(RoutineTool::BoostRoutine("CoPop", CoPop()), "CoPop");
//
// The waits are shared: any number of routines may await the same one at once, and they
// live for the process. Awaiting one copies its value into the routine, so a wait never
// allocates.
//
// BoostRoutine runs a routine and every routine it awaits on one explicit stack inside a
// single engine routine: a child starts in the step its parent awaits it, the parent goes
// on in the step the child ends, and only waits reach the engine. A failure at any depth
// ends the whole run and is logged once, as "BoostRoutine {0} Error : {1}" (name, the
// failure's type and text). The engine's own nesting would end only the failing child.
//
// SafeRoutine steps a routine and hands whatever it yields, routines included, to the
// engine; a failure is logged as "SafeRoutine {0} Error : {1}" and ends it.
//
// Class-wide state only. Main thread only: the caches are unlocked.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/Routine.h"

class RoutineTool {
public:
    RoutineTool() = delete;

    static inline const engine::WaitForEndOfFrame waitForEndOfFrame{};
    static inline const engine::WaitForFixedStep waitForFixedUpdate{};

    static inline const engine::WaitForSeconds waitForSeconds_0_6{0.6f};
    static inline const engine::WaitForSeconds waitForSeconds_0_8{0.8f};
    static inline const engine::WaitForSeconds waitForSeconds_0_5{0.5f};
    static inline const engine::WaitForSeconds waitForSeconds_0_42{0.42f};
    static inline const engine::WaitForSeconds waitForSeconds_0_2{0.2f};
    static inline const engine::WaitForSeconds waitForSeconds_0_25{0.25f};
    static inline const engine::WaitForSeconds waitForSeconds_0_35{0.35f};
    static inline const engine::WaitForSeconds waitForSeconds_0_1{0.1f};
    static inline const engine::WaitForSeconds waitForSeconds_0_05{0.05f};
    static inline const engine::WaitForSeconds waitForSeconds_1{1.0f};
    static inline const engine::WaitForSeconds waitForSeconds_1_2{1.2f};
    static inline const engine::WaitForSeconds waitForSeconds_2{2.0f};
    static inline const engine::WaitForSeconds waitForSeconds_3{3.0f};
    static inline const engine::WaitForSeconds waitForSeconds_5{5.0f};
    static inline const engine::WaitForSeconds waitForSeconds_6{6.0f};
    static inline const engine::WaitForSeconds waitForSeconds_0_37{0.37f};
    static inline const engine::WaitForSeconds waitForSeconds_0_15{0.15f};
    static inline const engine::WaitForSeconds waitForSeconds_0_12{0.12f};
    static inline const engine::WaitForSeconds waitForSeconds_0_001{0.001f};
    static inline const engine::WaitForSeconds waitForSeconds_0_3{0.3f};
    static inline const engine::WaitForSeconds waitForSeconds_60{60.0f};

    using WaitMap = std::unordered_map<float, engine::WaitForSeconds>;
    // The waits made by GetWaitForSeconds, by their exact duration. Made empty with room
    // for 10 and never shrunk; the fixed waits above are not in it. Its nodes never move,
    // so a wait handed out stays the same object.
    static WaitMap& waitForSecondsMap();

    // The cached wait of `secs`: the map's entry when there is one; the shared 0.05 s wait
    // for a duration under 0.05 s (and for NaN, which would never match its own entry);
    // otherwise a new entry, made once.
    static const engine::WaitForSeconds& GetWaitForSeconds(float secs);

    // `fn` with the routines it awaits run on one stack (see above). It runs once started on
    // a component; `name` only labels the error log.
    static engine::Routine BoostRoutine(std::string name, engine::Routine fn);
    // `fn` stepped with its failures logged under `name` (see above).
    static engine::Routine SafeRoutine(std::string name, engine::Routine fn);
    // Finishes in its first step when no unload of unused assets is pending. Otherwise it
    // notes "[RoutineTool]Waiting for UnloadUnusedAssets" and waits to the end of each frame
    // until the unload is done, noting the asset worker's active request count after every
    // further 5 s of the tick count.
    static engine::Routine WaitForUnloadUnusedAssets();
    // Steps a routine the caller keeps by hand; once it has finished (or failed, the failure
    // going on to the caller) `fn` is emptied. An empty `fn` is left alone.
    static void UpdateRoutine(engine::Routine& fn);
};
