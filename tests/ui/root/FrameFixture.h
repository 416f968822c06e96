// A started script runtime with the "panel" add-on, an empty frame registry and strata
// pool, and the templates frames are made from. The add-on notes what it is called with
// in the global `calls` (Calls() reads and empties it). StartGameApp adds an active root
// component, with the UI root's hooks installed, for tests of the sweep on fixed steps.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "app/GameApp.h"
#include "foundation/shell/GameAppHooks.h"
#include "foundation/shell/GameGlobal.h"
#include "app/LowMemoryManager.h"
#include "app/TcpClient.h"
#include "engine/Component.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "engine/UiToolkit.h"
#include "foundation/HTTPWrapMgr.h"
#include "foundation/kv_gameware.h"
#include "platform/AnalyticsClient.h"
#include "scriptapi/TarvelFixture.h"
#include "ui/root/FrameStrataInt.h"
#include "ui/root/LuaCSFrame.h"
#include "ui/root/M5UI2DParent.h"

namespace uiroottest {

// Counts the fixed steps once the game has started and runs a check after each of them.
// Made after the root component, it runs after the root's own fixed step.
class StepProbe : public engine::Component {
public:
    int steps = 0;
    std::function<void(int step)> onStep;

protected:
    void FixedUpdate() override {
        if (!GameGlobal::IsAppStarted) return;
        ++steps;
        if (onStep) onStep(steps);
    }
};

class FrameFixture : public scriptapitest::TarvelFixture {
protected:
    FrameFixture() { mStartTarvel = false; }

    void SetUp() override {
        TarvelFixture::SetUp();
        engine::UiToolkit::Register();
        LuaCSFrame::Register();
        ResetUiRoot();
        GameGlobal::Reset();
        GameAppHooks::Reset();
        GM_TOOL::TcpClient::ResetConfig();
        mDefaultAddress = GM_TOOL::TcpClient::DefaultServerIP;
        GM_TOOL::TcpClient::DefaultServerIP = "127.0.0.250";  // nothing listens there
        GameApp::StaticSetUp();
        Manifest(R"({"lua_core": {"files": []}, "panel": {"files": ["lua/src/panel/main"]}})");
        Source("lua/src/panel/main", R"(
            _G.calls = _G.calls or {}
            local function note(s) _G.calls[#_G.calls + 1] = s end
            local function nm(self) return (tostring(self.sceneObject):match('^(%S+)')) end
            function OnLoad(self)
                note('load ' .. nm(self))
                if _G.probe then probe() end
            end
            function OnEvent(self, name) note('event ' .. nm(self) .. ' ' .. name) end
            function OnDestroy(self) note('destroy ' .. nm(self)) end)");
        BeforeStart();
        Start();
    }

    // What a derived fixture installs or writes before the runtime starts.
    virtual void BeforeStart() {}

    void TearDown() override {
        ResetUiRoot();
        GameGlobal::Reset();
        GameAppHooks::Reset();
        TarvelFixture::TearDown();
        Plumo::HTTPWrapMgr::Release();
        GM_TOOL::TcpClient::ResetConfig();
        GM_TOOL::TcpClient::DefaultServerIP = mDefaultAddress;
        LowMemoryManager::fpsFixedCount = 0;
        platform::AnalyticsClient::Current().Reset();
    }

    static void ResetUiRoot() {
        M5UI2DParent::Clear();
        M5UI2DParent::ParentCanvas = nullptr;
        M5UI2DParent::WimbCamera = nullptr;
        FrameStrataInt::cachedItems().clear();
    }

    // A frame template of the "panel" add-on: panels at depths 3 (the frame's own), 7 (an
    // active child) and 11 (an inactive child).
    engine::Template& FrameTemplate() {
        static const char* const kText = R"({"name": "form",
            "components": [{"type": "UiPanel", "fields": {"depth": 3}},
                           {"type": "LuaCSFrame", "fields": {"m_addon": "panel"}}],
            "children": [{"name": "body", "components": [{"type": "UiPanel", "fields": {"depth": 7}}]},
                         {"name": "hidden", "active": false,
                          "components": [{"type": "UiPanel", "fields": {"depth": 11}}]}]})";
        if (!mFrameTemplate) mFrameTemplate.emplace(kText, "form");
        return *mFrameTemplate;
    }

    LuaCSFrame* MakeFrame(const std::string& name) {
        return M5UI2DParent::GetOrCreateFrame(name, &FrameTemplate(), nullptr);
    }

    std::string Calls() {
        std::string calls = Eval("table.concat(calls or {}, '|')");
        EXPECT_EQ(Run("calls = {}"), "");
        return calls;
    }

    // An active root component with the UI root's hooks installed.
    GameApp* StartGameApp() {
        GameApp* app = engine::SceneObject::Create("approot")->AddComponent<GameApp>(GameChoose::Browse);
        M5UI2DParent::Install();
        return app;
    }
    StepProbe* MakeProbe() { return engine::SceneObject::Create("probe")->AddComponent<StepProbe>(); }

    void RunFrames(int frames) {
        for (int i = 0; i < frames; ++i) mRuntime->RunFrame();
    }
    // Runs frames until the condition holds, at most `frames` of them.
    bool RunUntil(const std::function<bool()>& condition, int frames = 5000) {
        for (int i = 0; i < frames; ++i) {
            if (condition()) return true;
            mRuntime->RunFrame();
        }
        return condition();
    }

    static bool Registered(const std::string& name) { return M5UI2DParent::childsCSFrame().contains(name); }

    std::optional<engine::Template> mFrameTemplate;
    std::string mDefaultAddress;
};

}  // namespace uiroottest
