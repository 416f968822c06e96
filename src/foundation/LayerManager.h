// The numbers of the scene's named rendering and picking layers, looked up once on first
// use, so game code compares layer numbers instead of names.
//
// The engine keeps no table of layer names, so the project's layers are defined here (the
// table below stands for the project's layer settings): Default 0, Wimb 5 (the UI layer),
// Player 8, Shadow 9, Map 10. A name the table does not hold reads -1, the number of a
// missing layer; no scene object ever carries it, so nothing compares equal to it.
//
// Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class LayerManager {
public:
    struct Layer {
        std::string name;
        int number = 0;
    };

    // The five layer numbers, looked up in the order Wimb, Player, Shadow, Default, Map
    // the first time any of them is read.
    static int Wimb();
    static int Player();
    static int Shadow();
    static int Default();
    static int Map();

    // The number of a layer name in the current table; -1 when the table has none.
    static int NameToLayer(std::string_view name);

    // The project's layers as shipped.
    static const std::vector<Layer>& ProjectLayers();
    // Replaces the layer table (an embedding with other layer settings, tests); the five
    // numbers are looked up again on their next read.
    static void SetLayers(std::vector<Layer> layers);
    // Back to the project's layers.
    static void ResetLayers();
};
