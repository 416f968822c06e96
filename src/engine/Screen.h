// The screen the game draws to: its size in pixels, density, and sleep setting.
#pragma once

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
    // A size below 1 pixel is ignored (with a warning).
    static void SetResolution(int width, int height, bool fullscreen);

    static float dpi();
    static void SetDpi(float dpi);

    // Seconds without input before the device may dim, or a SleepTimeout constant.
    static int sleepTimeout();
    static void SetSleepTimeout(int timeout);

    static void Reset();
};

}  // namespace engine
