/*
 * Holds one process-wide layer table together with a cache of five numbers resolved from it. The
 * getters read through Looked, which fills the whole cache by name search when it is empty.
 * SetLayers swaps the table and drops the cache in the same call, so the next getter resolves
 * against the new table.
 */
#include "foundation/LayerManager.h"

#include <optional>
#include <utility>

namespace {

struct Numbers {
    int wimb = -1;
    int player = -1;
    int shadow = -1;
    int def = -1;
    int map = -1;
};

struct State {
    std::vector<LayerManager::Layer> layers = LayerManager::ProjectLayers();
    std::optional<Numbers> numbers;  // none until first read after a table change
};

State& Current() {
    // Built on the first call; its table starts as a copy of ProjectLayers, so SetLayers never
    // alters the shipped list.
    static State state;
    return state;
}

const Numbers& Looked() {
    State& state = Current();
    if (!state.numbers) {
        Numbers n;
        n.wimb = LayerManager::NameToLayer("Wimb");
        n.player = LayerManager::NameToLayer("Player");
        n.shadow = LayerManager::NameToLayer("Shadow");
        n.def = LayerManager::NameToLayer("Default");
        n.map = LayerManager::NameToLayer("Map");
        state.numbers = n;
    }
    return *state.numbers;
}

}  // namespace

int LayerManager::Wimb() { return Looked().wimb; }
int LayerManager::Player() { return Looked().player; }
int LayerManager::Shadow() { return Looked().shadow; }
int LayerManager::Default() { return Looked().def; }
int LayerManager::Map() { return Looked().map; }

int LayerManager::NameToLayer(std::string_view name) {
    // With duplicate names the earliest entry wins.
    for (const Layer& layer : Current().layers)
        if (layer.name == name) return layer.number;
    return -1;
}

const std::vector<LayerManager::Layer>& LayerManager::ProjectLayers() {
    static const std::vector<Layer> layers = {
        {"Default", 0}, {"Wimb", 5}, {"Player", 8}, {"Shadow", 9}, {"Map", 10},
    };
    return layers;
}

void LayerManager::SetLayers(std::vector<Layer> layers) {
    State& state = Current();
    state.layers = std::move(layers);
    // Without this the getters would keep returning numbers from the replaced table.
    state.numbers.reset();
}

void LayerManager::ResetLayers() { SetLayers(ProjectLayers()); }
