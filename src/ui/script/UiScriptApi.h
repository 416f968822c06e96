// The UI's script libraries, installed into the script runtime: the module "Qvix" as the
// first registration and the class "LuaCSFrame" as registration 8. The program calls
// Install before the runtime starts (tests too: the runtime's Reset removes them).
#pragma once

namespace UiScriptApi {

void Install();

}  // namespace UiScriptApi
