// Template fields of the UI toolkit's components that go through a setter rather than
// straight into the member (a value that must be checked or clamped, a change counter).
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/FieldTable.h"

namespace engine::ui {

// v clamped to 0..1; NaN counts as 0.
inline float Clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

// Adds a field read as a V and handed to `apply(C&, V, const FieldContext&)`, which
// returns false after logging through the context when it refuses the value.
template <class C, class V, class Apply>
void AddSetterField(FieldTable& table, std::string name, Apply apply) {
    table.Add(std::move(name), FieldTable::Setter([apply](Component& component, const nlohmann::json& value,
                                                           const FieldContext& context) {
                  auto* self = dynamic_cast<C*>(&component);
                  if (!self) {
                      context.Error("the component does not have this field");
                      return false;
                  }
                  V read{};
                  if (!FieldReader<V>::Read(value, context, read)) return false;
                  return apply(*self, std::move(read), context);
              }));
}

}  // namespace engine::ui
