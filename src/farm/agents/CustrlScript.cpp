#include "farm/agents/CustrlScript.h"

#include "engine/FieldTable.h"

void CustrlScript::Init(std::int32_t /*id*/) {}

void CustrlScript::GoToWayToWaitingZone() {}

void CustrlScript::Register() { engine::FieldTable::RegisterComponent<CustrlScript>(kTypeName); }
