/*
 * Holds process-wide application settings behind static accessors. Most live in one AppState
 * object created on first use; the quit flag and the vertical sync count are separate globals, so
 * Reset restores all three. The setters only store values: applying a frame rate, opening a URL or
 * ending the program is left to whoever reads them.
 */
#include "engine/Application.h"

#include <atomic>
#include <cstdlib>
#include <utility>

namespace engine {

namespace fs = std::filesystem;

namespace {

// Tries XDG_DATA_HOME, then HOME, then a folder relative to the working directory. An empty
// variable counts as unset, and a relative XDG_DATA_HOME is ignored. With only HOME=/home/u set,
// the result lies under /home/u/.local/share.
fs::path DefaultPersistentDataPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "tarvel";
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".local" / "share" / "tarvel";
    return fs::path("persistent");
}

// The member initialisers are also the values Reset returns to, so a new setting needs its default
// here.
struct AppState {
    fs::path dataPath;
    fs::path persistentDataPath = DefaultPersistentDataPath();
    fs::path streamingAssetsPath;
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    bool playing = false;
    int targetFrameRate = 60;
    bool runInBackground = false;
    SystemLanguage language = SystemLanguage::English;
    std::string version = "1.0.0";
    ThreadPriority loadingPriority = ThreadPriority::BelowNormal;
    std::vector<std::string> openedURLs;
};

// A function-local static is built on the first call, which avoids depending on the order of
// static initialisation across source files. Its construction is thread-safe, but later reads and
// writes of the members are not synchronised.
AppState& State() {
    static AppState state;
    return state;
}

// Atomic, so a quit may be requested from another thread. It cannot simply move into AppState:
// std::atomic is not assignable from another atomic, and Reset assigns the whole struct.
std::atomic<bool> gQuitRequested{false};
int gVSyncCount = 0;

}  // namespace

const char* RuntimePlatformName(RuntimePlatform platform) {
    switch (platform) {
        case RuntimePlatform::LinuxPlayer: return "LinuxPlayer";
        case RuntimePlatform::Android: return "Android";
        case RuntimePlatform::WindowsEditor: return "WindowsEditor";
        case RuntimePlatform::OSXEditor: return "OSXEditor";
        case RuntimePlatform::WindowsPlayer: return "WindowsPlayer";
        case RuntimePlatform::OSXPlayer: return "OSXPlayer";
    }
    // Reached only for a value outside the enumerators, for example one cast from an integer. With
    // no default label in the switch, compilers can warn when a new enumerator is not handled.
    return "LinuxPlayer";
}

const char* SystemLanguageName(SystemLanguage language) {
    switch (language) {
        case SystemLanguage::English: return "English";
        case SystemLanguage::Chinese: return "Chinese";
        case SystemLanguage::ChineseSimplified: return "ChineseSimplified";
        case SystemLanguage::ChineseTraditional: return "ChineseTraditional";
        case SystemLanguage::Japanese: return "Japanese";
        case SystemLanguage::Korean: return "Korean";
        case SystemLanguage::French: return "French";
        case SystemLanguage::German: return "German";
        case SystemLanguage::Spanish: return "Spanish";
        case SystemLanguage::Italian: return "Italian";
        case SystemLanguage::Portuguese: return "Portuguese";
        case SystemLanguage::Russian: return "Russian";
        case SystemLanguage::Dutch: return "Dutch";
        case SystemLanguage::Polish: return "Polish";
        case SystemLanguage::Turkish: return "Turkish";
        case SystemLanguage::Arabic: return "Arabic";
        case SystemLanguage::Thai: return "Thai";
        case SystemLanguage::Vietnamese: return "Vietnamese";
        case SystemLanguage::Indonesian: return "Indonesian";
        case SystemLanguage::Unknown: return "Unknown";
    }
    return "Unknown";
}

// The path getters return references into the shared state, so a held reference sees later changes
// by the setter or Reset. Copy the path to keep an old value.
const fs::path& Application::dataPath() { return State().dataPath; }
void Application::SetDataPath(fs::path path) { State().dataPath = std::move(path); }
const fs::path& Application::persistentDataPath() { return State().persistentDataPath; }
void Application::SetPersistentDataPath(fs::path path) { State().persistentDataPath = std::move(path); }
const fs::path& Application::streamingAssetsPath() { return State().streamingAssetsPath; }
void Application::SetStreamingAssetsPath(fs::path path) { State().streamingAssetsPath = std::move(path); }

RuntimePlatform Application::platform() { return State().platform; }
void Application::SetPlatform(RuntimePlatform platform) { State().platform = platform; }

bool Application::isPlaying() { return State().playing; }
void Application::SetIsPlaying(bool playing) { State().playing = playing; }

int Application::targetFrameRate() { return State().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { State().targetFrameRate = fps; }

bool Application::runInBackground() { return State().runInBackground; }
void Application::SetRunInBackground(bool run) { State().runInBackground = run; }

SystemLanguage Application::systemLanguage() { return State().language; }
void Application::SetSystemLanguage(SystemLanguage language) { State().language = language; }

const std::string& Application::version() { return State().version; }
void Application::SetVersion(std::string version) { State().version = std::move(version); }

ThreadPriority Application::backgroundLoadingPriority() { return State().loadingPriority; }
void Application::SetBackgroundLoadingPriority(ThreadPriority priority) { State().loadingPriority = priority; }

// Only raises the flag and returns at once; code after the call keeps running.
void Application::Quit() { gQuitRequested.store(true); }
bool Application::quitRequested() { return gQuitRequested.load(); }

// Appends to a list in call order, repeats included, and launches nothing.
void Application::OpenURL(std::string url) { State().openedURLs.push_back(std::move(url)); }

// Returns a copy, which later OpenURL or Reset calls do not change.
std::vector<std::string> Application::openedURLs() { return State().openedURLs; }

void Application::Reset() {
    // Building a fresh AppState runs DefaultPersistentDataPath again, so the path follows the
    // environment as it is now, and the recorded URLs are dropped.
    State() = AppState{};
    gQuitRequested.store(false);
    // The sync count lies outside AppState, so the assignment above does not touch it.
    QualitySettings::Reset();
}

int QualitySettings::vSyncCount() { return gVSyncCount; }
void QualitySettings::SetVSyncCount(int count) { gVSyncCount = count; }
void QualitySettings::Reset() { gVSyncCount = 0; }

}  // namespace engine
