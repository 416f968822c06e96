/*
 * Makes the settings component known to the field table and binds its references to the names that
 * templates use.
 */
#include "ui/scroll/M3SVSettings.h"

#include "engine/FieldTable.h"

void M3SVSettings::Register() { engine::FieldTable::RegisterComponent<M3SVSettings>(kTypeName); }

void M3SVSettings::RegisterFields(engine::FieldTable& table) {
    table.Add("TopSticker", &M3SVSettings::TopSticker);
    table.Add("TabBarIn", &M3SVSettings::TabBarIn);
    table.Add("tabGo", &M3SVSettings::tabGo);
    table.Add("dragInst", &M3SVSettings::dragInst);
}
