// The turn steps: after a shot lands the turn loop runs the current step's Next once a
// frame; Next returns the step for the next frame (itself to keep waiting). The
// controller owns one instance of each step. Also the landing record of a shot.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "board/BlockPoint.h"
#include "board/BubbleWidget.h"
#include "engine/Math.h"
#include "engine/PooledRef.h"

class BubblePuzzle;

enum class PUMP_STATE : std::uint8_t {
    PLAY = 0,
    IDLE = 1,
    WAIT = 2,
    DROP = 3,
    MATCH = 4,
    CLOUD = 5,
    CREATE = 6,
    END = 7,
    CLEAR = 8,
    FAIL = 9,
};

namespace puzzle {
using WidgetRef = engine::PooledRef<BubbleWidget>;
using WidgetList = std::vector<WidgetRef>;
// A bubble with the bubbles (cover, creator) that fall with it; kept in insertion order.
using DropEntry = std::pair<WidgetRef, WidgetList>;
using DropMap = std::vector<DropEntry>;
}  // namespace puzzle

// The landing record of a shot: the impact point in the board frame and the landing cell.
struct ParkingStateInfo {
    engine::Vector3 mParkingPosition{0, 0, 0};
    BlockPoint mParkingPoint{0, 0};
};

class GamePump {
public:
    virtual ~GamePump() = default;
    virtual PUMP_STATE State() const = 0;
    virtual GamePump* Next() = 0;
    virtual void ResetPump() {}
    virtual void Init() {}

    // The live controller (BubblePuzzle::main).
    static BubblePuzzle* PC();
    // The clear step when the level counts as cleared (which arms it), else the fail step
    // when no moves are left, else the idle step.
    GamePump* GetNext();
};

class IdlePump final : public GamePump {
public:
    PUMP_STATE State() const override { return PUMP_STATE::IDLE; }
    GamePump* Next() override;
};

class MatchPump final : public GamePump {
public:
    puzzle::DropMap mDropBubbles;
    puzzle::WidgetList mWingBubbles;
    puzzle::WidgetList mItemPlusBubbles;
    bool mIsWait = false;
    bool mIsDropOver = false;
    bool mIsFinished = false;
    bool mIsBossDeadOver = false;
    float mBossDeadTime = 0;
    std::int32_t matchCount = 0;

    PUMP_STATE State() const override { return PUMP_STATE::MATCH; }
    GamePump* Next() override;
    void ResetPump() override;
    void Init() override;

    // The drop's completion: finished, and a positive time starts the drop combo.
    void Callback(float returnDropTime);
    void Callback2(float returnDropTime);
    void SetBossDeadTime(bool isBossDeadOver, float waitTime);

    // Stores the turn's unlinked bubbles, sorted into the drop map, the wing list and the
    // item-plus list; the cells empty at once in all three grids.
    void SetUnlinkBubbles(const std::vector<BubbleWidget*>& bubbles);
    puzzle::DropMap& GetUnlinkBubbles() { return mDropBubbles; }
};

class CloudPump final : public GamePump {
public:
    bool mIsWait = false;
    float mWaitTime = 0;

    PUMP_STATE State() const override { return PUMP_STATE::CLOUD; }
    GamePump* Next() override;
    void ResetPump() override;
    void Callback(float returnPopTime);
};

class CreateBubblePump final : public GamePump {
public:
    PUMP_STATE State() const override { return PUMP_STATE::CREATE; }
    GamePump* Next() override;
    static void NonFunction(float) {}
};

class EndPump final : public GamePump {
public:
    bool mIsWait = false;
    bool mIsFinished = false;

    PUMP_STATE State() const override { return PUMP_STATE::END; }
    GamePump* Next() override;
    void ResetPump() override;
    void Callback(float returnPopTime);
};

class ClearStatePump final : public GamePump {
public:
    bool mIsWaitOver = false;
    float mWaitTime = 0;

    PUMP_STATE State() const override { return PUMP_STATE::CLEAR; }
    GamePump* Next() override;
    void ResetPump() override;
    void SetWaitTime(bool isWait, float waitTime);
};

class FailPump final : public GamePump {
public:
    PUMP_STATE State() const override { return PUMP_STATE::FAIL; }
    GamePump* Next() override;
};
