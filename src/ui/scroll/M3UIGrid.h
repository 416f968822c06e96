// The grid: places its active direct children in lines of fixed cells, or snaps them to
// the nearest cell, and shifts the whole grid by a pivot. It lays out once before its first
// frame and then sleeps (disabled) until `repositionNow` wakes it for one more frame;
// AddChild, RemoveChild and Reposition lay out at once.
//
// Layout (ResetPosition): counters x (place in the line) and y (line) from 0. For each item:
// CellSnap rounds its x and y to the nearest cell (halves to even; an axis whose cell is 0
// or less is not snapped); Horizontal puts it at (x * cellWidth, -y * cellHeight); Vertical
// at (y * cellWidth, -x * cellHeight); z stays. maxX and maxY follow the counters, which
// also run for CellSnap: a new line when maxPerLine > 0 and x + 1 >= maxPerLine. A pivot
// other than TopLeft shifts every direct child (active or not, in the list or not) by
// (fx, fy): Horizontal fx = lerp(0, maxX * cellWidth, px), fy = lerp(-maxY * cellHeight, 0,
// py); other arrangements swap maxX and maxY. A child with a SpringScroll has its spring
// target reduced instead of its position.
//
// Template fields: "arrangement" (0 Horizontal, 1 Vertical, 2 CellSnap), "pivot" (UiPivot's
// value), "maxPerLine", "cellWidth", "cellHeight" (default 200 each).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/UiWidget.h"

class M3UIGrid : public engine::Component {
public:
    static constexpr const char* kTypeName = "M3UIGrid";

    enum class Arrangement : std::int32_t { Horizontal = 0, Vertical = 1, CellSnap = 2 };

    Arrangement arrangement = Arrangement::Horizontal;
    engine::UiPivot pivot = engine::UiPivot::TopLeft;
    std::int32_t maxPerLine = 0;
    float cellWidth = 200;
    float cellHeight = 200;

    virtual void Init() { mInitDone = true; }
    virtual void Reposition();
    virtual void ResetPosition(const std::vector<engine::Transform*>& list);

    void SetRepositionNow(bool value);
    bool repositionPending() const { return mReposition; }
    bool initDone() const { return mInitDone; }

    std::vector<engine::Transform*> GetChildList() const;
    engine::Transform* GetChild(std::int32_t index) const;
    std::int32_t GetIndex(const engine::Transform* child) const;
    void AddChild(engine::Transform* child, bool sort = false);
    bool RemoveChild(engine::Transform* child);

    // The counters' highest values at the last layout.
    std::int32_t maxX() const { return mMaxX; }
    std::int32_t maxY() const { return mMaxY; }

    static void Register();
    static void RegisterFields(engine::FieldTable& table);

protected:
    void Start() override;
    void Update() override;

private:
    bool mReposition = false;
    bool mInitDone = false;
    std::int32_t mMaxX = 0;
    std::int32_t mMaxY = 0;
};
