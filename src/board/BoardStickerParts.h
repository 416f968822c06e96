// What the board's placement needs of the UI parts on its objects: the stretched sticker
// of its container, and the scrolled-object list on the board object with its scroll
// view. The UI records implement these; the board finds them as components.
#pragma once

#include <cstdint>
#include <functional>

namespace engine {
class UiPanel;
}

class IStretchedSticker {
public:
    virtual ~IStretchedSticker() = default;
    // True once the sticker did its start-up stretch.
    virtual bool GetIsStarted() const = 0;
    // The width the sticker measured at its last stretch, in UI units.
    virtual std::int32_t GetRawWidth() const = 0;
    virtual bool GetRunOnlyOnce() const = 0;
    // A callback run after each stretch; a one-shot one is dropped after its first run.
    virtual void AddOnAfterStretched(std::function<void()> callback, bool once) = 0;
};

class IBoardScrollView {
public:
    virtual ~IBoardScrollView() = default;
    // The panel that clips the view; none when absent.
    virtual engine::UiPanel* GetPanel() const = 0;
    virtual void SaveBasePosition() = 0;
    // Pulls the view back within its bounds; true when it moved.
    virtual bool RestrictWithinBounds(bool instant) = 0;
};

class IBoardScrollObjects {
public:
    virtual ~IBoardScrollObjects() = default;
    virtual void Init() = 0;
    // The scroll view; none when absent.
    virtual IBoardScrollView* GetScrollView() const = 0;
};
