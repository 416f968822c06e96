// A fresh headless run for tests of the root component and the debug link: engine defaults,
// a scratch persistent data path, no start-up hooks, no UI event sink, the static set-up of
// GameApp taken on the new clock, and a debug-link default address of the test's own (so a
// test never reaches a server at 127.0.0.1). Everything is put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "foundation/log/FWDebugUtil.h"
#include "app/GameApp.h"
#include "foundation/shell/GameAppHooks.h"
#include "foundation/shell/GameGlobal.h"
#include "app/LowMemoryManager.h"
#include "app/TcpClient.h"
#include "foundation/shell/UiEvents.h"
#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "foundation/HTTPWrapMgr.h"
#include "platform/AnalyticsClient.h"
#include "support/TestSupport.h"

namespace testsupport {

class GameAppFixture : public ::testing::Test {
protected:
    // `unusedAddress`: the debug link's default address during the test; nothing listens
    // there.
    explicit GameAppFixture(std::string unusedAddress = "127.0.0.250") : mUnusedAddress(std::move(unusedAddress)) {}

    void SetUp() override {
        engine::Log::SetDefaultSinkEnabled(false);
        FWDebugUtil::EnableLog = false;
        engine::Application::Reset();
        engine::Application::SetDataPath(mTemp / "content");
        engine::Application::SetPersistentDataPath(mTemp / "data");
        engine::Input::Reset();
        GameGlobal::Reset();
        GameAppHooks::Reset();
        UiEvents::SetSink({});
        GM_TOOL::TcpClient::ResetConfig();
        mDefaultAddress = GM_TOOL::TcpClient::DefaultServerIP;
        GM_TOOL::TcpClient::DefaultServerIP = mUnusedAddress;
        LowMemoryManager::fpsFixedCount = 0;
        platform::AnalyticsClient::Current().Reset();
        StartRuntime({});
    }

    void TearDown() override {
        runtime.reset();
        Plumo::HTTPWrapMgr::Release();
        GameAppHooks::Reset();
        UiEvents::SetSink({});
        engine::Input::Reset();
        GameGlobal::Reset();
        GM_TOOL::TcpClient::ResetConfig();
        GM_TOOL::TcpClient::DefaultServerIP = mDefaultAddress;
        LowMemoryManager::SetMemoryProbe({});
        LowMemoryManager::fpsFixedCount = 0;
        platform::AnalyticsClient::Current().Reset();
        engine::Application::Reset();
        FWDebugUtil::EnableLog = false;
        engine::Log::SetDefaultSinkEnabled(true);
    }

    // A new run (the previous one ends first), with the static set-up on its clock.
    void StartRuntime(engine::RuntimeOptions options) {
        runtime.reset();
        runtime.emplace(options);
        GameApp::StaticSetUp();
    }

    GameApp* MakeRoot(GameChoose mode = GameChoose::Browse) {
        return engine::SceneObject::Create("root")->AddComponent<GameApp>(mode);
    }

    // Runs frames until the condition holds, at most `frames` of them; the condition is
    // checked before each frame and after the last.
    bool RunUntil(const std::function<bool()>& condition, int frames = 2000) {
        for (int i = 0; i < frames; ++i) {
            if (condition()) return true;
            runtime->RunFrame();
        }
        return condition();
    }
    void RunFrames(int frames) {
        for (int i = 0; i < frames; ++i) runtime->RunFrame();
    }

    TempDir mTemp{"gameapp"};
    std::optional<engine::Runtime> runtime;
    std::string mUnusedAddress;
    std::string mDefaultAddress;
};

}  // namespace testsupport
