/*
 * Measures elapsed milliseconds against a start tick that is captured once on demand, and moves
 * the target frame rate between the engine, GameGlobal and the saved copy.
 */
#include "foundation/shell/GameAppBase.h"

#include "engine/Application.h"
#include "engine/Time.h"
#include "foundation/shell/GameGlobal.h"

namespace {

bool gStaticSetUpDone = false;

}  // namespace

const char* GameChooseName(GameChoose mode) {
    switch (mode) {
        case GameChoose::Browse: return "Browse";
        case GameChoose::Develop: return "Develop";
        case GameChoose::Updater: return "Updater";
    }
    return "?";
}

void GameAppBase::StaticSetUp() {
    mStartTickCount = engine::Time::SystemTickCount();
    mSaveFPS = GameGlobal::FPS;
    gStaticSetUpDone = true;
}

void GameAppBase::EnsureStaticSetUp() {
    // The flag guards just this path; a direct StaticSetUp call takes a new start tick each time.
    if (!gStaticSetUpDone) StaticSetUp();
}

std::int32_t GameAppBase::GetTickCount() {
    EnsureStaticSetUp();
    // Unsigned arithmetic: the difference stays right across a wrap of the counter.
    auto now = static_cast<std::uint32_t>(engine::Time::SystemTickCount());
    // A start of 0x7FFFFFF0 and a reading of 0x80000010 give 32.
    return static_cast<std::int32_t>(now - static_cast<std::uint32_t>(mStartTickCount));
}

engine::SceneObject* GameAppBase::GetSceneObject() {
    GameAppBase* root = mInstance.Get();
    return root ? &root->sceneObject() : nullptr;
}

std::int32_t GameAppBase::GetFPS() { return engine::Application::targetFrameRate(); }

void GameAppBase::SetFPS(std::int32_t fps) {
    engine::Application::SetTargetFrameRate(fps);
    mSaveFPS = fps;
}

void GameAppBase::LoadFPS() {
    engine::Application::SetTargetFrameRate(GameGlobal::FPS);
    // Read back from the engine, so mSaveFPS holds the rate the engine reports.
    mSaveFPS = engine::Application::targetFrameRate();
}
