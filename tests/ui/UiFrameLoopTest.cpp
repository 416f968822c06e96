// The UI root and the touch dispatcher in the running frame loop, on the virtual clock: a
// frame made from a template and subscribed to the quit event hears the quit key on every
// frame it is held, and a finger from an input file reaches a touch listener.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/InputScript.h"
#include "root/FrameFixture.h"
#include "ui/tools/TouchInputProvider.h"

namespace {

// Notes every call as "begin 0 (100,200)", "move ...", "end ...".
class RecordingListener : public ITouchEvent {
public:
    bool OnTouchBegin(int fingerId, engine::Vector2 pos) override {
        Note("begin", fingerId, pos);
        return true;
    }
    void OnTouchMove(int fingerId, engine::Vector2 pos) override { Note("move", fingerId, pos); }
    void OnTouchEnd(int fingerId, engine::Vector2 pos) override { Note("end", fingerId, pos); }

    std::vector<std::string> calls;

private:
    void Note(const char* what, int fingerId, engine::Vector2 pos) {
        calls.push_back(std::string(what) + " " + std::to_string(fingerId) + " (" +
                        std::to_string(static_cast<int>(pos.x)) + "," + std::to_string(static_cast<int>(pos.y)) +
                        ")");
    }
};

class UiFrameLoop : public uiroottest::FrameFixture {
protected:
    void TearDown() override {
        engine::Input::Reset();
        FrameFixture::TearDown();
    }

    // The input file's events feed the engine from the next frame on.
    void UseInput(const std::string& text) {
        std::filesystem::path file = mTemp / "input.txt";
        std::ofstream(file) << text;
        std::string error;
        std::optional<engine::InputScript> script = engine::InputScript::Load(file, error);
        ASSERT_TRUE(script) << error;
        engine::Input::SetSource(std::make_unique<engine::InputScript>(std::move(*script)));
    }
};

TEST_F(UiFrameLoop, AFrameSubscribedToTheQuitEventHearsEveryFrameTheKeyIsHeld) {
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    StartGameApp();
    LuaCSFrame* frame = MakeFrame("Backstage.quit");
    ASSERT_NE(frame, nullptr);
    M5UI2DParent::BindEventAndFrame("ZANDOR_GAMEQUIT", frame);
    EXPECT_EQ(Calls(), "load form");

    // Escape goes down on frame 10 and up on frame 15: held for frames 10 to 14.
    UseInput("10 key escape down\n15 key escape up\n");
    RunFrames(30);
    const std::string heard = "event Backstage.quit ZANDOR_GAMEQUIT";
    EXPECT_EQ(Calls(), heard + "|" + heard + "|" + heard + "|" + heard + "|" + heard);
}

TEST_F(UiFrameLoop, AScriptedFingerReachesATouchListener) {
    TouchInputProvider::Init();
    RecordingListener listener;
    TouchInputProvider::RegisterTouch(&listener);

    UseInput("3 touch 0 began 100 200\n4 touch 0 moved 110 210\n6 touch 0 ended 120 220\n");
    RunFrames(10);
    // Frame 5 has the finger resting: a move at the same place.
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"begin 0 (100,200)", "move 0 (110,210)",
                                                         "move 0 (110,210)", "end 0 (120,220)"}));
}

}  // namespace
