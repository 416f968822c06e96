// Starting a routine on a component through RoutineTool::BoostRoutine.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Routine.h"

class RoutineToolX {
public:
    RoutineToolX() = delete;

    // Starts BoostRoutine(name, fn) as an engine routine on `host` under `name`, so that
    // host->StopRoutine(name) finds it; its first step runs at once. It stops nothing: a
    // routine already running under the same name goes on beside it (a caller that wants
    // the new one to replace it stops the name first). The routine ends with its host's
    // routines, when the host is disabled or destroyed. A null host is logged and nothing
    // starts. Returns the routine's handle; none when it did not start or ended in its
    // first step.
    static engine::RoutineHandle X_StartBoostRoutine(engine::Component* host, std::string name, engine::Routine fn);
    // The same, after stopping what runs under `name` on `host`: the new routine replaces it.
    static engine::RoutineHandle X_RestartBoostRoutine(engine::Component* host, std::string name, engine::Routine fn);
};
