// A root component in Develop mode whose version step succeeds and starts the load
// sequence, so the sequence begins in the root's first frame as in the program. The load
// sequence's calls record the frame they ran in; a plain script state gives tickers.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameAppFixture.h"
#include "app/GameAppLoad.h"
#include "app/GameAppLoadSteps.h"
#include "app/GameResident.h"
#include "assets/AssetBundleManager.h"
#include "engine/Time.h"
#include "platform/ScriptState.h"
#include "platform/SocialClient.h"
#include "support/LuaSupport.h"

namespace testsupport {

// A request whose completion the test decides.
class ControlledRequest : public Plumo::Request {
public:
    bool done = false;
    int disposed = 0;
    bool IsDone() const override { return done; }
    void OnDispose() override { ++disposed; }
};

class GameAppLoadFixture : public GameAppFixture {
protected:
    void SetUp() override {
        GameAppFixture::SetUp();
        GameAppLoadSteps::Reset();
        GameAppLoad::mInstance.reset();
        platform::SocialClient::Current().Reset();
        mScript.Start();
        GameAppHooks::Set(GameAppStep::LoadConfig, [] { return true; });
        GameAppHooks::Set(GameAppStep::StartLoad, [] {
            GameAppLoad::StartLoad();
            return true;
        });
        for (int i = 0; i < static_cast<int>(GameAppLoadStep::Count); ++i) {
            auto step = static_cast<GameAppLoadStep>(i);
            GameAppLoadSteps::Set(step, [this, step] { Record(std::string(GameAppLoadStepName(step))); });
        }
    }

    void TearDown() override {
        GameAppLoad::mInstance.reset();
        GameAppLoad::SetLoadAsync({});
        GameAppLoadSteps::Reset();
        GameResident::Reset();
        platform::SocialClient::Current().Reset();
        GameAppFixture::TearDown();
        Plumo::AssetBundleManager::Free();
    }

    void Record(const std::string& what) { mCalls.push_back(what + "@" + std::to_string(engine::Time::frameCount())); }

    // A root in Develop mode; its first frame starts the sequence.
    void StartSequence() { MakeRoot(GameChoose::Develop); }

    // The function a chunk returns, as a handle of the test's script state.
    std::shared_ptr<vorn::LuaFunction> Function(const std::string& chunk) {
        lua_State* L = mScript.L();
        EXPECT_EQ(RunLua(L, chunk, 1), "");
        auto fn = vorn::LuaFunction::FromStack(L, -1);
        lua_pop(L, 1);
        return fn;
    }

    vorn::ScriptState mScript;
    std::vector<std::string> mCalls;
};

}  // namespace testsupport
