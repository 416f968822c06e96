#include "ui/widgets/InternalSurface.h"

#include "engine/FieldTable.h"

void InternalSurface::Register() { engine::FieldTable::RegisterComponent<InternalSurface>(kTypeName); }

void InternalSurface::Awake() {
    // The add-on's first load (inside Init) may destroy the object.
    const engine::Ref<InternalSurface> alive(this);
    Init();
    if (!alive) return;
    CallOnLoadFunction();
}
