// The creature kinds as one set: Register makes each kind's component known by its type name
// and its Create the creature of its bubble type (cat, dog, spider, sparrow, firefly, worm;
// again is harmless).
#pragma once

class CreatureKinds {
public:
    CreatureKinds() = delete;

    static void Register();
};
