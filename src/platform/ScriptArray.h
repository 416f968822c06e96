// Program arrays as scripts see them: an object userdata with the runtime's array metatable,
// indexed from 0, with the field "Length" (the indexer is installed by the script runtime's
// start). An array crosses as a program object: scripts read it in place, nothing is copied
// into a Lua table.
//
// Array is the base every array type derives from; ArrayOf<T> holds a std::vector<T> and
// hands elements out as general values (numbers, texts, booleans, program objects).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/ScriptVar.h"

namespace vorn {

class Array {
public:
    virtual ~Array() = default;
    virtual std::int32_t Length() const = 0;
    // Element i (0 <= i < Length()) as a general value.
    virtual Var Get(std::int32_t i) const = 0;
};

template <class T>
class ArrayOf final : public Array {
public:
    using ScriptBase = Array;

    ArrayOf() = default;
    explicit ArrayOf(std::vector<T> items) : mItems(std::move(items)) {}

    std::int32_t Length() const override { return static_cast<std::int32_t>(mItems.size()); }
    Var Get(std::int32_t i) const override {
        const T& item = mItems[static_cast<std::size_t>(i)];
        if constexpr (std::is_same_v<T, Var>) {
            return item;
        } else if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
            return Var::FromNumber(static_cast<double>(item));
        } else if constexpr (std::is_pointer_v<T> && std::is_base_of_v<engine::Object, std::remove_pointer_t<T>>) {
            return Var::FromEngine(item);
        } else {
            return Var::Box(item);
        }
    }

    std::vector<T>& Items() { return mItems; }
    const std::vector<T>& Items() const { return mItems; }

private:
    std::vector<T> mItems;
};

// A shared array value, ready to push.
template <class T>
Var MakeArray(std::vector<T> items) {
    return Var::FromShared(std::make_shared<ArrayOf<T>>(std::move(items)));
}

}  // namespace vorn
