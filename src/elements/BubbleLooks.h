// The special bubbles' look handlers as one set: Register makes every look component type
// known to the templates by its type name (again is harmless).
#pragma once

class BubbleLooks {
public:
    BubbleLooks() = delete;

    static void Register();
};
