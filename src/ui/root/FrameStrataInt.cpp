/*
 * Layers a frame's panels by adding strata and level to the depths recorded at binding. Init fills
 * two parallel arrays, panels and saved depths, that share one index; the setters change one term
 * and let Transition rewrite the depths. PutStrata empties a slot before pooling it, so GetStrata
 * can hand it out as it is.
 */
#include "ui/root/FrameStrataInt.h"

#include "engine/SceneObject.h"
#include "engine/UiPanel.h"

std::vector<std::unique_ptr<FrameStrataInt>>& FrameStrataInt::cachedItems() {
    static std::vector<std::unique_ptr<FrameStrataInt>> items = [] {
        std::vector<std::unique_ptr<FrameStrataInt>> pool;
        pool.reserve(kPoolCapacity);
        return pool;
    }();
    return items;
}

std::unique_ptr<FrameStrataInt> FrameStrataInt::GetStrata() {
    std::vector<std::unique_ptr<FrameStrataInt>>& pool = cachedItems();
    if (pool.empty()) return std::make_unique<FrameStrataInt>();
    std::unique_ptr<FrameStrataInt> slot = std::move(pool.back());
    pool.pop_back();
    return slot;
}

void FrameStrataInt::PutStrata(std::unique_ptr<FrameStrataInt> slot) {
    if (!slot) return;
    slot->Clear();
    cachedItems().push_back(std::move(slot));
}

// Leaves strata and level alone and sets no depth: the panels keep their own until a setter
// changes a value.
void FrameStrataInt::Init(engine::SceneObject& object) {
    const std::vector<engine::UiPanel*> panels = object.GetComponentsInChildren<engine::UiPanel>(true);
    arrayPanel.assign(panels.begin(), panels.end());
    SavedFrameLevel.clear();
    SavedFrameLevel.reserve(panels.size());
    for (const engine::UiPanel* panel : panels) SavedFrameLevel.push_back(panel->depth());
}

void FrameStrataInt::Clear() {
    arrayPanel.clear();
    SavedFrameLevel.clear();
    mFrameStrata = 0;
    mFrameLevel = 0;
}

void FrameStrataInt::SetFrameStrata(std::int32_t value) {
    if (value == mFrameStrata) return;
    mFrameStrata = value;
    Transition();
}

void FrameStrataInt::SetFrameLevel(std::int32_t value) {
    if (value == mFrameLevel) return;
    mFrameLevel = value;
    Transition();
}

// Starts from the saved depth each time, so repeated calls do not add up: saved 5, level 3 and
// strata 200 give 208, and strata 300 then gives 308.
void FrameStrataInt::Transition() {
    // A panel destroyed since the slot was bound is passed over.
    for (std::size_t k = 0; k < arrayPanel.size(); ++k)
        if (engine::UiPanel* panel = arrayPanel[k].Get()) panel->SetDepth(mFrameStrata + SavedFrameLevel[k] + mFrameLevel);
}
