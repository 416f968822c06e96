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

// Adds an integer field that refuses values below `min` with `error`.
template <class C>
void AddIntAtLeast(FieldTable& table, std::string name, int C::*member, int min, std::string error) {
    AddSetterField<C, int>(table, std::move(name), [member, min, error](C& self, int value, const FieldContext& context) {
        if (value < min) {
            context.Error(error);
            return false;
        }
        self.*member = value;
        return true;
    });
}

// Adds an enumeration field whose values run from 0 to `last`; others are refused with
// `error`.
template <class C, class E>
void AddEnumField(FieldTable& table, std::string name, E C::*member, E last, std::string error) {
    AddSetterField<C, int>(table, std::move(name), [member, last, error](C& self, int value, const FieldContext& context) {
        if (value < 0 || value > static_cast<int>(last)) {
            context.Error(error);
            return false;
        }
        self.*member = static_cast<E>(value);
        return true;
    });
}

}  // namespace engine::ui
