/*
 * Starts routines on a component wrapped in BoostRoutine, with one name serving both as error
 * label and as stop key.
 */
#include "assets/RoutineToolX.h"

#include <utility>

#include "foundation/log/FWDebugUtil.h"
#include "assets/RoutineTool.h"

engine::RoutineHandle RoutineToolX::X_StartBoostRoutine(engine::Component* host, std::string name,
                                                        engine::Routine fn) {
    if (!host) {
        FWDebugUtil::LogError("X_StartBoostRoutine {0}: no host", name);
        return {};
    }
    // Copied beforehand since argument evaluation order is unspecified: a copy made inside the
    // call could read a name already moved out.
    std::string label = name;
    return host->StartRoutine(RoutineTool::BoostRoutine(std::move(label), std::move(fn)), std::move(name));
}

engine::RoutineHandle RoutineToolX::X_RestartBoostRoutine(engine::Component* host, std::string name,
                                                          engine::Routine fn) {
    if (host) host->StopRoutine(name);
    return X_StartBoostRoutine(host, std::move(name), std::move(fn));
}
