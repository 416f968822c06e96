// A started script runtime for a test: an engine runtime with a root object, the script
// runtime started in Develop mode on it, and a content directory (the application package)
// and a data directory of its own, with a res directory unless mWithResDir is false. Script
// files and manifests are asset files there (AddFile): built-in resources of the content
// directory, or loose replacement files of the res directory.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "assets/AssetBundleManager.h"
#include "assets/AssetBundleUri.h"
#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "script/LuaRgsHelper.h"
#include "script/LuaStackCheck.h"
#include "script/LuaToAddonMgr.h"
#include "support/LuaSupport.h"
#include "support/TestSupport.h"

namespace scripttest {

// The two engine class tables, empty, and the weak record of engine objects: what these
// tests need of the scene-object library, which lives above this folder.
inline void RegisterEngineClasses(lua_State* /*state*/) {
    { LuaRgsHelper::RgsObject scope = LuaRgsHelper::RgsClass<engine::Object>("Engine.Object"); }
    {
        LuaRgsHelper::RgsObject scope =
            LuaRgsHelper::RgsClass<engine::SceneObject, engine::Object>("Engine.SceneObject");
    }
    LuaToAddonMgr::Weak::AddTypeRecord<LuaToAddonMgr::Weak::TypeRecord_Weak>(vorn::Type::Of<engine::Object>());
}

class ScriptFixture : public ::testing::Test {
protected:
    void SetUp() override {
        LuaToAddonMgr::Reset();
        LuaToAddonMgr::SetRegister(2, &RegisterEngineClasses);
        std::filesystem::create_directories(Content() / "Resources");
        std::filesystem::create_directories(Data());
        if (mWithResDir) std::filesystem::create_directories(Res());
        mRuntime = std::make_unique<engine::Runtime>();
        engine::Application::SetDataPath(Content());
        engine::Application::SetPersistentDataPath(Data());
        Plumo::AssetBundleUri::Reset();  // the res directory is looked for at set-up
        Plumo::AssetBundleManager::Reset();
        mRoot = engine::SceneObject::Create("root");
        LuaToAddonMgr::SetRootSource([this]() -> std::optional<LuaToAddonMgr::RootFacts> {
            return LuaToAddonMgr::RootFacts{mRoot, mGamePlay, mStartTick};
        });
        if (mStartInSetUp) Start();
    }

    void TearDown() override {
        LuaToAddonMgr::Reset();
        mRuntime.reset();
        engine::Assets::DestroyAll();
        Plumo::AssetBundleManager::Reset();
        engine::Application::Reset();
        Plumo::AssetBundleUri::Reset();
    }

    void Start() {
        LuaToAddonMgr::Init();
        L = LuaToAddonMgr::m_L;
        ASSERT_NE(L, nullptr);
    }

    // Runs a chunk in protected mode with its results left on the stack; returns the error
    // message, or "" on success.
    std::string Run(const std::string& code, int results = 0) { return testsupport::RunLua(L, code, results); }

    // Runs `return <expression>` and gives the result as text (tostring), or the error.
    std::string Eval(const std::string& expression) { return testsupport::EvalLua(L, expression); }

    // Runs code expected to fail; the error message without Lua's position prefix
    // ("test:3: ").
    std::string ErrorOf(const std::string& code) {
        std::string message = Run(code);
        if (message.rfind("test:", 0) == 0) {
            std::size_t colon = message.find(": ");
            if (colon != std::string::npos) message = message.substr(colon + 2);
        }
        return message;
    }

    std::filesystem::path Content() const { return mTemp / "content"; }
    std::filesystem::path Data() const { return mTemp / "data"; }
    std::filesystem::path Res() const { return Data() / "res"; }

    // Puts an asset file ("lua/vorn/a/b.bytes", "lua/src/module.json") where the asset
    // loaders find it: a built-in resource, or a replacement file of the res directory.
    // A built-in resource written again is read again. Returns the file's path.
    std::filesystem::path AddFile(const std::string& asset, const std::string& bytes, bool builtIn = true) {
        std::filesystem::path file = (builtIn ? Content() / "Resources" : Res()) / asset;
        if (builtIn && std::filesystem::exists(file))
            if (engine::Asset* loaded = engine::Resources::Load(asset.substr(0, asset.rfind('.'))))
                engine::Resources::UnloadAsset(loaded);
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        EXPECT_TRUE(out.good()) << file;
        return file;
    }

    // Sets global `name` to the closure of the single entry for fn.
    void SetGlobalFunction(const char* name, lua_CFunction fn) {
        LuaRgsHelper::SafeCall::Push(name, fn);
        lua_setglobal(L, name);
    }

    bool mStartInSetUp = true;
    bool mWithResDir = true;
    std::int32_t mGamePlay = 1;
    std::int32_t mStartTick = 0;
    std::unique_ptr<engine::Runtime> mRuntime;
    engine::SceneObject* mRoot = nullptr;
    lua_State* L = nullptr;
    testsupport::TempDir mTemp{"script"};
};

}  // namespace scripttest
