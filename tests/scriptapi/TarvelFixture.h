// A script runtime with the game's script libraries installed, started in SetUp unless a
// test writes its add-on content first: the Tarvel module is in the globals. Helpers add
// and drop the script driver and the root component.
#pragma once

#include <gtest/gtest.h>

#include "app/GameApp.h"
#include "foundation/shell/UiEvents.h"
#include "engine/SceneObject.h"
#include "script/AddonFixture.h"
#include "script/GlobalTimer.h"
#include "scriptapi/LocalizationHooks.h"
#include "scriptapi/ScriptApi.h"
#include "support/TestSupport.h"

namespace scriptapitest {

class TarvelFixture : public scripttest::AddonFixture {
protected:
    // With mStartTarvel false the test writes its content first and then calls Start.
    void SetUp() override {
        AddonFixture::SetUp();
        ScriptApi::Install();
        if (mStartTarvel) Start();
    }

    void TearDown() override {
        LocalizationHooks::Reset();
        UiEvents::SetSink({});
        GameApp::mInstance = nullptr;
        AddonFixture::TearDown();
    }

    bool mStartTarvel = true;

    // The live script driver, added to the root when there is none.
    DovaZur::GlobalTimer& Driver() {
        if (!DovaZur::GlobalTimer::instance) mRoot->AddComponent<DovaZur::GlobalTimer>();
        return *DovaZur::GlobalTimer::instance;
    }
    // Destroys the live script driver, if any.
    void DropDriver() {
        if (DovaZur::GlobalTimer* timer = DovaZur::GlobalTimer::instance) engine::Object::DestroyImmediate(timer);
        ASSERT_EQ(DovaZur::GlobalTimer::instance, nullptr);
    }
    // A root component on an inactive object (so none of its start-up runs).
    GameApp* MakeGameApp() {
        engine::SceneObject* object = engine::SceneObject::Create("approot");
        object->SetActive(false);
        GameApp* app = object->AddComponent<GameApp>(GameChoose::Browse);
        GameApp::mInstance = app;
        return app;
    }
};

}  // namespace scriptapitest
