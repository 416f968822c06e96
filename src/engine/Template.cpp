#include "engine/Template.h"

#include <utility>

namespace engine {

Template::Template(std::string text, std::string name)
    : Asset(std::move(name)), mText(std::move(text)), mRoot(nlohmann::json::parse(mText)) {}

}  // namespace engine
