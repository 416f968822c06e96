// The screen the game draws to: its size in pixels, density, and sleep setting.
#pragma once

#include <functional>

namespace engine {

struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

// Main thread only. Defaults: 720x1280 (portrait), windowed, 320 dpi, SystemSetting.
class Screen {
public:
    static int width();
    static int height();
    static bool fullScreen();
    // A size below 1 pixel is ignored (with a warning). When the size changes, the resize
    // listeners are told, in the order they were added, after the new size is in place.
    static void SetResolution(int width, int height, bool fullscreen);

    // The screen-resize notice: a listener added here runs after every change of the
    // screen's size. AddResizeListener returns its id (from 1); removing an unknown id does
    // nothing. A listener that throws is logged and the others still run; one removed
    // while the notice runs is not called after its removal.
    static int AddResizeListener(std::function<void()> listener);
    static void RemoveResizeListener(int id);
    static int resizeListenerCount();

    static float dpi();
    static void SetDpi(float dpi);

    // Seconds without input before the device may dim, or a SleepTimeout constant.
    static int sleepTimeout();
    static void SetSleepTimeout(int timeout);

    static void Reset();
};

}  // namespace engine
