// Shared by the UI toolkit tests: a running runtime, the toolkit registered, a log
// capture, an input source fed frame by frame, and a UI tree (root, event camera) to hang
// widgets and colliders on.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Assets.h"
#include "engine/BoxCollider.h"
#include "engine/EventCamera.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/Screen.h"
#include "engine/UiRoot.h"
#include "engine/UiToolkit.h"

namespace uitest {

// Hands Input, at each frame's sampling, whatever was queued since the last one.
class QueuedInput : public engine::InputSource {
public:
    void EventsFor(int, int, std::vector<engine::InputEvent>& out) override {
        out.insert(out.end(), mQueued.begin(), mQueued.end());
        mQueued.clear();
    }
    void Touch(int finger, engine::InputEvent::Action action, float x, float y) {
        engine::InputEvent e;
        e.kind = engine::InputEvent::Kind::Touch;
        e.id = finger;
        e.action = action;
        e.position = {x, y};
        mQueued.push_back(e);
    }
    void Mouse(engine::InputEvent::Action action, float x, float y, int button = 0) {
        engine::InputEvent e;
        e.kind = engine::InputEvent::Kind::Mouse;
        e.id = button;
        e.action = action;
        e.position = {x, y};
        mQueued.push_back(e);
    }
    void Wheel(float delta) {
        engine::InputEvent e;
        e.kind = engine::InputEvent::Kind::Wheel;
        e.delta = delta;
        mQueued.push_back(e);
    }

private:
    std::vector<engine::InputEvent> mQueued;
};

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::UiToolkit::Register();
        engine::Screen::Reset();
        engine::Input::Reset();
        auto source = std::make_unique<QueuedInput>();
        input = source.get();
        engine::Input::SetSource(std::move(source));
        engine::Log::SetDefaultSinkEnabled(false);
        mListener = engine::Log::AddListener([this](engine::LogType type, std::string_view text) {
            if (type == engine::LogType::Error) errors.emplace_back(text);
        });
        runtime = std::make_unique<engine::Runtime>();
        rootObject = engine::SceneObject::Create("ui");
        root = rootObject->AddComponent<engine::UiRoot>();
        camera = engine::SceneObject::Create("camera", rootObject)->AddComponent<engine::EventCamera>();
    }
    void TearDown() override {
        runtime.reset();
        engine::Assets::DestroyAll();
        engine::Input::Reset();
        engine::Screen::Reset();
        engine::Log::RemoveListener(mListener);
        engine::Log::SetDefaultSinkEnabled(true);
    }
    void Frame() { runtime->RunFrame(); }
    // A tap: down and up in one frame.
    void Tap(float x, float y) {
        input->Touch(0, engine::InputEvent::Action::Began, x, y);
        input->Touch(0, engine::InputEvent::Action::Ended, x, y);
        Frame();
    }
    // An object under `parent` at local (x, y, z) with a box collider of w x h.
    engine::SceneObject* Button(const std::string& name, engine::SceneObject* parent, float x, float y, float w,
                                float h, float z = 0) {
        engine::SceneObject* o = engine::SceneObject::Create(name, parent);
        o->transform().SetLocalPosition({x, y, z});
        o->AddComponent<engine::BoxCollider>()->size = {w, h, 0};
        return o;
    }
    int ErrorsWith(std::string_view part) const {
        int n = 0;
        for (const auto& e : errors) n += e.find(part) != std::string::npos;
        return n;
    }

    std::unique_ptr<engine::Runtime> runtime;
    QueuedInput* input = nullptr;
    engine::SceneObject* rootObject = nullptr;
    engine::UiRoot* root = nullptr;
    engine::EventCamera* camera = nullptr;
    std::vector<std::string> errors;

private:
    int mListener = 0;
};

}  // namespace uitest
