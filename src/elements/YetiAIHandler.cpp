/*
 * Registers the component under kTypeName, so that templates can build it by name.
 */
#include "elements/YetiAIHandler.h"

#include "engine/FieldTable.h"

void YetiAIHandler::Register() { engine::FieldTable::RegisterComponent<YetiAIHandler>(kTypeName); }
