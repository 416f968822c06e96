// A frame's strata slot: the depth layering of all panels of one script UI frame.
//
// Each bound panel keeps the depth it had when the slot was bound (SavedFrameLevel); its
// effective depth is strata + that saved depth + level. Setting the strata or the level to
// a new value re-depths every bound panel (Transition); setting the current value does
// nothing.
//
// Slots are pooled: GetStrata takes the slot returned last (or makes a fresh one), PutStrata
// clears a slot and returns it. The pool starts with room for 200 slots and grows as needed.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Object.h"

namespace engine {
class SceneObject;
class UiPanel;
}  // namespace engine

// The strata values scripts name.
enum class WimbFrameStrata : std::int32_t {
    BACKGROUND = 1,
    LOW = 200,
    MEDIUM = 300,
    HIGH = 400,
    DIALOG = 500,
    FULLSCREEN = 600,
};

class FrameStrataInt {
public:
    static constexpr std::size_t kPoolCapacity = 200;

    std::int32_t mFrameStrata = 0;
    std::int32_t mFrameLevel = 0;
    std::vector<engine::Ref<engine::UiPanel>> arrayPanel;
    std::vector<std::int32_t> SavedFrameLevel;

    // The free slots.
    static std::vector<std::unique_ptr<FrameStrataInt>>& cachedItems();

    // The slot returned last, or a fresh empty one when the pool is empty.
    static std::unique_ptr<FrameStrataInt> GetStrata();
    // Clears the slot and returns it to the pool; nothing for null.
    static void PutStrata(std::unique_ptr<FrameStrataInt> slot);

    // Binds the slot to every panel on and under `object`, inactive ones included, and
    // saves each panel's current depth.
    void Init(engine::SceneObject& object);
    // No panels, strata 0, level 0.
    void Clear();

    std::int32_t frameStrata() const { return mFrameStrata; }
    void SetFrameStrata(std::int32_t value);
    std::int32_t frameLevel() const { return mFrameLevel; }
    void SetFrameLevel(std::int32_t value);

    // Each bound panel's depth := strata + its saved depth + level.
    void Transition();
};
