// A controller over a board on the virtual clock, laid out like the demo puzzle scene: the
// board-top frame is the world (TopSticker at the origin), row 0 lies at y 418 of it, the
// shooter's place kCurrentPosition at (0, -300), the drawing area (-320, -448, 640, 898)
// (so the aiming zone runs from y -268 to 450 and the walls stand at x -288 and 288), the
// default metrics (pitch 60, ball radius 32). There is no UI camera, so a screen point is
// its world point. `Level1` puts the reds of demo level 1 on the board.
//
// The controller's own frame dispatch runs the shooter states (its object is created after
// the touch dispatcher, so it updates after it in every frame). A probe component on the
// controller's object runs after it in each frame; each booked shot is noted in `mNotes`
// as the level runner notes it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <memory>
#include <vector>

#include "puzzle/PuzzleFixture.h"
#include "board/BubbleState.h"
#include "board/BubbleType.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "puzzle/BubblePuzzle.h"
#include "ui/tools/TouchInputProvider.h"

namespace puzzle_test {

// Touch events by frame.
class ScriptedInput : public engine::InputSource {
public:
    std::vector<engine::InputEvent> events;
    void EventsFor(int first, int last, std::vector<engine::InputEvent>& out) override {
        for (const engine::InputEvent& e : events)
            if (e.frame >= first && e.frame <= last) out.push_back(e);
    }
};

// Runs `onUpdate` once a frame, after the controller.
class DispatchProbe : public engine::Component {
public:
    std::function<void()> onUpdate;

protected:
    void Update() override {
        if (onUpdate) onUpdate();
    }
};

class AimFixture : public BoardPuzzleFixture {
protected:
    static constexpr float kRowY = 418;

    // The touch dispatcher exists before the controller's object, so it updates first.
    void BeforeController() override {
        const std::filesystem::path guide =
            std::filesystem::path(TARVEL_DEMO_CONTENT) / "Resources" / "addons" / "pembies" / "ColorGuide.tpl";
        Resource("addons/pembies/ColorGuide.tpl", board_test::ReadFile(guide));
        auto input = std::make_unique<ScriptedInput>();
        mInput = input.get();
        engine::Input::SetSource(std::move(input));
        TouchInputProvider::Init();
    }

    void SetUp() override {
        BoardPuzzleFixture::SetUp();
        pc = mPc;
        engine::SceneObject* object = mOwner;
        mTop = engine::SceneObject::Create("TopSticker");
        mBoard->TopSticker = mTop;
        mBoard->transform().SetLocalPosition({0, kRowY, 0});
        mBoard->mDrawArea = {-320, -448, 640, 898};
        mBoard->Init();
        pc->kCurrentPosition = Child("kCurrentPosition", mTop, {0, -300, 0});
        pc->kNextPosition = Child("kNextPosition", mTop, {-120, -330, 0});
        pc->kShooterBoard = Child("kShooterBoard", mTop, {0, 0, 0});
        pc->kShooterUpDown = Child("kShooterUpDown", pc->kShooterBoard.Get(), {0, 0, 0});
        pc->kDIRECTION = Child("kDIRECTION", mTop, {0, 0, 0});
        pc->minX = -320;
        pc->maxX = 320;
        pc->minY = -448;
        pc->maxY = 450;
        pc->BubbleControlInit();
        pc->ConstraitTouchBoard();
        pc->remainCount = 3;
        BubbleData::BoardCondition& condition = pc->mCurrentLevel.boardCondition;
        condition.startColor = {0, 1};
        condition.color = {0, 1};
        mProbe = object->AddComponent<DispatchProbe>();
        // Park books the shot, then reports the moves left: the note of the booked shot.
        pc->OnMoveLeft = [this](std::int32_t left) {
            mNotes.push_back(BubblePuzzle::ShotNote(pc->mParkingState.mParkingPoint, pc->mLeadMovePath.size(), left));
            pc->OnMoveLeftCallback(left);
        };
        // Past the clock's first frame (which samples the input of its own count) and the
        // components' start.
        Frames(1);
    }
    void TearDown() override {
        DestroyController();
        TouchInputProvider::Reset();
        engine::Input::Reset();
        engine::Time::SetTimeScale(1);
        BoardPuzzleFixture::TearDown();
    }

    static engine::SceneObject* Child(const char* name, engine::SceneObject* parent, engine::Vector3 at) {
        engine::SceneObject* object = engine::SceneObject::Create(name, parent);
        object->transform().SetLocalPosition(at);
        return object;
    }

    // The reds of demo level 1 at (4,0) and (5,0).
    void Level1() {
        Put(4, 0, 0, BubbleType::Normal);
        Put(5, 0, 0, BubbleType::Normal);
    }

    // A finger event in the next frame (`frame` frames on).
    void Touch(int fingerId, engine::InputEvent::Action action, engine::Vector2 at, int frame = 1) {
        engine::InputEvent e;
        e.frame = engine::Time::frameCount() + frame;
        e.kind = engine::InputEvent::Kind::Touch;
        e.id = fingerId;
        e.action = action;
        e.position = at;
        mInput->events.push_back(e);
    }

    // A screen point at `degrees` from the shooter, `length` away.
    static engine::Vector2 AimPoint(float degrees, float length = 200) {
        const float rad = degrees * engine::kDeg2Rad;
        return {length * std::cos(rad), -300 + length * std::sin(rad)};
    }
    static engine::Vector3 Direction(float degrees) {
        const float rad = degrees * engine::kDeg2Rad;
        return {std::cos(rad), std::sin(rad), 0};
    }
    // Aims through SetShooterDirection from the shooter's place.
    void Aim(float degrees) {
        const engine::Vector2 p = AimPoint(degrees);
        pc->SetShooterDirection({p.x, p.y, 0}, {0, -300, 0});
    }
    // The shooters from the level's start colours.
    void Shooters() { pc->GenerateShooter(true, true); }

    engine::SceneObject* mTop = nullptr;
    BubblePuzzle* pc = nullptr;
    DispatchProbe* mProbe = nullptr;
    ScriptedInput* mInput = nullptr;
    std::vector<std::string> mNotes;
};

}  // namespace puzzle_test
