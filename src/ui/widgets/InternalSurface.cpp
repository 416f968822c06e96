/*
 * Registers the component type and runs the inherited bind-and-load step on waking.
 */
#include "ui/widgets/InternalSurface.h"

#include "engine/FieldTable.h"

void InternalSurface::Register() { engine::FieldTable::RegisterComponent<InternalSurface>(kTypeName); }

void InternalSurface::Awake() { InitThenLoad(); }
