// The add-on file reloader.
#pragma once

class LuaToLoadAddon {
public:
    // Creates the one reloader when there is none.
    static void Init();
};
