// The burst-effect handlers as one set: Register makes every burst component type, and the
// beam and sprite-sheet animators their templates carry, known to the templates by type
// name (again is harmless).
#pragma once

class BurstEffects {
public:
    BurstEffects() = delete;

    static void Register();
};
