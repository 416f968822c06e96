#include "engine/JsonReader.h"

#include <string>

namespace engine {

namespace {

using Probed = nlohmann::json;

// The first pass: the library's parser with a handler that keeps nothing and counts the
// nesting; it stops at the first array or object past the limit.
class DepthProbe {
public:
    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(Probed::number_integer_t) { return true; }
    bool number_unsigned(Probed::number_unsigned_t) { return true; }
    bool number_float(Probed::number_float_t, const Probed::string_t&) { return true; }
    bool string(Probed::string_t&) { return true; }
    bool binary(Probed::binary_t&) { return true; }
    bool start_object(std::size_t) { return Open(); }
    bool key(Probed::string_t&) { return true; }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t, const std::string&, const Probed::exception&) { return false; }

    bool tooDeep() const { return mTooDeep; }

private:
    bool Open() {
        if (++mDepth <= JsonReader::kMaxDepth) return true;
        mTooDeep = true;
        return false;
    }
    bool Close() {
        --mDepth;
        return true;
    }

    std::size_t mDepth = 0;
    bool mTooDeep = false;
};

enum class Probe { Fits, TooDeep, Malformed };

Probe Check(std::string_view text) {
    DepthProbe probe;
    if (Probed::sax_parse(text, &probe)) return Probe::Fits;
    return probe.tooDeep() ? Probe::TooDeep : Probe::Malformed;
}

// Where the first bracket past the limit is, counted as the library counts (bytes; a line
// ends at '\n'). The text up to it is valid JSON, which the probe has shown, so brackets
// and quotes outside strings are all there is to follow.
nlohmann::detail::position_t TooDeepPosition(std::string_view text) {
    nlohmann::detail::position_t position;
    std::size_t depth = 0;
    std::size_t lineStart = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            ++position.lines_read;
            lineStart = i + 1;
        }
        if (inString) {
            if (c == '\\')
                ++i;  // an escape's next byte is never a newline in valid JSON
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > JsonReader::kMaxDepth) {
                position.chars_read_total = i + 1;
                position.chars_read_current_line = i + 1 - lineStart;
                return position;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    position.chars_read_total = text.size();
    position.chars_read_current_line = text.size() - lineStart;
    return position;
}

const std::string& TooDeepText() {
    static const std::string text =
        "the document nests arrays and objects deeper than " + std::to_string(JsonReader::kMaxDepth) + " levels";
    return text;
}

}  // namespace

template <class BasicJson>
BasicJson JsonReader::Parse(std::string_view text) {
    if (Check(text) == Probe::TooDeep)
        throw BasicJson::parse_error::create(101, TooDeepPosition(text), TooDeepText(), nullptr);
    return BasicJson::parse(text);
}

template <class BasicJson>
BasicJson JsonReader::TryParse(std::string_view text) {
    switch (Check(text)) {
        case Probe::Fits: return BasicJson::parse(text, nullptr, /*allow_exceptions=*/false);
        case Probe::TooDeep:
        case Probe::Malformed: break;
    }
    return BasicJson(BasicJson::value_t::discarded);
}

bool JsonReader::Accept(std::string_view text) { return Check(text) == Probe::Fits; }

std::string_view JsonReader::TooDeepMessage() { return TooDeepText(); }

template nlohmann::json JsonReader::Parse<nlohmann::json>(std::string_view);
template nlohmann::ordered_json JsonReader::Parse<nlohmann::ordered_json>(std::string_view);
template nlohmann::json JsonReader::TryParse<nlohmann::json>(std::string_view);
template nlohmann::ordered_json JsonReader::TryParse<nlohmann::ordered_json>(std::string_view);

}  // namespace engine
