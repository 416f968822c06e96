// The frame fixture with the UI's script libraries installed, a 720x1280 screen, a frame
// template in the global `tpl`, and a UI root (made on demand) with an event camera.
#pragma once

#include <string>

#include "engine/EventCamera.h"
#include "engine/RenderTexture.h"
#include "engine/Screen.h"
#include "engine/UiRoot.h"
#include "script/LuaRgsHelper.h"
#include "ui/root/FrameFixture.h"
#include "ui/script/UiScriptApi.h"

namespace qvixtest {

class QvixFixture : public uiroottest::FrameFixture {
protected:
    void BeforeStart() override {
        UiScriptApi::Install();
        engine::Screen::SetResolution(720, 1280, true);
        engine::RenderTexture::ResetPool();
    }

    void SetUp() override {
        FrameFixture::SetUp();
        PushGlobal("tpl", &FrameTemplate());
    }

    void TearDown() override {
        engine::RenderTexture::ResetPool();
        FrameFixture::TearDown();
    }

    void PushGlobal(const char* name, engine::Object* object) {
        LuaToAddonMgr::PushObject(vorn::Var::FromEngine(object));
        lua_setglobal(L, name);
    }

    // A UI root at `origin` (active height 1280) with an event camera; the UI root's
    // statics point at them.
    engine::SceneObject* MakeUiRoot(engine::Vector3 origin = {}) {
        engine::SceneObject* canvas = engine::SceneObject::Create("canvas");
        canvas->transform().SetPosition(origin);
        canvas->AddComponent<engine::UiRoot>();
        mCamera = engine::SceneObject::Create("camera", canvas)->AddComponent<engine::EventCamera>();
        M5UI2DParent::ParentCanvas = canvas;
        M5UI2DParent::WimbCamera = mCamera;
        return canvas;
    }

    engine::EventCamera* mCamera = nullptr;
};

}  // namespace qvixtest
