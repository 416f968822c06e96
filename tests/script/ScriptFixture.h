// A started script runtime for a test: an engine runtime with a root object, the script
// runtime started in Develop mode on it, and runtime script files served from a map.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "script/LuaRgsHelper.h"
#include "script/LuaStackCheck.h"
#include "script/LuaToAddonMgr.h"
#include "support/LuaSupport.h"

namespace scripttest {

class ScriptFixture : public ::testing::Test {
protected:
    void SetUp() override {
        LuaToAddonMgr::Reset();
        mRuntime = std::make_unique<engine::Runtime>();
        mRoot = engine::SceneObject::Create("root");
        LuaToAddonMgr::SetRootSource([this]() -> std::optional<LuaToAddonMgr::RootFacts> {
            return LuaToAddonMgr::RootFacts{mRoot, mGamePlay, mStartTick};
        });
        LuaToAddonMgr::SetAssetReader([this](const std::string& path, const std::string& ext)
                                          -> std::optional<vorn::ScriptFile> {
            mAssetsRead.push_back(path + ext);
            auto it = mFiles.find(path + ext);
            if (it == mFiles.end()) return std::nullopt;
            return it->second;
        });
        if (mStartInSetUp) Start();
    }

    void TearDown() override {
        LuaToAddonMgr::Reset();
        mRuntime.reset();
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

    void AddFile(const std::string& asset, std::string bytes, bool builtIn = true) {
        mFiles[asset] = vorn::ScriptFile{std::move(bytes), builtIn};
    }

    // Sets global `name` to the closure of the single entry for fn.
    void SetGlobalFunction(const char* name, lua_CFunction fn) {
        LuaRgsHelper::SafeCall::Push(name, fn);
        lua_setglobal(L, name);
    }

    bool mStartInSetUp = true;
    std::int32_t mGamePlay = 1;
    std::int32_t mStartTick = 0;
    std::unique_ptr<engine::Runtime> mRuntime;
    engine::SceneObject* mRoot = nullptr;
    lua_State* L = nullptr;
    std::map<std::string, vorn::ScriptFile> mFiles;
    std::vector<std::string> mAssetsRead;
};

}  // namespace scripttest
