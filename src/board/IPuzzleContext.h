// What the board and its bubble widgets need of the running puzzle: the parents of burst
// effects and score labels, the game state, the visible touch area, the item anchors, the
// puzzle's board, its shot in flight, its UI events and its clean-up of a dead creature.
//
// The puzzle controller implements this and registers itself with
// CrossBoard::RegisterPuzzleContext; CrossBoard::PC() gives it while its owner lives. Tests
// register a double. Main thread only.
#pragma once

#include <cstdint>

namespace engine {
class SceneObject;
}
class BubbleWidget;
class CrossBoard;

// A float rectangle: the lower-left corner and the size.
struct PuzzleRect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    bool Overlaps(const PuzzleRect& other) const {
        return x < other.x + other.width && other.x < x + width && y < other.y + other.height &&
               other.y < y + height;
    }
};

class IPuzzleContext {
public:
    // The puzzle's game state.
    enum GAME_STATE : std::int32_t { PENDING = 0, PLAY = 1, PAUSE = 2, FINAL = 3, OVER = 4 };

    // The screen places of the counters and booster slots a collected item flies to.
    enum class ItemAnchor : std::int32_t { Coins = 0, SilverItem, BombItem, RocketItem, RainbowItem };

    virtual ~IPuzzleContext() = default;

    // The parent of the burst and pop effects of board bubbles.
    virtual engine::SceneObject* kEffectBoard() const = 0;
    // The parent of the score labels of popped and dropped bubbles.
    virtual engine::SceneObject* kGreatBoard() const = 0;
    // mIsGameState.
    virtual GAME_STATE mIsGameState() const = 0;
    // mTouchCtrl.mTouchBoard: the visible board area in the local space of the board's top anchor.
    virtual PuzzleRect mTouchBoard() const = 0;
    // kCoinsPosition, kSilverItemPosition, kBombItemPosition, kRocketItemPosition, kRainbowItemPosition.
    virtual engine::SceneObject* GetItemAnchor(ItemAnchor anchor) const = 0;
    // The puzzle's board.
    virtual CrossBoard* grid() const = 0;
    // The shot in flight (moveShooter), or none.
    virtual BubbleWidget* moveShooter() const = 0;
    // Raises the UI event `name` with no arguments (a collected item's arrival).
    virtual void CallOnEvent(const char* name) = 0;
    // Clears a dead creature from the board (its placeholder cells pop, its cover and
    // creator go, its cell is cleared and it leaves the creature list).
    virtual void BossAIBubble_DeadGrid(BubbleWidget* widget) = 0;
};
