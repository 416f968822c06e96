// The body of a script function whose target does not exist yet: it raises the program
// error "<name> : not available yet", which scripts see as "[SafeCall] : exception \n"
// followed by that text.
#pragma once

#include <string>

#include "script/LuaRgsHelper.h"

namespace ScriptApi {

// A function raising "<name> : not available yet".
LuaRgsHelper::BoundFunction NotAvailable(std::string name);

}  // namespace ScriptApi
