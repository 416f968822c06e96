// The application's process-wide settings and flags: frame rate, ad switches, the server
// address, the music switch, the started and exiting flags, the atlas auto-unload switch
// and the handle of the playing background music. It also owns the stored audio
// preferences (the JsonGamePrefs document), a table of named debug flags, and the path
// text of a scene object. Scripts read and change most settings through Tarvel.CONST.
//
// The audio preferences are loaded with the first scene (OnBeginScene). Until then the
// audio setters change nothing and the getters answer on and 1.0. Each setter saves the
// document at once (its Flush) and, for music and sound, tells the audio manager through
// the audio volume hook, which the audio manager installs (SetAudioVolumeHook); without a
// hook nothing is told.
//
// Main thread only; nothing here is locked.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#ifndef TARVEL_DEFAULT_OPT_IP
#define TARVEL_DEFAULT_OPT_IP "127.0.0.1"
#endif

class JsonGamePrefs;

namespace engine {
class SceneObject;
}

class GameGlobal {
public:
    // The built-in server address; a build may set it with -DTARVEL_DEFAULT_OPT_IP="...".
    static constexpr std::string_view DefaultOptIP = TARVEL_DEFAULT_OPT_IP;

    static inline std::string platform = "Android";
    // The UI layer, and the UI camera's layer mask (1 << Gui2Culling).
    static inline std::int32_t Gui2Culling = 11;
    static inline std::int32_t nUiCamera2Culling = 1 << 11;
    static inline std::int32_t IsEEA = 0;
    static inline std::int32_t FPS = 60;
    static inline std::int32_t NoADS = 0;
    static inline std::int32_t TestADS = 0;
    static inline std::string OptIP{DefaultOptIP};
    // Music plays only while this is greater than 0.
    static inline std::int32_t SwitchMusic = 1;
    static inline bool IsAppExit = false;
    static inline bool IsAppStarted = false;
    static inline bool IsEnableAtlasAutoUnload = true;
    static inline std::uint32_t BGMHandle = 0;
    static inline float gDefaultMusicMax = 1.0f;

    // Preferences document: the first call takes the document's instance and reads its
    // file; later calls return the kept document.
    static JsonGamePrefs& LoadConfig();
    // Called by the scene loader for every scene it loads.
    static void OnBeginScene();

    // Audio accessors. Volumes are stored as v * 100 truncated toward zero, not clamped
    // (-0.25 stores -25); a value whose percent does not fit an int32 stores the nearest
    // int32 and NaN stores 0.
    static void SetMusicEnable(bool enable);
    static bool GetMusicEnable();
    static void SetSoundEnable(bool enable);
    static bool GetSoundEnable();
    static void SetVoiceEnable(bool enable);
    static bool GetVoiceEnable();
    static void SetMusicVolume(float v);
    static float GetMusicVolume();
    static void SetSoundVolume(float v);
    static float GetSoundVolume();
    static void SetVoiceVolume(float v);
    static float GetVoiceVolume();

    // Called with music = true where the audio manager's UpdateMusicVolume is due, with
    // false for its UpdateSoundVolume. An empty function removes the hook.
    using AudioVolumeHook = std::function<void(bool music)>;
    static void SetAudioVolumeHook(AudioVolumeHook hook);

    // Debug flags, names compared ignoring (ASCII) case; a flag never set reads false.
    static void SetGmGlobalFlag(std::string_view k, bool b);
    static bool IsGmGlobalFlag(std::string_view k);

    // "/Root/Panel/Button" for Button under Panel under the top-level Root; the empty text
    // for no object.
    static std::string GetSceneObjectPath(const engine::SceneObject* object);

    // Every field back to its value at static set-up, no document kept, no debug flags,
    // no hook. For tests and a full restart; the document instance itself is left alone.
    static void Reset();

private:
    struct FlagDict;
    struct FlagDictDeleter {
        void operator()(FlagDict* dict) const;
    };

    static void NotifyAudio(bool music);

    static inline std::unique_ptr<FlagDict, FlagDictDeleter> mGmFlagDict;
    static inline JsonGamePrefs* mJsonCfg = nullptr;
    static inline AudioVolumeHook mAudioVolumeHook;
};
