// The floating money label that rises from a paying agent: the component on the pooled
// template "addons/pembies/MoneyChanger". Its label, drift and curves are filled with farm
// money and offline income.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/Component.h"

class EntityScript;

class MoneyChanger : public engine::Component {
public:
    static constexpr const char* kTypeName = "MoneyChanger";

    // Starts the label for the paying agent and the amount; filled with farm money.
    void Init(EntityScript* Source, std::int64_t value);

    static void Register();
};
