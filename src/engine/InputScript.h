// A scripted input file for headless runs: one event a line,
//
//   FRAME touch ID began|moved|ended|canceled X Y
//   FRAME mouse BUTTON down|up|moved X Y
//   FRAME key NAME down|up
//   FRAME wheel DELTA
//
// FRAME is a non-negative integer (0 is the first frame the program runs), ID
// a non-negative finger id, BUTTON 0, 1 or 2, NAME a key name as ParseKeyCode
// accepts it (case-insensitive). X and Y are screen pixels, origin
// bottom-left; fractions are allowed. DELTA is the mouse wheel's step (positive
// turns it up), a number other than 0. Fields are separated by spaces or tabs;
// blank lines and lines whose first non-blank character is '#' are ignored.
// Kinds and actions are lowercase. Lines may come in any frame order; the
// events of one frame keep their file order.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Input.h"

namespace engine {

class InputScript final : public InputSource {
public:
    // Parses a whole file. On a malformed line returns nullopt and sets
    // `error` to "SOURCE:LINE: what is wrong", e.g. "input.txt:3: unknown key 'Fnord'".
    static std::optional<InputScript> Parse(std::string_view text, std::string_view sourceName, std::string& error);

    // Reads and parses a file; errors name the path as given.
    static std::optional<InputScript> Load(const std::filesystem::path& path, std::string& error);

    // All events, sorted by frame, file order within a frame.
    std::span<const InputEvent> Events() const { return mEvents; }

    // The events of one frame / of frames first..last (inclusive), in order.
    std::span<const InputEvent> EventsAt(int frame) const { return EventsBetween(frame, frame); }
    std::span<const InputEvent> EventsBetween(int first, int last) const;

    void EventsFor(int first, int last, std::vector<InputEvent>& out) override;

private:
    std::vector<InputEvent> mEvents;
};

}  // namespace engine
