/*
 * Drives the touch dispatcher frame by frame and compares each frame's journal, in order, with the
 * calls the listeners should have received. A begin is offered to the registered listeners, an
 * acceptance leaves a record under the finger id, and those records decide who gets the later
 * moves and the end. The listener list, the records and the instance are static, so the fixture
 * calls Reset before and after each test. Tests on TouchInputProviderTest start with Init already
 * done, while those on TouchInitTest call it themselves to see where the dispatcher's object is
 * placed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/TestSupport.h"
#include "ui/tools/TouchFixture.h"

using namespace touchtest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Says yes to its first begin, and is gone by then.
class SelfDeleting final : public ITouchEvent {
public:
    explicit SelfDeleting(std::vector<std::string>& journal) : mJournal(journal) {}
    bool OnTouchBegin(int fingerId, engine::Vector2) override {
        mJournal.push_back("S+" + std::to_string(fingerId));
        // The journal entry has to come first, because no member may be used after this; the
        // return value needs none.
        delete this;
        return true;
    }
    // Neither of these is expected to run: an "S~" or "S-" in the journal would mean a call
    // arrived after the begin had deleted the object.
    void OnTouchMove(int fingerId, engine::Vector2) override { mJournal.push_back("S~" + std::to_string(fingerId)); }
    void OnTouchEnd(int fingerId, engine::Vector2) override { mJournal.push_back("S-" + std::to_string(fingerId)); }

private:
    std::vector<std::string>& mJournal;
};

class TouchInputProviderTest : public TouchFixture {
protected:
    void SetUp() override {
        // The base SetUp comes first because it builds the run and calls Reset, which must not
        // follow Init.
        TouchFixture::SetUp();
        TouchInputProvider::Init();
    }
};

using TouchInitTest = TouchFixture;

TEST_F(TouchInitTest, WithoutARootTheDispatcherSitsAtTheTopOnce) {
    TouchInputProvider::Init();
    TouchInputProvider* first = TouchInputProvider::instance.Get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->sceneObject().name(), "TouchInputProvider");
    EXPECT_EQ(first->sceneObject().parent(), nullptr);

    // A repeated Init keeps the same component, and the root count of 1 shows that it left no
    // second object in the scene.
    TouchInputProvider::Init();
    EXPECT_EQ(TouchInputProvider::instance.Get(), first);
    EXPECT_EQ(runtime->scene().rootCount(), 1);
}

TEST_F(TouchInitTest, UnderTheRootComponentsObject) {
    // The root is made before Init, so that Init can place the dispatcher under it instead of at
    // the top.
    GameApp* root = MakeRoot();
    TouchInputProvider::Init();
    ASSERT_TRUE(TouchInputProvider::instance);
    EXPECT_EQ(TouchInputProvider::instance->sceneObject().parent(), &root->sceneObject());
    EXPECT_EQ(root->sceneObject().Find("TouchInputProvider"), &TouchInputProvider::instance->sceneObject());
}

TEST_F(TouchInputProviderTest, WithNoListenerAFingerIsNeverSeen) {
    // This finger begins while nobody is registered, so it gets no record. Listener A, registered
    // afterwards, hears neither its rest nor its end, but is offered finger 1, which begins later.
    Frame({Finger(0, Action::Began, 10, 20)});
    EXPECT_TRUE(TouchInputProvider::mTouchItems.empty());

    Listen("A");
    EXPECT_THAT(Frame(), IsEmpty());  // resting: a move without records
    EXPECT_THAT(Frame({Finger(0, Action::Ended, 10, 20)}), IsEmpty());
    EXPECT_THAT(Frame({Finger(1, Action::Began, 3, 4)}), ElementsAre("A+1 (3,4)"));
}

TEST_F(TouchInputProviderTest, EveryAcceptorGetsTheMovesAndTheEndInRegistrationOrder) {
    Listen("A");
    Listen("B", false);
    Listen("C");
    // B is offered the begin and notes it before saying no, so it appears here and then drops out
    // of the move and the end.
    EXPECT_THAT(Frame({Finger(4, Action::Began, 1, 2)}), ElementsAre("A+4 (1,2)", "B+4 (1,2)", "C+4 (1,2)"));
    EXPECT_THAT(Frame({Finger(4, Action::Moved, 5, 6)}), ElementsAre("A~4 (5,6)", "C~4 (5,6)"));
    EXPECT_THAT(Frame({Finger(4, Action::Ended, 7, 8)}), ElementsAre("A-4 (7,8)", "C-4 (7,8)"));
    // The records stay, inactive, and serve the next touch of that finger id.
    EXPECT_THAT(Frame(), IsEmpty());
    // Two records, for A and C; B's refusal left none. The second touch of finger 4 reuses them,
    // so the size is still 2 afterwards.
    EXPECT_EQ(TouchInputProvider::mTouchItems.at(4).size(), 2u);
    EXPECT_THAT(Frame({Finger(4, Action::Began, 9, 9)}), ElementsAre("A+4 (9,9)", "B+4 (9,9)", "C+4 (9,9)"));
    EXPECT_EQ(TouchInputProvider::mTouchItems.at(4).size(), 2u);
}

TEST_F(TouchInputProviderTest, ACanceledTouchEnds) {
    Listen("A");
    Frame({Finger(2, Action::Began, 1, 1)});
    EXPECT_THAT(Frame({Finger(2, Action::Canceled, 3, 3)}), ElementsAre("A-2 (3,3)"));
}

TEST_F(TouchInputProviderTest, AListenerRegisteredTwiceIsHeldOnce) {
    Probe& a = Listen("A");
    TouchInputProvider::RegisterTouch(&a);
    EXPECT_EQ(TouchInputProvider::mTouchEvents.size(), 1u);
    EXPECT_THAT(Frame({Finger(0, Action::Began, 1, 1)}), ElementsAre("A+0 (1,1)"));
    // A finger that sends no event still moves each frame at its last place, so a listener held
    // twice would show up as a doubled line here.
    EXPECT_THAT(Frame(), ElementsAre("A~0 (1,1)"));
}

TEST_F(TouchInputProviderTest, NullListenersAreLoggedAndIgnored) {
    testsupport::LogCapture log;
    TouchInputProvider::RegisterTouch(nullptr);
    TouchInputProvider::UnregisterTouch(nullptr);
    EXPECT_TRUE(TouchInputProvider::mTouchEvents.empty());
    EXPECT_TRUE(log.Contains("RegisterTouch"));
}

TEST_F(TouchInputProviderTest, SelfUnregisterDuringAMoveEndsNothingForItAndSkipsNoOne) {
    Listen("A");
    Probe& b = Listen("B");
    Listen("C");
    // B leaves the list while the dispatcher is walking through it for this very move. B's line is
    // already noted, C must still get its turn, and the later end goes to A and C alone.
    b.onMove = [&b](int) { TouchInputProvider::UnregisterTouch(&b); };
    Frame({Finger(0, Action::Began, 1, 1)});
    EXPECT_THAT(Frame(), ElementsAre("A~0 (1,1)", "B~0 (1,1)", "C~0 (1,1)"));
    EXPECT_THAT(Frame({Finger(0, Action::Ended, 2, 2)}), ElementsAre("A-0 (2,2)", "C-0 (2,2)"));
}

TEST_F(TouchInputProviderTest, AListenerRegisteredDuringABeginIsOfferedTheSameFinger) {
    Probe& a = Listen("A");
    Probe late("L", journal);
    // The list grows while finger 0 is being offered round, and the walk still reaches the new
    // entry in the same frame.
    a.onBegin = [&late](int) { TouchInputProvider::RegisterTouch(&late); };
    EXPECT_THAT(Frame({Finger(0, Action::Began, 1, 1)}), ElementsAre("A+0 (1,1)", "L+0 (1,1)"));
    EXPECT_THAT(Frame(), ElementsAre("A~0 (1,1)", "L~0 (1,1)"));
}

TEST_F(TouchInputProviderTest, ADestroyedListenerIsNeverCalled) {
    auto gone = std::make_unique<Probe>("G", journal);
    TouchInputProvider::RegisterTouch(gone.get());
    Listen("A");
    Frame({Finger(0, Action::Began, 1, 1)});
    gone.reset();
    EXPECT_THAT(Frame(), ElementsAre("A~0 (1,1)"));
    // Finger 0 had two records, for G and A. The one of the destroyed listener is dropped, which
    // leaves A's.
    EXPECT_EQ(TouchInputProvider::mTouchItems.at(0).size(), 1u);

    // One that goes during its own begin and still says yes takes nothing.
    TouchInputProvider::RegisterTouch(new SelfDeleting(journal));
    // Finger 0 is still resting, so A gets its move as well as the offer of finger 1. S comes last
    // because it registered last.
    EXPECT_THAT(Frame({Finger(1, Action::Began, 2, 2)}), ElementsAre("A~0 (1,1)", "A+1 (2,2)", "S+1"));
    EXPECT_EQ(TouchInputProvider::mTouchEvents.size(), 1u);
    EXPECT_THAT(Frame(), ElementsAre("A~0 (1,1)", "A~1 (2,2)"));
}

// A held mouse button and a resting finger both move every frame at the same place.
TEST_F(TouchInputProviderTest, AHeldPointerMovesEveryFrameUnchanged) {
    struct Case {
        const char* name;
        engine::InputEvent down, up;
        int finger;
    };
    const Case cases[] = {
        {"finger", Finger(6, Action::Began, 30, 40), Finger(6, Action::Ended, 30, 40), 6},
        {"mouse", Mouse(0, Action::Down, 30, 40), Mouse(0, Action::Up, 30, 40), 0},
    };
    Listen("A");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The left mouse button, 0, reaches listeners as finger 0, so the finger and the mouse
        // share one expected text.
        const std::string at = std::to_string(c.finger) + " (30,40)";
        EXPECT_THAT(Frame({c.down}), ElementsAre("A+" + at));
        for (int i = 0; i < 3; ++i) EXPECT_THAT(Frame(), ElementsAre("A~" + at));
        EXPECT_THAT(Frame({c.up}), ElementsAre("A-" + at));
    }
}

TEST_F(TouchInputProviderTest, TheRightButtonIsFingerOne) {
    Listen("A");
    EXPECT_THAT(Frame({Mouse(1, Action::Down, 5, 6)}), ElementsAre("A+1 (5,6)"));
    EXPECT_THAT(Frame({Mouse(1, Action::Moved, 7, 8)}), ElementsAre("A~1 (7,8)"));
    EXPECT_THAT(Frame({Mouse(1, Action::Up, 9, 9)}), ElementsAre("A-1 (9,9)"));
    // Up frames keep sending an end for button 1; with no record started it reaches no one.
    EXPECT_THAT(Frame(), IsEmpty());
    // The entry made by the press outlives the release; buttons 0 and 2 were not pressed and have
    // none.
    EXPECT_TRUE(TouchInputProvider::mTouchItems.contains(1));
    EXPECT_FALSE(TouchInputProvider::mTouchItems.contains(0));
    EXPECT_FALSE(TouchInputProvider::mTouchItems.contains(2));
}

TEST_F(TouchInputProviderTest, TheMouseIsIgnoredWhileAFingerTouches) {
    Listen("A");
    // The mouse press in the finger's frame is dropped, and so is its release in the frame where
    // the finger ends. The next press works normally, so the ignored one leaves nothing behind.
    EXPECT_THAT(Frame({Finger(5, Action::Began, 1, 1), Mouse(0, Action::Down, 2, 2)}), ElementsAre("A+5 (1,1)"));
    EXPECT_THAT(Frame({Finger(5, Action::Ended, 1, 1), Mouse(0, Action::Up, 2, 2)}), ElementsAre("A-5 (1,1)"));
    EXPECT_THAT(Frame({Mouse(0, Action::Down, 3, 3)}), ElementsAre("A+0 (3,3)"));
}

TEST_F(TouchInputProviderTest, AnExceptionSkipsTheRestOfThatFrameOnly) {
    testsupport::LogCapture log;
    Probe& a = Listen("A");
    Listen("B");
    bool fail = true;
    a.onBegin = [&fail](int) {
        if (fail) throw std::runtime_error("listener broke");
    };
    // A notes its line before it throws. B is then not offered finger 0, and finger 1 is offered
    // to no one in this frame.
    EXPECT_THAT(Frame({Finger(0, Action::Began, 1, 1), Finger(1, Action::Began, 2, 2)}), ElementsAre("A+0 (1,1)"));
    auto exceptions = log.Texts(engine::LogType::Exception);
    ASSERT_EQ(exceptions.size(), 1u);
    EXPECT_THAT(exceptions[0], ::testing::HasSubstr("listener broke"));

    fail = false;
    EXPECT_THAT(Frame({Finger(2, Action::Began, 3, 3)}), ElementsAre("A+2 (3,3)", "B+2 (3,3)"));
    // Fingers 0 and 1 have not ended, but their begins were cut short and left no record, so
    // finger 2 alone moves.
    EXPECT_THAT(Frame(), ElementsAre("A~2 (3,3)", "B~2 (3,3)"));
}

}  // namespace
