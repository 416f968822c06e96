// The columns of a master-data text table: each Field has a name (empty when the columns
// come from the title row) and its 0-based position; FieldSet keeps them in column order
// and by name (a name may repeat: it then stands for an array of columns).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Plumo::Excel {

class Field {
public:
    std::string Name;
    std::int32_t Index = 0;

    // The position of the first field named `name` (exact comparison), or -1.
    static int FindField(const std::vector<Field>& fields, std::string_view name);
};

class FieldSet {
public:
    std::vector<Field> Fields;
    // False until a field array has been set (the title row or a descriptor gives one).
    bool HasFields = false;
    std::unordered_map<std::string, std::vector<Field>> NameFields;
    Field IdField;

    int Count() const { return static_cast<int>(Fields.size()); }
    // Every field of that name in column order; null for an empty name. A name that is
    // not present throws std::out_of_range.
    const std::vector<Field>* Item(std::string_view name) const;
    // The same, null for a name that is not present.
    const std::vector<Field>* Find(std::string_view name) const;

    // Replaces the fields: `names` in column order, and a new name dictionary.
    void SetNames(const std::vector<std::string>& names);
    // `count` fields named with the empty string.
    void SetUnnamed(int count);
};

}  // namespace Plumo::Excel
