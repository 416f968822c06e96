// A fresh headless run at 60 frames a second with one host component for routines, a
// journal of marks ("name@frame") and a capture of the log.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameAppFixture.h"
#include "assets/AssetBundleManager.h"
#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/RoutineScheduler.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "support/TestSupport.h"

namespace routinetest {

struct Host : engine::Component {};

class RoutineFixture : public testsupport::GameAppFixture {
protected:
    void SetUp() override {
        GameAppFixture::SetUp();
        host = engine::SceneObject::Create("host")->AddComponent<Host>();
        log.emplace();
    }
    void TearDown() override {
        log.reset();
        Plumo::AssetBundleManager::mPostUnloadUnusedAssets = false;
        GameAppFixture::TearDown();
    }

    void Mark(const std::string& what) { marks.push_back(what + "@" + std::to_string(engine::Time::frameCount())); }
    bool Running(engine::RoutineHandle h) { return runtime->routines().IsRunning(h); }
    std::vector<std::string> Errors() const { return log->Errors(); }
    // The logged lines that contain `part`.
    std::vector<std::string> LinesWith(const std::string& part) const { return log->LinesWith(part); }

    Host* host = nullptr;
    std::vector<std::string> marks;
    std::optional<testsupport::LogCapture> log;
};

}  // namespace routinetest
