// Scene switches against the real asset worker: the asynchronous fixture with the root
// component (GameApp, in Browse mode so that nothing else starts), the template and asset
// pools, scene list files and templates as built-in resources, a journal of the UI events
// the switch raises, and a capture of the log.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "assets/AsyncFixture.h"
#include "app/GameApp.h"
#include "foundation/shell/GameAppHooks.h"
#include "foundation/shell/UiEvents.h"
#include "assets/AssetPoolManager.h"
#include "assets/SceneDataTool.h"
#include "assets/SceneLoad.h"
#include "assets/TemplateManager.h"
#include "engine/Application.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "foundation/HTTPWrapMgr.h"
#include "support/TestSupport.h"

namespace assettest {

class SceneFixture : public AsyncFixture {
protected:
    void SetUp() override {
        AsyncFixture::SetUp();
        GameGlobal::Reset();
        GameAppHooks::Reset();
        GameAppHooks::Set(GameAppStep::CollectGarbage, [] { return true; });
        SceneLoad::Reset();
        GameApp::StaticSetUp();
        UiEvents::SetSink([this](std::string_view name, UiEvents::Args args) {
            std::string id = args.empty() ? "" : std::get<std::string>(args[0].value());
            events.push_back(std::string(name) + " " + id);
            if (onEvent) onEvent(name);
        });
        log.emplace();
    }
    void TearDown() override {
        if (mRoot) engine::Object::DestroyImmediate(&mRoot->sceneObject());
        SceneLoad::Reset();
        UiEvents::SetSink({});
        if (TemplateManager::mInstance) engine::Object::DestroyImmediate(&TemplateManager::mInstance->sceneObject());
        if (AssetPoolManager* pools = AssetPoolManager::mInstance())
            engine::Object::DestroyImmediate(&pools->sceneObject());
        Manager::mForceSync = false;
        Manager::mPostUnloadUnusedAssets = false;
        log.reset();
        AsyncFixture::TearDown();
        GameAppHooks::Reset();
        GameGlobal::Reset();
        Plumo::HTTPWrapMgr::Release();
    }

    // The index, the worker, the pools and the root component.
    void StartScenes() {
        Start();
        TemplateManager::Init();
        AssetPoolManager::Init();
        mRoot = engine::SceneObject::Create("root")->AddComponent<GameApp>(GameChoose::Browse);
    }

    // A scene list file and a template (its root named after the file) for each name.
    void Scene(const std::string& id, const std::string& index, const std::vector<std::string>& gui,
               const std::vector<std::string>& gameNode) {
        Resource("ScenesList/" + id + "/index.json", index);
        for (const std::string& file : gui) Template("ScenesList/" + id + "/gui/" + file, file);
        for (const std::string& file : gameNode) Template("ScenesList/" + id + "/independent/" + file, file);
    }
    // The usual file: both lists.
    void Scene(const std::string& id, const std::vector<std::string>& gui, const std::vector<std::string>& gameNode) {
        Scene(id, R"({"GUI": {"files": )" + Json(gui) + R"(}, "GameNode": {"files": )" + Json(gameNode) + "}}", gui,
              gameNode);
    }
    void Template(const std::string& name, const std::string& root) {
        Resource(name + ".tpl", R"({"name": ")" + root + R"(", "children": [{"name": "child"}]})");
    }
    static std::string Json(const std::vector<std::string>& names) {
        std::string out = "[";
        for (const std::string& n : names) out += (out.size() > 1 ? ", \"" : "\"") + n + "\"";
        return out + "]";
    }

    // Runs frames until the switch (and its forced-sync tail) has ended.
    bool UntilLoaded() {
        return FramesUntil([] { return !SceneLoad::IsLoading(); });
    }
    bool UntilSettled() {
        return FramesUntil([] { return !SceneLoad::IsLoading() && !Manager::mForceSync; });
    }
    // The current scene's root object of that name, or none.
    static engine::SceneObject* Root(const std::string& name) {
        if (!SceneLoad::mScene0) return nullptr;
        for (const auto& obj : SceneLoad::mScene0->mObjs)
            if (obj && obj->name() == name) return obj.Get();
        return nullptr;
    }
    std::vector<std::string> Notes(const std::string& part) const { return log->LinesWith(part); }

    GameApp* mRoot = nullptr;
    std::vector<std::string> events;
    std::function<void(std::string_view)> onEvent;
    std::optional<testsupport::LogCapture> log;
};

}  // namespace assettest
