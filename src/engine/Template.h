// An object template (".tpl", ".prefab"): the description of an object tree to
// instantiate. Its loader into scene objects comes with the templates; for now the asset
// keeps the document as read.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/Asset.h"

namespace engine {

class Template : public Asset {
public:
    // Throws nlohmann::json::exception when `text` is not JSON.
    explicit Template(std::string text, std::string name = {});

    // The document's text exactly as loaded.
    const std::string& text() const { return mText; }
    // The parsed document.
    const nlohmann::json& root() const { return mRoot; }

private:
    std::string mText;
    nlohmann::json mRoot;
};

}  // namespace engine
