/*
 * Passes the function name stored in the template to the update script on each click, as it
 * stands, even when empty.
 */
#include "ui/widgets/ButtonCallLua.h"

#include "app/GameUpdater.h"
#include "engine/FieldTable.h"

void ButtonCallLua::Register() { engine::FieldTable::RegisterComponent<ButtonCallLua>(kTypeName); }

void ButtonCallLua::RegisterFields(engine::FieldTable& table) { table.Add("luaFunction", &ButtonCallLua::luaFunction); }

void ButtonCallLua::onClick() { GameUpdater::DialogButtonClick(luaFunction); }
