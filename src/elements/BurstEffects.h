// The burst-effect handlers as one set: Register makes every burst component type, and the
// engine parts, beams and sprite-sheet animators their templates carry, known to the
// templates by type name (again is harmless). The rocket shock's handler is a look's
// (BubbleLooks).
#pragma once

class BurstEffects {
public:
    BurstEffects() = delete;

    static void Register();
};
