// The game's script libraries, installed into the script runtime: the class HTTPRequest as
// registration 3, Tarvel.CONST as registration 4, the Tarvel module as registration 5, the
// string functions as registration 6 and the add-on reloader's start. The program calls
// Install before the runtime starts (tests too: the runtime's Reset removes what was
// installed).
#pragma once

namespace ScriptApi {

void Install();

}  // namespace ScriptApi
