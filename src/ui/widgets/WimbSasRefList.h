// A holder of asset references set in a template, which keeps them loaded while the
// component lives. It has no behaviour of its own.
//
// Template type "WimbSasRefList", field "assets" (an array of {"asset": name}).
#pragma once

#include <vector>

#include "engine/Asset.h"
#include "engine/Component.h"

namespace engine {
class FieldTable;
}

class WimbSasRefList : public engine::Component {
public:
    static constexpr const char* kTypeName = "WimbSasRefList";

    std::vector<engine::StrongRef<engine::Asset>> assets;

    static void Register();
    static void RegisterFields(engine::FieldTable& table);
};
