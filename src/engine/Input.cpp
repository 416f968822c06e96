/*
 * Keeps one shared record of touches, mouse buttons, wheel and keys, and answers the game's
 * queries from it. Sample lets Age drop what belonged to the last frame, then asks the source for
 * the frames not yet delivered and passes each event to Apply, which checks it and changes the
 * record. Inject uses the same Apply but does not age anything. Held flags carry over from frame
 * to frame, while the down and up flags and the wheel sum last until the next Sample.
 */
#include "engine/Input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cmath>
#include <stdexcept>
#include <string>

namespace engine {

namespace {

// LeftControl has to stay the last enumerator: this count sizes the name table and the flag arrays
// and bounds every key check.
constexpr int kKeyCount = static_cast<int>(KeyCode::LeftControl) + 1;
constexpr int kMouseButtonCount = 3;

constexpr std::array<const char*, kKeyCount> gKeyNames = {
    "None",      "Home",      "Escape",     "Menu",        "A",      "B",      "C",      "D",
    "E",         "F",         "G",          "H",           "I",      "J",      "K",      "L",
    "M",         "N",         "O",          "P",           "Q",      "R",      "S",      "T",
    "U",         "V",         "W",          "X",           "Y",      "Z",      "Alpha0", "Alpha1",
    "Alpha2",    "Alpha3",    "Alpha4",     "Alpha5",      "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "UpArrow",   "DownArrow", "LeftArrow",  "RightArrow",  "LeftControl",
};
// A list that is one name short leaves the last element null and stops the build. Names in the
// wrong order are not noticed, so they must follow the order of KeyCode.
static_assert(gKeyNames.back() != nullptr, "a name for every KeyCode");

struct KeyAlias {
    const char* name;
    KeyCode key;
};
constexpr std::array<KeyAlias, 4> gKeyAliases = {{
    {"Up", KeyCode::UpArrow},
    {"Down", KeyCode::DownArrow},
    {"Left", KeyCode::LeftArrow},
    {"Right", KeyCode::RightArrow},
}};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values, which a plain char can hold for
               // non-ASCII bytes, hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

struct TouchState {
    Touch touch;
    Vector2 frameStart;  // position at the start of the frame, for deltaPosition
};

struct State {
    std::vector<TouchState> touches;  // sorted by finger id
    std::array<bool, kMouseButtonCount> mouseHeld{}, mouseDown{}, mouseUp{};
    Vector2 mousePosition;
    float wheel = 0;
    std::array<bool, kKeyCount> keyHeld{}, keyDown{}, keyUp{};
    std::unique_ptr<InputSource> source;
    int nextFrame = 0;  // first frame whose events have not been delivered
    std::vector<InputEvent> buffer;
};

State gState;

// A lifted finger stays listed as Ended or Canceled until the next Age, so being in the list does
// not mean being down.
bool IsDown(const Touch& t) { return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled; }

// Binary search for the first touch whose id is not below fingerId. For an absent finger that is
// the place to insert it, so the caller must compare the id before using the result.
std::vector<TouchState>::iterator FindTouch(int fingerId) {
    return std::lower_bound(gState.touches.begin(), gState.touches.end(), fingerId,
                            [](const TouchState& s, int id) { return s.touch.fingerId < id; });
}

void Age() {
    auto& touches = gState.touches;
    // Lifted touches must go before the loop below, which would otherwise turn them into
    // Stationary ones.
    std::erase_if(touches, [](const TouchState& s) { return !IsDown(s.touch); });
    for (auto& s : touches) {
        s.touch.phase = TouchPhase::Stationary;
        s.touch.deltaPosition = {};
        // Movement in the new frame is measured from where the finger is now.
        s.frameStart = s.touch.position;
    }
    gState.mouseDown = {};
    gState.mouseUp = {};
    gState.wheel = 0;
    gState.keyDown = {};
    gState.keyUp = {};
}

void ApplyTouch(const InputEvent& e) {
    auto it = FindTouch(e.id);
    bool present = it != gState.touches.end() && it->touch.fingerId == e.id;
    if (e.action == InputEvent::Action::Began) {
        // A finger that is already down keeps its touch, so a repeated begin changes neither phase
        // nor position.
        if (present && IsDown(it->touch)) return;
        TouchState s{Touch{e.id, e.position, {}, TouchPhase::Began}, e.position};
        if (present)
            *it = s;  // the finger lifted earlier this frame and comes down again
        else
            gState.touches.insert(it, s);
        return;
    }
    if (!present || !IsDown(it->touch)) return;
    Touch& t = it->touch;
    t.position = e.position;
    // Measured from the start of the frame, not from the last event: a finger starting at x 10
    // that moves to 12 and then to 15 reports 5, not 3.
    t.deltaPosition = e.position - it->frameStart;
    if (e.action == InputEvent::Action::Moved) {
        // Began outlasts later moves in the same frame, so the game does not miss the start of the
        // touch.
        if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
    } else {
        t.phase = e.action == InputEvent::Action::Ended ? TouchPhase::Ended : TouchPhase::Canceled;
    }
}

// Only a real change sets a flag. A press and release within one frame leave held false but both
// down and up true, so a quick tap is still seen.
void SetPressed(bool& held, bool& down, bool& up, bool pressed) {
    if (held == pressed) return;
    held = pressed;
    (pressed ? down : up) = true;
}

// Each check comes before the first change to the state, so an event that throws leaves the state
// as it was.
void Apply(const InputEvent& e) {
    using A = InputEvent::Action;
    switch (e.kind) {
        case InputEvent::Kind::Touch:
            if (e.id < 0) throw std::invalid_argument("touch event with negative finger id " + std::to_string(e.id));
            if (e.action != A::Began && e.action != A::Moved && e.action != A::Ended && e.action != A::Canceled)
                throw std::invalid_argument("touch event with a mouse/key action");
            ApplyTouch(e);
            return;
        case InputEvent::Kind::Mouse: {
            if (e.id < 0 || e.id >= kMouseButtonCount)
                throw std::invalid_argument("mouse event for button " + std::to_string(e.id));
            if (e.action != A::Down && e.action != A::Up && e.action != A::Moved)
                throw std::invalid_argument("mouse event with a touch action");
            // Set before the button is looked at, so even an ignored repeat of a press moves the
            // pointer.
            gState.mousePosition = e.position;
            if (e.action == A::Moved) return;
            auto b = static_cast<size_t>(e.id);
            SetPressed(gState.mouseHeld[b], gState.mouseDown[b], gState.mouseUp[b], e.action == A::Down);
            return;
        }
        case InputEvent::Kind::Key: {
            int k = static_cast<int>(e.key);
            if (k <= 0 || k >= kKeyCount) throw std::invalid_argument("key event without a valid key");
            if (e.action != A::Down && e.action != A::Up) throw std::invalid_argument("key event that is not down/up");
            auto i = static_cast<size_t>(k);
            SetPressed(gState.keyHeld[i], gState.keyDown[i], gState.keyUp[i], e.action == A::Down);
            return;
        }
        case InputEvent::Kind::Wheel:
            if (!std::isfinite(e.delta)) throw std::invalid_argument("wheel event with a delta that is not a number");
            gState.wheel += e.delta;
            return;
    }
    throw std::invalid_argument("input event of unknown kind");
}

size_t ButtonIndex(int button) {
    if (button < 0 || button >= kMouseButtonCount)
        throw std::invalid_argument("no mouse button " + std::to_string(button) + " (0, 1 or 2)");
    return static_cast<size_t>(button);
}

// Index of a key into the key tables, or -1 for None and values outside the enum.
int KeyIndex(KeyCode key) {
    int k = static_cast<int>(key);
    return k > 0 && k < kKeyCount ? k : -1;
}

// A key without an index reads as not pressed, whereas a bad mouse button throws in ButtonIndex.
bool KeyFlag(const std::array<bool, kKeyCount>& flags, KeyCode key) {
    int k = KeyIndex(key);
    return k >= 0 && flags[static_cast<size_t>(k)];
}

}  // namespace

const char* KeyCodeName(KeyCode key) {
    int k = static_cast<int>(key);
    return k >= 0 && k < kKeyCount ? gKeyNames[static_cast<size_t>(k)] : "?";
}

std::optional<KeyCode> ParseKeyCode(std::string_view name) {
    // A single digit is an offset from Alpha0, which relies on the ten digit keys being
    // consecutive: "7" gives Alpha7.
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (name[0] - '0'));
    // Starts at 1 so that "None" is not accepted.
    for (int k = 1; k < kKeyCount; ++k)
        if (EqualsIgnoreCase(name, gKeyNames[static_cast<size_t>(k)])) return static_cast<KeyCode>(k);
    for (const auto& alias : gKeyAliases)
        if (EqualsIgnoreCase(name, alias.name)) return alias.key;
    return std::nullopt;
}

void Input::SetSource(std::unique_ptr<InputSource> source) { gState.source = std::move(source); }

void Input::Sample(int frame) {
    Age();
    // Aging has already happened, so sampling an old frame again still clears the per-frame flags.
    if (frame < gState.nextFrame) return;
    if (gState.source) {
        gState.buffer.clear();
        // After Sample(0), a call of Sample(5) asks for frames 1 to 5 in one go. The source
        // appends, so the buffer is emptied first.
        gState.source->EventsFor(gState.nextFrame, frame, gState.buffer);
        for (const auto& e : gState.buffer) Apply(e);
    }
    // Advances without a source too, so one set later is not asked for frames already passed. At
    // INT_MAX the addition would overflow.
    gState.nextFrame = frame == INT_MAX ? INT_MAX : frame + 1;
}

void Input::Inject(const InputEvent& event) { Apply(event); }

// Assigning a fresh State also destroys the source, so SetSource must be called again before
// Sample can deliver events.
void Input::Reset() { gState = State{}; }

int Input::touchCount() { return static_cast<int>(gState.touches.size()); }

Touch Input::GetTouch(int index) {
    if (index < 0 || index >= touchCount())
        throw std::out_of_range("touch index " + std::to_string(index) + " out of range (" +
                                std::to_string(touchCount()) + " touches)");
    return gState.touches[static_cast<size_t>(index)].touch;
}

bool Input::GetMouseButton(int button) { return gState.mouseHeld[ButtonIndex(button)]; }
bool Input::GetMouseButtonDown(int button) { return gState.mouseDown[ButtonIndex(button)]; }
bool Input::GetMouseButtonUp(int button) { return gState.mouseUp[ButtonIndex(button)]; }
Vector2 Input::mousePosition() { return gState.mousePosition; }
float Input::mouseScrollDelta() { return gState.wheel; }

bool Input::GetKey(KeyCode key) { return KeyFlag(gState.keyHeld, key); }
bool Input::GetKeyDown(KeyCode key) { return KeyFlag(gState.keyDown, key); }
bool Input::GetKeyUp(KeyCode key) { return KeyFlag(gState.keyUp, key); }

}  // namespace engine
