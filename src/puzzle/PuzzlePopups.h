// The pop-ups played over the puzzle board whose components live above the puzzle: the
// graded compliment of a combo bonus, the moves-left warning and the level-clear
// congratulation. The puzzle only places and starts them; the element handlers fill the
// factories when they register. An empty factory, or a pool that yields nothing, gives none
// and the caller goes on without the pop-up (its sound and waits stay). Main thread only.
#pragma once

#include <cstdint>

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

// A compliment or moves-left pop-up, spawned under its parent at local position zero. It
// goes back to its pool by itself once its play has ended.
class IComplimentPopup {
public:
    // The pop-up's own transform.
    virtual engine::Transform& PopupTransform() = 0;
    // The transform of its text part, which the caller puts below the pop-up's centre; none
    // when the template lacks it.
    virtual engine::Transform* TextTransform() = 0;
    // Runs the pop (1 s), then the pop-up goes back to its pool.
    virtual void Play() = 0;

protected:
    ~IComplimentPopup() = default;
};

// The level-clear congratulation, spawned under its parent at local position zero.
class IClearPopup {
public:
    virtual engine::Transform& PopupTransform() = 0;
    // Runs the congratulation (3.6 s), then the pop-up goes back to its pool.
    virtual void PlayHappyPop() = 0;

protected:
    ~IClearPopup() = default;
};

class PuzzlePopups {
public:
    PuzzlePopups() = delete;

    // `shape`: the grade 0 to 5 for a compliment, 0 (5 moves) or 1 (10 moves) for the
    // moves-left warning.
    using ComplimentFactory = IComplimentPopup* (*)(engine::SceneObject* parent, std::int32_t shape);
    using ClearFactory = IClearPopup* (*)(engine::SceneObject* parent);

    static inline ComplimentFactory CreateCompliment = nullptr;
    static inline ComplimentFactory CreateMovesLeft = nullptr;
    static inline ClearFactory CreateClear = nullptr;

    // The factories' results; none while a factory is empty.
    static IComplimentPopup* Compliment(engine::SceneObject* parent, std::int32_t grade) {
        return CreateCompliment ? CreateCompliment(parent, grade) : nullptr;
    }
    static IComplimentPopup* MovesLeft(engine::SceneObject* parent, std::int32_t shape) {
        return CreateMovesLeft ? CreateMovesLeft(parent, shape) : nullptr;
    }
    static IClearPopup* Clear(engine::SceneObject* parent) { return CreateClear ? CreateClear(parent) : nullptr; }
};
