// The root component of the first scene: carries the start mode, does the process-wide
// set-up when the root object is created, chooses the start-up path before the root's first
// frame, raises "ZANDOR_GAMEQUIT" while a quit key is held, runs the UI root's frame sweep
// every 30th fixed step once the game has started, and releases the HTTP queue and the
// analytics client at quit. Its scene object is the parent of the other managers' objects
// and the host of the app-wide routines. The root handle, the start mode, the millisecond
// clock GetTickCount and the saved frame rate are its base's (GameAppBase), which the
// layers below the shell read.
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

#include "foundation/shell/GameAppBase.h"

class GameApp : public GameAppBase {
public:
    // Fixed steps since the last UI sweep, counted only while the game has started.
    static inline std::uint32_t gFixedTickCnt = 0;
    // The sweep runs on every this many fixed steps.
    static constexpr std::uint32_t kSweepSteps = 30;

    explicit GameApp(GameChoose mode = GameChoose::Develop);

    // The static set-up: the clock's (GameAppBase::StaticSetUp) and gFixedTickCnt 0.
    static void StaticSetUp();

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
};
