/*
 * Makes the marker type known to templates under its type name.
 */
#include "elements/RotaryWheelHandler.h"

#include "engine/FieldTable.h"

void RotaryWheelHandler::Register() { engine::FieldTable::RegisterComponent<RotaryWheelHandler>(kTypeName); }
