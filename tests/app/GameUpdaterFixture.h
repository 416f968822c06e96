// The updater on a headless run: the demo's update bundle in the test's application
// package, a root component to host the routines, the update script given by the test,
// and the stored preferences in a file of their own. Everything is put back afterwards.
#pragma once

#include <filesystem>
#include <string>

#include "GameAppFixture.h"
#include "app/GameAppLoad.h"
#include "app/GameAppVers.h"
#include "app/GameUpdater.h"
#include "assets/AssetBundleManager.h"
#include "assets/AssetBundleUri.h"
#include "assets/SceneLoad.h"
#include "engine/AssetBundle.h"
#include "engine/PlayerPrefs.h"
#include "engine/UiToolkit.h"
#include "foundation/kv_gameware.h"
#include "support/LuaSupport.h"

namespace testsupport {

class GameUpdaterFixture : public GameAppFixture {
protected:
    void SetUp() override {
        GameAppFixture::SetUp();
        std::filesystem::create_directories(Content() / "Resources");
        std::filesystem::create_directories(Data());
        std::filesystem::copy_file(std::filesystem::path(TARVEL_DEMO_CONTENT) / "game_update.bytes",
                                   Content() / "game_update.bytes");
        kv_gameware::dataPath = Content().string();
        engine::PlayerPrefs::Open(mTemp / "prefs.json");
        Plumo::AssetBundleUri::Reset();
        engine::UiToolkit::Register();
        GameUpdater::Reset();
        GameUpdater::Register();
        GameAppVers::Reset();
        SceneLoad::Reset();
    }

    void TearDown() override {
        GameUpdater::Reset();
        GameAppLoad::mInstance.reset();
        SceneLoad::Reset();
        GameAppVers::Reset();
        GameAppFixture::TearDown();
        Plumo::AssetBundleManager::Free();
        engine::AssetBundle::UnloadAllAssetBundles(true);
        engine::PlayerPrefs::Close();
        Plumo::AssetBundleUri::Reset();
        kv_gameware::dataPath.clear();
    }

    std::filesystem::path Content() const { return mTemp / "content"; }
    std::filesystem::path Data() const { return mTemp / "data"; }
    std::filesystem::path UpdateDir() const { return Data() / "update"; }

    // The update step with `script` (from the application package): the bundle preload,
    // then Init on a root, run until the screen exists.
    GameUpdater* Start(const std::string& script) {
        GameUpdater::SetScript(script, GameUpdater::ScriptOrigin::AppPackage);
        if (!GameApp::mInstance.Get()) MakeRoot(GameChoose::Browse);
        GameUpdater::PreloadUpdateBundle();
        GameUpdater::Init();
        RunUntil([] { return GameUpdater::mInstance.Get() != nullptr; }, 20);
        return GameUpdater::mInstance.Get();
    }

    // Runs a chunk in the update script's state; "" or the error.
    static std::string Run(const std::string& chunk) {
        return InUpdateState([](lua_State* L, const std::string& c) { return RunLua(L, c); }, chunk);
    }
    // The value of an expression in the update script's state, as text.
    static std::string Eval(const std::string& expression) { return InUpdateState(EvalLua, expression); }

private:
    // `call(L, text)` on the update script's state, its stack top kept; "no state" without one.
    template <class Call>
    static std::string InUpdateState(Call&& call, const std::string& text) {
        lua_State* L = GameUpdater::mBindLuaState;
        if (!L) return "no state";
        const int top = lua_gettop(L);
        std::string result = call(L, text);
        lua_settop(L, top);
        return result;
    }
};

}  // namespace testsupport
