// A fresh headless run with a scratch persistent data path, the UI widgets known by name,
// and a capture of the log.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "engine/Application.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/UiToolkit.h"
#include "support/TestSupport.h"
#include "ui/widgets/WimbLazyTexture.h"

namespace m5uitest {

class M5UIFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::Reset();
        engine::Application::SetPersistentDataPath(mTemp.path());
        engine::UiToolkit::Register();
        WimbLazyTexture::Register();
        runtime.emplace();
    }
    void TearDown() override {
        runtime.reset();
        engine::Application::Reset();
    }

    static engine::SceneObject* Make(const char* name, engine::SceneObject* parent = nullptr, bool active = true) {
        engine::SceneObject* object = engine::SceneObject::Create(name, parent);
        object->SetActive(active);
        return object;
    }

    testsupport::TempDir mTemp{"m5ui"};
    testsupport::LogCapture log;
    std::optional<engine::Runtime> runtime;
};

}  // namespace m5uitest
