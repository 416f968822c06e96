/*
 * Follows scripted input from its text form to the state a game queries. InputScript parses lines
 * into events sorted by frame, Input takes the script as its source, and Sample(frame) applies the
 * events that are due and refreshes touch phases and per-frame flags. Parser and key-name tests
 * run on their own, while the InputTest fixture covers the sampled state. That state is static and
 * shared between tests, so the fixture resets it before and after a test, and a script has to be
 * fed before the samples that should see it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "engine/Input.h"
#include "engine/InputScript.h"

using namespace engine;
using Action = InputEvent::Action;
using Kind = InputEvent::Kind;

namespace {

// Parses text that the test expects to be valid. A failure is recorded and an empty script
// returned, so the caller carries on without dereferencing an empty optional; ASSERT is not
// possible in a function that returns a value.
InputScript MustParse(std::string_view text) {
    std::string error;
    auto script = InputScript::Parse(text, "input.txt", error);
    EXPECT_TRUE(script) << error;
    return script ? std::move(*script) : InputScript{};
}

}  // namespace

TEST(InputScriptTest, ParsesEveryEventKindSkippingBlanksAndComments) {
    // The lines vary what the parser must tolerate: leading blanks, tabs, runs of spaces, a
    // carriage return before the newline, an exponent, and key names in mixed case.
    auto script = MustParse(
        "# a comment\n"
        "\n"
        "   \t  \n"
        "  # an indented comment\n"
        "0 touch 3 began 10 20.5\r\n"
        "\t1\tmouse 2 moved  -4.25 1e2\n"
        "2 key escape down\n"
        "2 key LEFTcontrol up\n"
        "2 key 7 down\n"
        "2 key alpha7 up\n"
        "2 key Left down");  // no newline at the end
    auto events = script.Events();
    ASSERT_EQ(events.size(), 7u);
    // The braces hold frame, kind, id, action, key and position. Pointer events carry
    // KeyCode::None.
    EXPECT_EQ(events[0], (InputEvent{0, Kind::Touch, 3, Action::Began, KeyCode::None, {10, 20.5f}}));
    EXPECT_EQ(events[1], (InputEvent{1, Kind::Mouse, 2, Action::Moved, KeyCode::None, {-4.25f, 100}}));
    EXPECT_EQ(events[2].key, KeyCode::Escape);
    EXPECT_EQ(events[3].key, KeyCode::LeftControl);
    EXPECT_EQ(events[3].action, Action::Up);
    // "7" and "alpha7" are two spellings of the same key, and "Left" is short for LeftArrow.
    EXPECT_EQ(events[4].key, KeyCode::Alpha7);
    EXPECT_EQ(events[5].key, KeyCode::Alpha7);
    EXPECT_EQ(events[6].key, KeyCode::LeftArrow);
}

TEST(InputScriptTest, SortsByFrameKeepingFileOrderWithinAFrame) {
    // Frames arrive as 5, 1, 5, 1, 3, 5. Sorting has to be stable: B before D in frame 1 and A, C,
    // F in frame 5 keep their order in the text, which gives BDEACF.
    auto script = MustParse(
        "5 key A down\n"
        "1 key B down\n"
        "5 key C down\n"
        "1 key D down\n"
        "3 key E down\n"
        "5 key F down\n");
    // Joins the key names, one letter each here, so that an event order can be compared as a short
    // string.
    auto keys = [](std::span<const InputEvent> events) {
        std::string s;
        for (const auto& e : events) s += KeyCodeName(e.key);
        return s;
    };
    EXPECT_EQ(keys(script.Events()), "BDEACF");
    EXPECT_EQ(keys(script.EventsAt(5)), "ACF");
    EXPECT_EQ(keys(script.EventsAt(1)), "BD");
    EXPECT_TRUE(script.EventsAt(0).empty());
    // Frame 4 lies between frames that have events; the answer is empty, not the nearest frame's
    // events.
    EXPECT_TRUE(script.EventsAt(4).empty());
    // The upper end is included: 2 to 5 takes E from frame 3 and A, C, F from frame 5, and leaves
    // out frame 1.
    EXPECT_EQ(keys(script.EventsBetween(2, 5)), "EACF");
}

TEST(InputScriptTest, MalformedLinesNameTheFileAndLine) {
    struct Case {
        const char* line;
        const char* message;
    };
    // Several rows mark limits that are easy to loosen by accident. Event kinds are case-sensitive
    // although key names are not, a "#" after an event is junk and not a comment, "nan" and "inf"
    // are refused as coordinates, "00" is not button 0, and a frame number too large for a 32-bit
    // int is an error and does not wrap.
    const Case cases[] = {
        {"x key A down", "bad frame number 'x'"},
        {"-1 key A down", "bad frame number '-1'"},
        {"1.5 key A down", "bad frame number '1.5'"},
        {"99999999999 key A down", "bad frame number '99999999999'"},
        {"4", "missing event kind"},
        {"4 tap 1 began 0 0", "unknown event kind 'tap'"},
        {"4 Key A down", "unknown event kind 'Key'"},
        {"4 key Fnord down", "unknown key 'Fnord'"},
        {"4 key None down", "unknown key 'None'"},
        {"4 key A pressed", "unknown key action 'pressed'"},
        {"4 key A", "too few fields for a key event"},
        {"4 key A down now", "trailing junk 'now' after a key event"},
        {"4 key A down # comment", "trailing junk '#'"},
        {"4 touch -1 began 0 0", "bad finger id '-1'"},
        {"4 touch one began 0 0", "bad finger id 'one'"},
        {"4 touch 1 start 0 0", "unknown touch phase 'start'"},
        {"4 touch 1 began 0", "too few fields for a touch event"},
        {"4 touch 1 began 0 0 0", "trailing junk '0' after a touch event"},
        {"4 touch 1 began 1,5 0", "bad x coordinate '1,5'"},
        {"4 touch 1 began 0 12px", "bad y coordinate '12px'"},
        {"4 touch 1 began nan 0", "bad x coordinate 'nan'"},
        {"4 touch 1 began 0 inf", "bad y coordinate 'inf'"},
        {"4 mouse 3 down 0 0", "bad mouse button '3'"},
        {"4 mouse 00 down 0 0", "bad mouse button '00'"},
        {"4 mouse 0 click 0 0", "unknown mouse action 'click'"},
        {"4 mouse 0 down 0", "too few fields for a mouse event"},
    };
    for (const auto& c : cases) {
        // The bad line is third, between valid ones, so the error must say 3, and the good lines
        // around it must not rescue the script.
        std::string text = "# header\n0 key A down\n" + std::string(c.line) + "\n9 key B down\n";
        std::string error;
        auto script = InputScript::Parse(text, "input.txt", error);
        EXPECT_FALSE(script) << c.line;
        // Searching backwards from position 0 can match just at the start, so this tests for a
        // prefix.
        EXPECT_EQ(error.rfind("input.txt:3: ", 0), 0u) << c.line << " -> " << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.line << " -> " << error;
    }
}

TEST(InputScriptTest, LoadReadsAFileAndReportsAMissingOne) {
    auto dir = std::filesystem::temp_directory_path() / ("tarvel-input-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    auto path = dir / "input.txt";
    std::ofstream(path) << "2 key A down\n\n1 key Q up\n3 key Fnord down\n";

    std::string error;
    EXPECT_FALSE(InputScript::Load(path, error));
    EXPECT_EQ(error, path.string() + ":4: unknown key 'Fnord'");

    // Opening the stream again truncates the file, so the bad line is gone.
    std::ofstream(path) << "2 key A down\n1 key Q up\n";
    auto script = InputScript::Load(path, error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->Events().size(), 2u);
    // Q belongs to frame 1 and comes first, although the file lists it second.
    EXPECT_EQ(script->Events()[0].key, KeyCode::Q);

    // Start from an empty string so that the text checked below can come from this Load alone.
    error.clear();
    EXPECT_FALSE(InputScript::Load(dir / "missing.txt", error));
    EXPECT_NE(error.find((dir / "missing.txt").string()), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

TEST(KeyCodeTest, NamesRoundTripAndAliasesParse) {
    // Walks the enum by number, so it relies on Home and LeftControl being the ends of the key
    // range and on the values between them having names that parse back. A key placed outside
    // these ends would not be checked.
    for (int k = static_cast<int>(KeyCode::Home); k <= static_cast<int>(KeyCode::LeftControl); ++k) {
        auto key = static_cast<KeyCode>(k);
        EXPECT_EQ(ParseKeyCode(KeyCodeName(key)), key) << KeyCodeName(key);
    }
    EXPECT_STREQ(KeyCodeName(KeyCode::None), "None");
    EXPECT_STREQ(KeyCodeName(KeyCode::Alpha0), "Alpha0");
    EXPECT_EQ(ParseKeyCode("z"), KeyCode::Z);
    EXPECT_EQ(ParseKeyCode("0"), KeyCode::Alpha0);
    EXPECT_EQ(ParseKeyCode("9"), KeyCode::Alpha9);
    EXPECT_EQ(ParseKeyCode("UP"), KeyCode::UpArrow);
    EXPECT_EQ(ParseKeyCode("down"), KeyCode::DownArrow);
    EXPECT_EQ(ParseKeyCode("Right"), KeyCode::RightArrow);
    EXPECT_EQ(ParseKeyCode("HOME"), KeyCode::Home);
    EXPECT_EQ(ParseKeyCode("menu"), KeyCode::Menu);
    // KeyCodeName gives "None" for the empty key, but that name does not parse back, so a script
    // cannot press it. Digits work one at a time: "9" is a key and "10" is not.
    for (const char* bad : {"", "None", "10", "AA", "Alpha", "Alpha10", "F1", "Up Arrow"})
        EXPECT_FALSE(ParseKeyCode(bad)) << bad;
}

class InputTest : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }

    // Hands Input a new script and gives up ownership of it.
    static void Feed(std::string_view text) { Input::SetSource(std::make_unique<InputScript>(MustParse(text))); }
};

TEST_F(InputTest, TouchLifecycleAcrossFrames) {
    Feed(
        "0 touch 4 began 10 20\n"
        "2 touch 4 moved 15 18\n"
        "2 touch 4 moved 16 25\n"
        "3 touch 4 ended 30 40\n");
    Input::Sample(0);
    ASSERT_EQ(Input::touchCount(), 1);
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.fingerId, 4);
    EXPECT_EQ(t.phase, TouchPhase::Began);
    EXPECT_EQ(t.position, Vector2(10, 20));
    // A touch that has just begun has no earlier position to measure from, so its delta is zero.
    EXPECT_EQ(t.deltaPosition, Vector2(0, 0));

    // The script has nothing for frame 1; the finger is still down, so the touch stays and becomes
    // Stationary.
    Input::Sample(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(10, 20));

    Input::Sample(2);  // two moves in one frame: the delta covers both
    t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    EXPECT_EQ(t.position, Vector2(16, 25));
    // Measured from the position at the previous sample, (10, 20), and not from the first move: 16
    // - 10 = 6 and 25 - 20 = 5.
    EXPECT_EQ(t.deltaPosition, Vector2(6, 5));

    // An ended touch stays visible for this one sample and carries its last movement: 30 - 16 = 14
    // and 40 - 25 = 15.
    Input::Sample(3);
    ASSERT_EQ(Input::touchCount(), 1);
    t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Ended);
    EXPECT_EQ(t.position, Vector2(30, 40));
    EXPECT_EQ(t.deltaPosition, Vector2(14, 15));

    // The next sample drops the ended touch, which leaves index 0 out of range.
    Input::Sample(4);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_THROW(Input::GetTouch(0), std::out_of_range);
}

TEST_F(InputTest, TouchesAreOrderedByFingerIdAndBeginlessEventsIgnored) {
    Feed(
        "0 touch 7 began 1 1\n"
        "0 touch 2 began 2 2\n"
        "0 touch 5 moved 9 9\n"     // finger 5 is not down
        "0 touch 6 ended 9 9\n"
        "1 touch 2 canceled 3 3\n"
        "1 touch 7 began 8 8\n"     // already down: ignored
        "2 touch 2 moved 4 4\n"     // canceled last frame: gone
        "3 touch 9 began 5 5\n"
        "3 touch 9 moved 6 7\n"     // same frame: still Began
        "4 touch 1 began 0 0\n"
        "4 touch 1 ended 1 0\n");  // same frame: Ended
    Input::Sample(0);
    // Fingers 5 and 6 never began, so two touches remain. Finger 2 comes first although 7 began
    // earlier.
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 2);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 7);

    Input::Sample(1);
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);
    // Still (1, 1): the second began for finger 7 is ignored together with its position (8, 8).
    EXPECT_EQ(Input::GetTouch(1).position, Vector2(1, 1));

    Input::Sample(2);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);

    Input::Sample(3);
    ASSERT_EQ(Input::touchCount(), 2);
    // Index 1 because finger 7 is still down. The phase stays Began, while the position is that of
    // the later move.
    EXPECT_EQ(Input::GetTouch(1).fingerId, 9);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(1).position, Vector2(6, 7));

    // Fingers 1, 7 and 9 are listed. Finger 1 began and ended within this frame and is still
    // reported once, so a quick tap is not lost.
    Input::Sample(4);
    ASSERT_EQ(Input::touchCount(), 3);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(2).phase, TouchPhase::Stationary);

    // Finger 1 is dropped; 7 and 9 were never released.
    Input::Sample(5);
    EXPECT_EQ(Input::touchCount(), 2);
}

TEST_F(InputTest, MouseButtonFlagsAcrossFrames) {
    Feed(
        "1 mouse 0 down 5 6\n"
        "2 mouse 0 down 7 8\n"  // held: no second down, but the pointer moves
        "3 mouse 2 moved 9 9\n"
        "4 mouse 0 up 1 2\n"
        "5 mouse 0 up 3 3\n"   // not held: ignored
        "6 mouse 1 down 0 0\n"
        "6 mouse 1 up 4 4\n");
    struct Expect {
        bool held, down, up;
        Vector2 position;
    };
    // The row index is the frame number. Row 3 shows a move sent with button 2 shifting the
    // pointer while button 0 stays held, and row 5 shows an up without a down moving the pointer
    // to (3, 3) without setting a flag.
    const Expect frames[] = {
        {false, false, false, {0, 0}}, {true, true, false, {5, 6}},  {true, false, false, {7, 8}},
        {true, false, false, {9, 9}},  {false, false, true, {1, 2}}, {false, false, false, {3, 3}},
    };
    for (int frame = 0; frame < 6; ++frame) {
        Input::Sample(frame);
        const auto& e = frames[frame];
        EXPECT_EQ(Input::GetMouseButton(0), e.held) << frame;
        EXPECT_EQ(Input::GetMouseButtonDown(0), e.down) << frame;
        EXPECT_EQ(Input::GetMouseButtonUp(0), e.up) << frame;
        EXPECT_EQ(Input::mousePosition(), e.position) << frame;
        // Button 1 is not pressed until frame 6, and a move with button 2 must not count as a
        // press.
        EXPECT_FALSE(Input::GetMouseButton(1) || Input::GetMouseButton(2)) << frame;
    }
    Input::Sample(6);  // down and up in one frame: both flags, not held
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    EXPECT_FALSE(Input::GetMouseButton(1));
    EXPECT_EQ(Input::mousePosition(), Vector2(4, 4));
    // Buttons run from 0 to 2; other numbers throw and do not read as released.
    EXPECT_THROW(Input::GetMouseButton(3), std::invalid_argument);
    EXPECT_THROW(Input::GetMouseButtonDown(-1), std::invalid_argument);
}

TEST_F(InputTest, KeyFlagsAcrossFrames) {
    Feed(
        "0 key A down\n"
        "1 key a down\n"  // held: ignored
        "2 key B up\n"    // not held: ignored
        "3 key A up\n"
        "3 key Escape down\n");
    Input::Sample(0);
    EXPECT_TRUE(Input::GetKey(KeyCode::A));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::A));
    EXPECT_FALSE(Input::GetKey(KeyCode::B));
    // Asking about None is allowed and gives false, whereas injecting it throws.
    EXPECT_FALSE(Input::GetKey(KeyCode::None));

    // "a" and "A" are one key, so the repeated down neither sets the down flag again nor changes
    // the held state.
    Input::Sample(1);
    EXPECT_TRUE(Input::GetKey(KeyCode::A));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::A));

    Input::Sample(2);
    EXPECT_TRUE(Input::GetKey(KeyCode::A));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::B));

    Input::Sample(3);
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::A));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));

    // The up and down flags last for one sample. Escape stays held because the script does not
    // release it.
    Input::Sample(4);
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::A));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
}

TEST_F(InputTest, SkippedFramesDeliverTheirEventsLaterAndNeverTwice) {
    Feed(
        "1 key A down\n"
        "2 touch 0 began 1 1\n"
        "3 key A up\n"
        "3 key B down\n"
        "9 key C down\n");
    Input::Sample(0);
    // The down and up of A fall into the same sample, so both flags are set while the key ends up
    // not held. The touch from frame 2, which was not sampled itself, is there too.
    Input::Sample(3);  // frames 1..3 arrive now, in order
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::A));
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::B));
    EXPECT_EQ(Input::touchCount(), 1);

    Input::Sample(3);  // already delivered: only ages
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::B));
    EXPECT_TRUE(Input::GetKey(KeyCode::B));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

    // C is due at frame 9, so frame 8 must not deliver it. The jump to 20 passes frame 9 and does.
    Input::Sample(8);
    EXPECT_FALSE(Input::GetKey(KeyCode::C));
    Input::Sample(20);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::C));
}

TEST_F(InputTest, InjectAppliesNowAndResetClearsEverything) {
    Feed("0 key Home down\n5 key Menu down\n");
    Input::Sample(0);
    // The frame number 99 has no effect: an injected event applies at once, on top of the last
    // sample.
    Input::Inject({99, Kind::Touch, 1, Action::Began, KeyCode::None, {3, 4}});
    Input::Inject({99, Kind::Mouse, 0, Action::Down, KeyCode::None, {5, 6}});
    Input::Inject({99, Kind::Key, 0, Action::Down, KeyCode::Z, {}});
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Z));
    // Injecting does not age the state, so the down flag that Sample(0) set for Home is still
    // there.
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Home));

    // Events built by hand skip the parser's checks, so Inject makes its own: a button out of
    // range, a missing key, a negative finger id and an action that does not fit the kind all
    // throw.
    EXPECT_THROW(Input::Inject({0, Kind::Mouse, 3, Action::Down, KeyCode::None, {}}), std::invalid_argument);
    EXPECT_THROW(Input::Inject({0, Kind::Key, 0, Action::Down, KeyCode::None, {}}), std::invalid_argument);
    EXPECT_THROW(Input::Inject({0, Kind::Touch, -1, Action::Began, KeyCode::None, {}}), std::invalid_argument);
    EXPECT_THROW(Input::Inject({0, Kind::Key, 0, Action::Began, KeyCode::A, {}}), std::invalid_argument);

    Input::Reset();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), Vector2(0, 0));
    EXPECT_FALSE(Input::GetKey(KeyCode::Z));
    EXPECT_FALSE(Input::GetKey(KeyCode::Home));
    // Frame 10 is past the Menu event at frame 5, so the key would be held now if Reset had kept
    // the script.
    Input::Sample(10);  // the source is gone too
    EXPECT_FALSE(Input::GetKey(KeyCode::Menu));
}
