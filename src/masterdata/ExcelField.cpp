/*
 * Builds the column list and the name index together in SetNames, so that a lookup by name gives
 * the matching columns in column order.
 */
#include "masterdata/ExcelField.h"

#include <stdexcept>

namespace Plumo::Excel {

int Field::FindField(const std::vector<Field>& fields, std::string_view name) {
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].Name == name) return static_cast<int>(i);
    return -1;
}

const std::vector<Field>* FieldSet::Find(std::string_view name) const {
    // An empty name finds nothing, even though SetUnnamed files its columns under that key.
    if (name.empty()) return nullptr;
    const auto it = NameFields.find(std::string(name));
    return it == NameFields.end() ? nullptr : &it->second;
}

const std::vector<Field>* FieldSet::Item(std::string_view name) const {
    if (name.empty()) return nullptr;
    if (const auto* fields = Find(name)) return fields;
    throw std::out_of_range("the field \"" + std::string(name) + "\" is not present");
}

void FieldSet::SetNames(const std::vector<std::string>& names) {
    Fields.clear();
    NameFields.clear();
    Fields.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Both containers get their own copy of the field, so a later change to one does not show
        // in the other.
        Field field{names[i], static_cast<std::int32_t>(i)};
        Fields.push_back(field);
        NameFields[names[i]].push_back(field);
    }
    HasFields = true;
}

// A negative count gives no fields, yet HasFields still becomes true.
void FieldSet::SetUnnamed(int count) {
    SetNames(std::vector<std::string>(static_cast<std::size_t>(count < 0 ? 0 : count)));
}

}  // namespace Plumo::Excel
