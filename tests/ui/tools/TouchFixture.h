// Runs the touch dispatcher in a fresh headless run: input comes from a queue that each
// Frame() call fills with that frame's events, and listeners write what they get into one
// shared journal ("A+0 (10,20)" begin, "A~0 (..)" move, "A-0 (..)" end).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/GameAppFixture.h"
#include "engine/Input.h"
#include "ui/tools/TouchInputProvider.h"

namespace touchtest {

using Action = engine::InputEvent::Action;
using Kind = engine::InputEvent::Kind;

inline engine::InputEvent Finger(int id, Action action, float x = 0, float y = 0) {
    return {0, Kind::Touch, id, action, engine::KeyCode::None, {x, y}};
}
inline engine::InputEvent Mouse(int button, Action action, float x = 0, float y = 0) {
    return {0, Kind::Mouse, button, action, engine::KeyCode::None, {x, y}};
}

// Delivers whatever was queued at the next sample.
class QueueSource final : public engine::InputSource {
public:
    void EventsFor(int, int, std::vector<engine::InputEvent>& out) override {
        out.insert(out.end(), mPending.begin(), mPending.end());
        mPending.clear();
    }
    std::vector<engine::InputEvent> mPending;
};

class Probe : public ITouchEvent {
public:
    Probe(std::string name, std::vector<std::string>& journal, bool accept = true)
        : mAccept(accept), mName(std::move(name)), mJournal(journal) {}

    bool OnTouchBegin(int fingerId, engine::Vector2 pos) override {
        Note('+', fingerId, pos);
        if (onBegin) onBegin(fingerId);
        return mAccept;
    }
    void OnTouchMove(int fingerId, engine::Vector2 pos) override {
        Note('~', fingerId, pos);
        if (onMove) onMove(fingerId);
    }
    void OnTouchEnd(int fingerId, engine::Vector2 pos) override {
        Note('-', fingerId, pos);
        if (onEnd) onEnd(fingerId);
    }

    std::function<void(int)> onBegin, onMove, onEnd;
    bool mAccept;

private:
    void Note(char kind, int fingerId, engine::Vector2 pos) {
        mJournal.push_back(mName + kind + std::to_string(fingerId) + " (" + std::to_string(static_cast<int>(pos.x)) +
                           "," + std::to_string(static_cast<int>(pos.y)) + ")");
    }
    std::string mName;
    std::vector<std::string>& mJournal;
};

class TouchFixture : public testsupport::GameAppFixture {
protected:
    void SetUp() override {
        GameAppFixture::SetUp();
        TouchInputProvider::Reset();
        auto source = std::make_unique<QueueSource>();
        mSource = source.get();
        engine::Input::SetSource(std::move(source));
    }
    void TearDown() override {
        TouchInputProvider::Reset();
        GameAppFixture::TearDown();
    }

    // Runs one frame with these events, and returns what the listeners got in it.
    std::vector<std::string> Frame(std::initializer_list<engine::InputEvent> events = {}) {
        mSource->mPending.assign(events);
        journal.clear();
        runtime->RunFrame();
        return journal;
    }

    // A listener registered with the dispatcher.
    Probe& Listen(std::string name, bool accept = true) {
        mProbes.push_back(std::make_unique<Probe>(std::move(name), journal, accept));
        TouchInputProvider::RegisterTouch(mProbes.back().get());
        return *mProbes.back();
    }

    std::vector<std::string> journal;
    std::vector<std::unique_ptr<Probe>> mProbes;
    QueueSource* mSource = nullptr;
};

}  // namespace touchtest
