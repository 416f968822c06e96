/*
 * Exposes the component to templates, which fill its list of strong asset references.
 */
#include "ui/widgets/WimbSasRefList.h"

#include "engine/FieldTable.h"

void WimbSasRefList::Register() { engine::FieldTable::RegisterComponent<WimbSasRefList>(kTypeName); }

void WimbSasRefList::RegisterFields(engine::FieldTable& table) { table.Add("assets", &WimbSasRefList::assets); }
