// The state of the root component that every layer reads: the one root (the host of the
// app-wide routines and the parent of the managers' objects), its start mode and fade
// template, the millisecond clock GetTickCount and the saved frame rate. The root
// component itself (GameApp, in the shell) derives from this class and adds the start-up
// behaviour; the layers below the shell (the assets' load budgets, the scene switch, the
// audio manager) read the root through here, so they need not know the shell.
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

class GameAppBase : public engine::Component {
public:
    // The root component: set when the root object is created; reads as none once it is
    // destroyed.
    static inline engine::Ref<GameAppBase> mInstance;
    // The system tick count taken by the static set-up (milliseconds, wrapping).
    static inline std::int32_t mStartTickCount = 0;
    // The frame rate the scene loader restores after a scene load.
    static inline std::int32_t mSaveFPS = 60;

    // The start mode; set before the component is added (it is read when the root object
    // is created).
    GameChoose gamePlay = GameChoose::Develop;
    // The template of the full-screen fade overlay, set on the root component (the program
    // sets it from the content's overlay template); the overlay is made from it on first
    // use (CameraFade).
    engine::StrongRef<engine::Template> kFadeTemplate;

    // The static set-up of the clock: mStartTickCount from the system tick count and
    // mSaveFPS from GameGlobal::FPS. It runs by itself before the clock's first use; a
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

protected:
    explicit GameAppBase(GameChoose mode) : gamePlay(mode) { EnsureStaticSetUp(); }

    static void EnsureStaticSetUp();
};
