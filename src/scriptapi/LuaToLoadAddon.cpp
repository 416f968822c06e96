#include "scriptapi/LuaToLoadAddon.h"

// Stand-in: the reloader comes with its own change.
void LuaToLoadAddon::Init() {}
