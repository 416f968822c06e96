/*
 * Turns the text of an input script into a list of events sorted by frame and hands them out by
 * frame range. Load reads a file and passes its text to Parse, which splits each line into fields
 * and has ParseLine check them and fill in an event. The first bad line ends the parse with a
 * message and no script. The sort at the end of Parse is what lets EventsBetween use binary
 * search, and EventsFor copies that range out for Input.
 */
#include "engine/InputScript.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace engine {

namespace {

using Action = InputEvent::Action;

// Counting '\r' as a separator lets files with Windows line ends parse like the others.
bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The fields are views into the line and last only as long as its text. Runs of separators yield
// no empty fields, so Parse may read the first character of fields[0].
std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsSeparator(line[i])) ++i;
        size_t start = i;
        while (i < line.size() && !IsSeparator(line[i])) ++i;
        if (i > start) fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

std::optional<int> ParseNonNegativeInt(std::string_view s) {
    int value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The end check refuses a number followed by other text, such as "12x". A value too large for
    // int sets ec and is refused as well.
    if (ec != std::errc() || end != s.data() + s.size() || value < 0) return std::nullopt;
    return value;
}

std::optional<float> ParseCoordinate(std::string_view s) {
    float value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // from_chars accepts "inf" and "nan", so finiteness needs its own check.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::string Quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

struct Syntax {
    std::string_view kind;
    // Counts the frame number and the kind too: "5 key A down" has 4 fields.
    size_t fieldCount;
    const char* usage;
};
constexpr Syntax gSyntax[] = {
    {"touch", 6, "FRAME touch ID began|moved|ended|canceled X Y"},
    {"mouse", 6, "FRAME mouse BUTTON down|up|moved X Y"},
    {"key", 4, "FRAME key NAME down|up"},
    {"wheel", 3, "FRAME wheel DELTA"},
};

// Parses the fields of one non-blank, non-comment line; returns what is wrong, or empty.
std::string ParseLine(const std::vector<std::string_view>& f, InputEvent& e) {
    // Needs at least one field, which Parse ensures by skipping blank lines. The values accepted
    // below also meet the checks in Input's Apply, so a parsed event does not make it throw.
    auto frame = ParseNonNegativeInt(f[0]);
    if (!frame) return "bad frame number " + Quoted(f[0]) + " (expected a non-negative integer)";
    e.frame = *frame;
    if (f.size() < 2) return "missing event kind after the frame number";

    const Syntax* syntax = nullptr;
    for (const auto& s : gSyntax)
        if (f[1] == s.kind) syntax = &s;
    if (!syntax) return "unknown event kind " + Quoted(f[1]) + " (expected touch, mouse, key or wheel)";
    // The exact count is settled here, before any kind reads its fields by index. A '#' after a
    // complete event is not a comment but trailing junk.
    if (f.size() < syntax->fieldCount)
        return "too few fields for a " + std::string(syntax->kind) + " event (expected " + syntax->usage + ")";
    if (f.size() > syntax->fieldCount)
        return "trailing junk " + Quoted(f[syntax->fieldCount]) + " after a " + std::string(syntax->kind) + " event";

    // Reads fields 4 and 5, so it may be called only for kinds with six fields. When both
    // coordinates are bad, x is the one reported.
    auto position = [&](std::string& error) {
        auto x = ParseCoordinate(f[4]);
        auto y = ParseCoordinate(f[5]);
        if (!x)
            error = "bad x coordinate " + Quoted(f[4]);
        else if (!y)
            error = "bad y coordinate " + Quoted(f[5]);
        else
            e.position = {*x, *y};
    };

    std::string error;
    if (syntax->kind == "touch") {
        e.kind = InputEvent::Kind::Touch;
        auto id = ParseNonNegativeInt(f[2]);
        if (!id) return "bad finger id " + Quoted(f[2]) + " (expected a non-negative integer)";
        e.id = *id;
        if (f[3] == "began")
            e.action = Action::Began;
        else if (f[3] == "moved")
            e.action = Action::Moved;
        else if (f[3] == "ended")
            e.action = Action::Ended;
        else if (f[3] == "canceled")
            e.action = Action::Canceled;
        else
            return "unknown touch phase " + Quoted(f[3]) + " (expected began, moved, ended or canceled)";
        position(error);
    } else if (syntax->kind == "mouse") {
        e.kind = InputEvent::Kind::Mouse;
        // Compared as text, so "01" is refused although it would parse as 1. The single digit left
        // then converts by subtraction.
        if (f[2] != "0" && f[2] != "1" && f[2] != "2") return "bad mouse button " + Quoted(f[2]) + " (expected 0, 1 or 2)";
        e.id = f[2][0] - '0';
        if (f[3] == "down")
            e.action = Action::Down;
        else if (f[3] == "up")
            e.action = Action::Up;
        else if (f[3] == "moved")
            e.action = Action::Moved;
        else
            return "unknown mouse action " + Quoted(f[3]) + " (expected down, up or moved)";
        position(error);
    } else if (syntax->kind == "wheel") {
        e.kind = InputEvent::Kind::Wheel;
        auto delta = ParseCoordinate(f[2]);
        if (!delta || *delta == 0) return "bad wheel step " + Quoted(f[2]) + " (expected a number other than 0)";
        e.delta = *delta;
    } else {
        // Key is the one kind left in gSyntax; a new row there needs its own branch or it would be
        // parsed as a key.
        e.kind = InputEvent::Kind::Key;
        auto key = ParseKeyCode(f[2]);
        if (!key) return "unknown key " + Quoted(f[2]);
        e.key = *key;
        if (f[3] == "down")
            e.action = Action::Down;
        else if (f[3] == "up")
            e.action = Action::Up;
        else
            return "unknown key action " + Quoted(f[3]) + " (expected down or up)";
    }
    return error;
}

}  // namespace

// The events hold plain values and no views, so the text need not outlive the call. The error
// string is written only on failure.
std::optional<InputScript> InputScript::Parse(std::string_view text, std::string_view sourceName,
                                              std::string& error) {
    InputScript script;
    int lineNumber = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        // A last line without a newline runs to the end of the text; pos then passes the end and
        // the loop stops.
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // Counted before blank and comment lines are skipped, so the number in a message matches
        // the file.
        ++lineNumber;

        auto fields = SplitFields(line);
        if (fields.empty() || fields[0].front() == '#') continue;
        InputEvent event;
        std::string what = ParseLine(fields, event);
        if (!what.empty()) {
            error = std::string(sourceName) + ":" + std::to_string(lineNumber) + ": " + what;
            return std::nullopt;
        }
        script.mEvents.push_back(event);
    }
    // Lines may come in any frame order. The sort must be stable because events of one frame apply
    // in file order: a press and its release, swapped, would leave the key held.
    std::stable_sort(script.mEvents.begin(), script.mEvents.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
    return script;
}

std::optional<InputScript> InputScript::Load(const std::filesystem::path& path, std::string& error) {
    std::error_code ec;
    // On POSIX systems opening a directory can succeed and fail only on reading, so it is refused
    // first. With the error code a missing path does not throw here and is reported by the open
    // below.
    if (std::filesystem::is_directory(path, ec)) {
        error = path.string() + ": is a directory";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path.string() + ": cannot open (" + std::strerror(errno) + ")";
        return std::nullopt;
    }
    std::ostringstream text;
    // An empty file gives empty text, which Parse accepts as a script without events.
    text << in.rdbuf();
    if (in.bad()) {
        error = path.string() + ": cannot read";
        return std::nullopt;
    }
    return Parse(text.view(), path.string(), error);
}

// The result points into mEvents and is valid only while this script lives unchanged. Both ends
// are inclusive: with events at frames 1, 3, 3 and 7, the range 2 to 3 gives both events of frame
// 3.
std::span<const InputEvent> InputScript::EventsBetween(int first, int last) const {
    if (first > last) return {};
    auto begin = std::lower_bound(mEvents.begin(), mEvents.end(), first,
                                  [](const InputEvent& e, int frame) { return e.frame < frame; });
    auto end = std::upper_bound(begin, mEvents.end(), last,
                                [](int frame, const InputEvent& e) { return frame < e.frame; });
    return {begin, end};
}

void InputScript::EventsFor(int first, int last, std::vector<InputEvent>& out) {
    auto events = EventsBetween(first, last);
    // Copies rather than moves, so the same frames can be asked for again, and whatever out
    // already held is kept.
    out.insert(out.end(), events.begin(), events.end());
}

}  // namespace engine
