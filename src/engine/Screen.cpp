/*
 * Keeps the screen's settings in one file-level record and runs the registered listeners when the
 * pixel size changes. SetResolution stores the new values before the notice, so a listener that
 * reads width() or height() sees the new size. The listener list and id counter live outside the
 * record, so Reset restores the defaults but keeps the listeners, and it tells them nothing.
 */
#include "engine/Screen.h"

#include <exception>
#include <string>
#include <utility>
#include <vector>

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

struct ResizeListener {
    int id = 0;
    std::function<void()> call;
};
std::vector<ResizeListener> gResizeListeners;
int gNextResizeId = 1;

// Walks a snapshot of ids because a listener may add or remove listeners while it runs, which
// would invalidate iterators into the vector. A listener added during the notice is not in the
// snapshot and waits for the next change.
void NotifyResize() {
    // Ids of the listeners present now; each is looked up again before it runs.
    std::vector<int> ids;
    for (const auto& l : gResizeListeners) ids.push_back(l.id);
    for (int id : ids) {
        std::function<void()> call;
        // Copies the function, so it outlives its list entry if the listener removes itself. An id
        // removed since the snapshot leaves `call` empty.
        for (const auto& l : gResizeListeners)
            if (l.id == id) call = l.call;
        if (!call) continue;
        try {
            call();
        } catch (const std::exception& e) {
            Log::Error(std::string("Screen: a resize listener failed: ") + e.what());
        }
    }
}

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
    // Compared before the fields are overwritten. A change of the full-screen flag alone is stored
    // without a notice.
    const bool resized = width != gScreen.width || height != gScreen.height;
    gScreen.width = width;
    gScreen.height = height;
    gScreen.fullScreen = fullscreen;
    if (resized) NotifyResize();
}

int Screen::AddResizeListener(std::function<void()> listener) {
    // Ids start at 1, so 0 matches no listener when passed to RemoveResizeListener.
    if (!listener) return 0;
    const int id = gNextResizeId++;
    gResizeListeners.push_back({id, std::move(listener)});
    return id;
}

void Screen::RemoveResizeListener(int id) {
    std::erase_if(gResizeListeners, [id](const ResizeListener& l) { return l.id == id; });
}

int Screen::resizeListenerCount() { return static_cast<int>(gResizeListeners.size()); }

float Screen::dpi() { return gScreen.dpi; }
void Screen::SetDpi(float dpi) { gScreen.dpi = dpi; }

int Screen::sleepTimeout() { return gScreen.sleepTimeout; }
void Screen::SetSleepTimeout(int timeout) { gScreen.sleepTimeout = timeout; }

void Screen::Reset() { gScreen = ScreenState{}; }

}  // namespace engine
