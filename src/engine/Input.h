// The per-frame input state the game reads: touches, mouse buttons, keys.
//
// Input is static and main-thread only. The frame loop calls Sample(frame) at
// the start of every frame; Sample first ages the previous frame's state and
// then applies the events an InputSource delivers for the frame.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {

enum class KeyCode {
    None,
    Home,
    Escape,
    Menu,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    LeftControl,
};

// The canonical name of a key ("A", "Alpha0", "UpArrow", "None"); "?" for a
// value outside the enum.
const char* KeyCodeName(KeyCode key);

// A key from its name, case-insensitive. Accepts the canonical names and the
// short forms "0".."9" and "Up", "Down", "Left", "Right". "None" is not a key
// one can press and is rejected.
std::optional<KeyCode> ParseKeyCode(std::string_view name);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;       // screen pixels, origin bottom-left
    Vector2 deltaPosition;  // movement since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

// One input event: a finger, a mouse button or a key changing state.
struct InputEvent {
    enum class Kind { Touch, Mouse, Key, Wheel };
    // Touch: Began, Moved, Ended, Canceled. Mouse: Down, Up, Moved. Key: Down, Up.
    enum class Action { Began, Moved, Ended, Canceled, Down, Up };

    int frame = 0;
    Kind kind = Kind::Key;
    int id = 0;  // finger id (touch) or button 0..2 (mouse); unused for keys
    Action action = Action::Down;
    KeyCode key = KeyCode::None;  // keys only
    Vector2 position;             // touch and mouse only
    float delta = 0;              // wheel only: the wheel's step (positive: up)

    bool operator==(const InputEvent&) const = default;
};

// Where Input gets its events from (a scripted file, later a window).
class InputSource {
public:
    virtual ~InputSource() = default;
    // Appends to `out`, in the order they are to be applied, the events of the
    // frames first..last (inclusive).
    virtual void EventsFor(int first, int last, std::vector<InputEvent>& out) = 0;
};

class Input {
public:
    // Replaces the event source; null means no events.
    static void SetSource(std::unique_ptr<InputSource> source);

    // Starts a frame: ages the previous frame's state (Ended and Canceled
    // touches are removed, Began and Moved touches become Stationary, the
    // down/up-this-frame flags clear), then applies the events of every frame
    // not delivered yet up to and including `frame`. Frames skipped since the
    // last Sample therefore have their events applied now rather than lost; a
    // frame at or before one already sampled delivers nothing new.
    static void Sample(int frame);

    // Applies one event to the frame in progress (its `frame` is ignored).
    // Throws std::invalid_argument for an event no script could contain (a
    // negative finger id, a button outside 0..2, KeyCode::None, an action that
    // does not fit the kind).
    static void Inject(const InputEvent& event);

    // Clears all state and the source; the next Sample delivers from frame 0.
    static void Reset();

    // The touches are ordered by finger id. GetTouch throws std::out_of_range
    // for an index outside 0..touchCount()-1.
    //
    // Within one frame the events apply in order: a touch that begins and
    // moves in the same frame still reports Began (at the moved-to position);
    // one that begins and ends in the same frame reports Ended. `moved`,
    // `ended` and `canceled` for a finger that is not down are ignored, and so
    // is `began` for a finger that is already down.
    static int touchCount();
    static Touch GetTouch(int index);

    // Buttons 0..2; anything else throws std::invalid_argument. A `down` for a
    // held button and an `up` for a released one are ignored. Every mouse
    // event moves the pointer.
    static bool GetMouseButton(int button);      // held
    static bool GetMouseButtonDown(int button);  // went down this frame
    static bool GetMouseButtonUp(int button);    // went up this frame
    static Vector2 mousePosition();
    // The mouse wheel's movement in this frame: the sum of the frame's wheel steps (0 when
    // the wheel did not turn). A wheel step does not move the pointer.
    static float mouseScrollDelta();

    // A `down` for a held key and an `up` for a released one are ignored.
    // KeyCode::None is never held.
    static bool GetKey(KeyCode key);      // held
    static bool GetKeyDown(KeyCode key);  // went down this frame
    static bool GetKeyUp(KeyCode key);    // went up this frame
};

}  // namespace engine
