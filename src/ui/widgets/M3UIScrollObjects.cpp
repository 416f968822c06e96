/*
 * Makes the component and its one reference field known to the engine's field table by name.
 */
#include "ui/widgets/M3UIScrollObjects.h"

#include "engine/FieldTable.h"

void M3UIScrollObjects::Register() { engine::FieldTable::RegisterComponent<M3UIScrollObjects>(kTypeName); }

void M3UIScrollObjects::RegisterFields(engine::FieldTable& table) {
    table.Add("mScroll", &M3UIScrollObjects::mScroll);
}
