// Facts about the running program that the frame loop and the game read: its folders,
// platform, frame rate, language, version, and the request to quit.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

enum class RuntimePlatform { LinuxPlayer, Android, WindowsEditor, OSXEditor, WindowsPlayer, OSXPlayer };

enum class SystemLanguage {
    English,
    Chinese,
    ChineseSimplified,
    ChineseTraditional,
    Japanese,
    Korean,
    French,
    German,
    Spanish,
    Italian,
    Portuguese,
    Russian,
    Dutch,
    Polish,
    Turkish,
    Arabic,
    Thai,
    Vietnamese,
    Indonesian,
    Unknown,
};

enum class ThreadPriority { Low, BelowNormal, Normal, High };

// "LinuxPlayer", "Android", ...
const char* RuntimePlatformName(RuntimePlatform platform);
// "English", "ChineseSimplified", ...
const char* SystemLanguageName(SystemLanguage language);

// Main thread only, except Quit and quitRequested, which any thread may call.
class Application {
public:
    // Where the program's read-only data lives; empty until the program sets it.
    static const std::filesystem::path& dataPath();
    static void SetDataPath(std::filesystem::path path);
    // Where the program keeps what it writes (preferences, saves). Defaults to
    // $XDG_DATA_HOME/tarvel, else $HOME/.local/share/tarvel, else "./persistent".
    static const std::filesystem::path& persistentDataPath();
    static void SetPersistentDataPath(std::filesystem::path path);
    // Where the content ships its loose files; empty until the program sets it.
    static const std::filesystem::path& streamingAssetsPath();
    static void SetStreamingAssetsPath(std::filesystem::path path);

    // LinuxPlayer unless set.
    static RuntimePlatform platform();
    static void SetPlatform(RuntimePlatform platform);

    // True while the frame loop runs.
    static bool isPlaying();
    static void SetIsPlaying(bool playing);

    // Frames per second the loop aims for; 60 by default, <= 0 for as fast as it can.
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);

    // Whether the loop keeps running while the window has no focus; false by default.
    static bool runInBackground();
    static void SetRunInBackground(bool run);

    // English unless set.
    static SystemLanguage systemLanguage();
    static void SetSystemLanguage(SystemLanguage language);

    // "1.0.0" unless set.
    static const std::string& version();
    static void SetVersion(std::string version);

    // BelowNormal unless set.
    static ThreadPriority backgroundLoadingPriority();
    static void SetBackgroundLoadingPriority(ThreadPriority priority);

    // The content asks the program to quit; the loop ends after the current frame.
    static void Quit();
    static bool quitRequested();

    // Opens a URL with the system's handler. On this platform no handler is started: the
    // URL is only recorded, in call order.
    static void OpenURL(std::string url);
    static std::vector<std::string> openedURLs();

    // Restores every default (also clears a quit request and the recorded URLs).
    static void Reset();
};

class QualitySettings {
public:
    // Vertical blanks to wait between frames; 0 (do not wait) by default.
    static int vSyncCount();
    static void SetVSyncCount(int count);
    static void Reset();
};

}  // namespace engine
