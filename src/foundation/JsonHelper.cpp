/*
 * Reads text and JSON files and re-indents JSON text. Reader builds on ReadAllText, which throws,
 * and turns a failed read or parse into a logged error and an empty result. FormatJson goes
 * character by character without parsing, so it reports no syntax errors and copies whitespace
 * already in the text along with the rest.
 */
#include "foundation/JsonHelper.h"

#include "engine/Files.h"
#include "engine/JsonReader.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

void AppendIndent(std::string& out, int level) {
    for (int i = 0; i < level; ++i) out.append(JsonHelper::INDENT_STRING);
}

// True when the quote at `index` is preceded by an odd number of backslashes.
bool IsEscaped(std::string_view text, std::size_t index) {
    // Backslashes pair up: in \\" the count is 2 and the quote ends the string, in \" it is 1 and
    // the quote is part of the string.
    std::size_t count = 0;
    while (index > 0 && text[index - 1] == '\\') {
        ++count;
        --index;
    }
    return count % 2 == 1;
}

}  // namespace

std::string JsonHelper::ReadAllText(const std::filesystem::path& path) {
    auto data = engine::Files::ReadAll(path);
    if (!data) {
        // Looked up only after the read has failed, to choose between the two messages.
        if (!engine::Files::Exists(path)) throw std::runtime_error("Could not find file '" + path.string() + "'");
        throw std::runtime_error("Could not read file '" + path.string() + "'");
    }
    if (std::string_view(*data).starts_with(kByteOrderMark)) data->erase(0, kByteOrderMark.size());
    return std::move(*data);
}

std::optional<JsonHelper::Json> JsonHelper::Reader(const std::filesystem::path& path) {
    try {
        return engine::JsonReader::Parse<Json>(ReadAllText(path));
    } catch (const std::exception& e) {
        FWDebugUtil::LogError("JsonHelper.Reader, err: {0}", FWDebugUtil::ExceptionText(e));
        return std::nullopt;
    }
}

std::string JsonHelper::FormatJson(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    int level = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
            case '{':
            case '[':
                out.push_back(c);
                if (!inString) {
                    out.push_back('\n');
                    // The level rises before the indent is written: {"a":1} gives the brace, then
                    // "a": 1 one level in, then the closing brace back at level 0.
                    AppendIndent(out, ++level);
                }
                break;
            case '}':
            case ']':
                if (!inString) {
                    out.push_back('\n');
                    // Closing brackets without an opening one leave the level at 0.
                    if (level > 0) --level;
                    AppendIndent(out, level);
                }
                out.push_back(c);
                break;
            case '"':
                out.push_back(c);
                if (!IsEscaped(text, i)) inString = !inString;
                break;
            case ',':
                out.push_back(c);
                if (!inString) {
                    out.push_back('\n');
                    AppendIndent(out, level);
                }
                break;
            case ':':
                out.push_back(c);
                if (!inString) out.push_back(' ');
                break;
            default:
                out.push_back(c);
                break;
        }
    }
    return out;
}
