/*
 * Stores a file's bytes untouched and gives its text as a view into them, valid only while they
 * live.
 */
#include "engine/TextAsset.h"

#include <utility>

namespace engine {

TextAsset::TextAsset(std::string bytes, std::string name) : Asset(std::move(name)), mBytes(std::move(bytes)) {}

std::string_view TextAsset::text() const {
    std::string_view t(mBytes);
    if (t.size() >= 3 && t.substr(0, 3) == "\xEF\xBB\xBF") t.remove_prefix(3);
    return t;
}

}  // namespace engine
