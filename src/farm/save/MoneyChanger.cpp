#include "farm/save/MoneyChanger.h"

#include "engine/FieldTable.h"

void MoneyChanger::Init(EntityScript* /*Source*/, std::int64_t /*value*/) {}

void MoneyChanger::Register() { engine::FieldTable::RegisterComponent<MoneyChanger>(kTypeName); }
