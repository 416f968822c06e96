#include "engine/Screen.h"

#include <string>

#include "engine/Log.h"

namespace engine {

namespace {

struct ScreenState {
    int width = 720;
    int height = 1280;
    bool fullScreen = false;
    float dpi = 320.0f;
    int sleepTimeout = SleepTimeout::SystemSetting;
};

ScreenState gScreen;

}  // namespace

int Screen::width() { return gScreen.width; }
int Screen::height() { return gScreen.height; }
bool Screen::fullScreen() { return gScreen.fullScreen; }

void Screen::SetResolution(int width, int height, bool fullscreen) {
    if (width < 1 || height < 1) {
        Log::Warning("Screen resolution " + std::to_string(width) + "x" + std::to_string(height) +
                     " ignored");
        return;
    }
    gScreen.width = width;
    gScreen.height = height;
    gScreen.fullScreen = fullscreen;
}

float Screen::dpi() { return gScreen.dpi; }
void Screen::SetDpi(float dpi) { gScreen.dpi = dpi; }

int Screen::sleepTimeout() { return gScreen.sleepTimeout; }
void Screen::SetSleepTimeout(int timeout) { gScreen.sleepTimeout = timeout; }

void Screen::Reset() { gScreen = ScreenState{}; }

}  // namespace engine
