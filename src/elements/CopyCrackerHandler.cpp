/*
 * Shows a copy bubble's burst for a fixed time by handing the whole job to the shared
 * PembiesHandler helpers.
 */
#include "elements/CopyCrackerHandler.h"

#include "assets/RoutineTool.h"
#include "assets/TemplatePoolExtensions.h"
#include "elements/PembiesHandler.h"
#include "engine/FieldTable.h"
#include "engine/PooledRef.h"

CopyCrackerHandler* CopyCrackerHandler::Create(engine::SceneObject* parent) {
    return PembiesHandler::Create<CopyCrackerHandler>(parent, kTemplate);
}

void CopyCrackerHandler::Play() { PembiesHandler::Play(*this, kRoutineName, CoStartAnimation()); }

// Not a coroutine itself: it passes on the routine that CoBurst makes. Two waits are given, but
// the burst stands for just one of them, 0.8 s and not 1.6 s.
engine::Routine CopyCrackerHandler::CoStartAnimation() {
    // No sub-effect: the first wait is skipped with it.
    return PembiesHandler::CoBurst(*this, nullptr, 1.0f, RoutineTool::waitForSeconds_0_8,
                                   RoutineTool::waitForSeconds_0_8);
}

void CopyCrackerHandler::Register() {
    engine::FieldTable::RegisterComponent<CopyCrackerHandler>(kTypeName);
}
