// Template pools on the virtual clock: the asset index fixture with a few small templates
// as built-in resources, the template manager made, and a low frame rate so that minutes
// of idle time take few frames.
#pragma once

#include <string>

#include "AssetIndexFixture.h"
#include "assets/SceneLoad.h"
#include "assets/TemplateManager.h"
#include "assets/TemplatePool_ObjectsPool.h"
#include "assets/TemplatePoolExtensions.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"

namespace assettest {

class TemplatePoolFixture : public AssetIndexFixture {
protected:
    static constexpr int kFps = 4;

    void SetUp() override {
        AssetIndexFixture::SetUp();
        engine::Application::SetTargetFrameRate(kFps);
        // "tpl/marked" carries a TemplateDestroyer; "tpl/plain" does not.
        Resource("tpl/marked.tpl", R"({"name": "marked", "scale": [2, 2, 2],
            "components": [{"type": "TemplateDestroyer"}], "children": [{"name": "child"}]})");
        Resource("tpl/plain.tpl", R"({"name": "plain"})");
        for (int i = 0; i < 25; ++i) Resource("tpl/n" + std::to_string(i) + ".tpl", R"({"name": "n"})");
        Manager::Init();
        TemplateManager::Init();
        mParent = engine::SceneObject::Create("parent");
        mOther = engine::SceneObject::Create("other");
    }
    void TearDown() override {
        SceneLoad::mIsLoadScene = false;
        if (TemplateManager::mInstance) engine::Object::DestroyImmediate(&TemplateManager::mInstance->sceneObject());
        AssetIndexFixture::TearDown();
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) mRuntime->RunFrame();
    }
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * kFps) + 1); }

    static TemplatePool_ObjectsPool& Pool() { return *TemplateManager::objectsPool; }

    engine::SceneObject* mParent = nullptr;
    engine::SceneObject* mOther = nullptr;
};

}  // namespace assettest
