// The language of the game. For now only the static text-array operations, which need no
// language component and serve the version step of the shell before localization starts:
// LoadTextArray reads a text table and lays a second one over it, and Find looks a key up
// in the result (foundation/TextArray.h has the reading rules and the order).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "foundation/TextArray.h"

class MBLocalization {
public:
    using TextInfo = Plumo::TextInfo;

    MBLocalization() = delete;

    static Plumo::TextInfoArray LoadTextArray(const std::optional<std::string_view>& text1,
                                              const std::optional<std::string_view>& text2) {
        return Plumo::TextArray::LoadTextArray(text1, text2);
    }
    static std::optional<std::string> Find(const Plumo::TextInfoArray* arTexts, std::string_view l10nId) {
        return Plumo::TextArray::Find(arTexts, l10nId);
    }
    static std::optional<std::string> Find(const Plumo::TextInfoArray* arTexts, std::string_view l10nId,
                                           std::size_t textIndex) {
        return Plumo::TextArray::Find(arTexts, l10nId, textIndex);
    }
};
