// The one way the program parses JSON text: the JSON library's parser behind a nesting
// limit (docs/json-limits.md).
//
// A document may nest arrays and objects at most kMaxDepth levels deep: "1" has depth 0,
// "[]" and "{}" depth 1, {"a": [[1]]} depth 3. A deeper document is refused before its tree
// is built, so no deep value is ever built, copied, mapped or written; building, copying
// and writing a value recurse once per level, and a few tens of thousands of levels run off
// the stack. The check is a first pass that builds nothing; the tree is built only for a
// document within the limit.
//
// Everything else is the library's: the same grammar (no comments, UTF-8 checked, a number
// too large for a double refused), the same values, the same errors for malformed text.
#pragma once

#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class JsonReader {
public:
    static constexpr std::size_t kMaxDepth = 512;

    // The document of `text`. Text that is not JSON throws the library's own error (a
    // nlohmann::json::exception: parse_error for a syntax error, out_of_range for a number
    // too large); a document nested deeper than kMaxDepth throws nlohmann::json::parse_error
    // "[json.exception.parse_error.101] parse error at line L, column C: ..." with the place
    // of the first bracket too deep.
    template <class BasicJson = nlohmann::json>
    static BasicJson Parse(std::string_view text);

    // The same, but any failure gives a discarded value (is_discarded()) and throws nothing.
    template <class BasicJson = nlohmann::json>
    static BasicJson TryParse(std::string_view text);

    // True when Parse would give a document.
    static bool Accept(std::string_view text);

    // The message of a refusal for depth (without the library's prefix), for tests and logs.
    static std::string_view TooDeepMessage();
};

extern template nlohmann::json JsonReader::Parse<nlohmann::json>(std::string_view);
extern template nlohmann::ordered_json JsonReader::Parse<nlohmann::ordered_json>(std::string_view);
extern template nlohmann::json JsonReader::TryParse<nlohmann::json>(std::string_view);
extern template nlohmann::ordered_json JsonReader::TryParse<nlohmann::ordered_json>(std::string_view);

}  // namespace engine
