// The root component of the first scene: carries the start mode, does the process-wide
// set-up when the root object is created, chooses the start-up path before the root's first
// frame, raises "ZANDOR_GAMEQUIT" while a quit key is held, runs the UI root's frame sweep
// every 30th fixed step once the game has started, and releases the HTTP queue and the
// analytics client at quit. Its scene object is the parent of the other managers' objects
// and the host of the app-wide routines. It also gives every subsystem one millisecond
// clock, GetTickCount.
//
// When the root object is created (Awake), in this order: mInstance; nothing more unless
// the engine is playing; the random generator seeded with the system tick count; the
// target frame rate GameGlobal::FPS; background loading priority High; the application
// package path in kv_gameware::dataPath (on this platform the content directory, which is
// the application package); the tweening library (recycling, safe mode, verbose logging,
// room for 1000 tweens and 400 sequences); LowMemoryManager::Load and TcpClient::Load on
// the root object; the note "GameApp Awake"; the HTTP queue; and in Updater mode the
// version package read with the update bundle preload.
//
// Before the first frame (Start), by gamePlay: Develop reads the version package and, when
// that succeeds, starts the load sequence; Updater starts the update step; Browse starts
// nothing. The later steps stand ready behind GameAppHooks.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/Asset.h"
#include "engine/Component.h"
#include "engine/Template.h"

// The start mode of the root component.
enum class GameChoose : std::uint8_t { Browse = 0, Develop = 1, Updater = 2 };

// "Browse", "Develop", "Updater".
const char* GameChooseName(GameChoose mode);

class GameApp : public engine::Component {
public:
    // The root component: set when the root object is created; reads as none once it is
    // destroyed.
    static inline engine::Ref<GameApp> mInstance;
    // The system tick count taken by the static set-up (milliseconds, wrapping).
    static inline std::int32_t mStartTickCount = 0;
    // The frame rate the scene loader restores after a scene load.
    static inline std::int32_t mSaveFPS = 60;
    // Fixed steps since the last UI sweep, counted only while the game has started.
    static inline std::uint32_t gFixedTickCnt = 0;
    // The sweep runs on every this many fixed steps.
    static constexpr std::uint32_t kSweepSteps = 30;

    // The start mode; set before the component is added (it is read when the root object
    // is created).
    GameChoose gamePlay = GameChoose::Develop;
    // The template of the full-screen fade overlay, set on the root component (the program
    // sets it from the content's overlay template); the overlay is made from it on first
    // use (CameraFade).
    engine::StrongRef<engine::Template> kFadeTemplate;

    explicit GameApp(GameChoose mode = GameChoose::Develop);

    // The static set-up: mStartTickCount from the system tick count, mSaveFPS from
    // GameGlobal::FPS, gFixedTickCnt 0. It runs by itself before the class's first use; a
    // program session (and a test) runs it again once its clock is set up.
    static void StaticSetUp();

    // Milliseconds since the static set-up; it wraps with the system counter, so callers
    // take differences of two readings.
    static std::int32_t GetTickCount();
    // The root's scene object, or none.
    static engine::SceneObject* GetSceneObject();
    static std::int32_t GetFPS();
    // Sets the target frame rate and keeps it in mSaveFPS.
    static void SetFPS(std::int32_t fps);
    // Target frame rate GameGlobal::FPS, kept in mSaveFPS.
    static void LoadFPS();
    // Vertical sync 1, target frame rate GameGlobal::FPS, run in the background, the
    // screen never sleeps.
    static void PreQualityDoInit();
    // The platform bridge objects under the root object, in order: the activity bridge,
    // the consent manager, the analytics manager, the ads holder.
    static void PreIAPDoInit();
    static void PreloadCache() {}

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    static void EnsureStaticSetUp();
};
