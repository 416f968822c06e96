// The base of every typed master-data row class:
//
//     class mb_data_sound_list : public Plumo::MBDefineInt<mb_data_sound_list> { ... };
//
// gives the row class one static table of all its rows (its view, which the loader
// registers as the MBTable to fill) and the lookups the game uses: row by id (bisection),
// row by position, row count. Each row class has its own view, made empty on first use.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/MBLine.h"
#include "foundation/MBViewInt.h"

namespace Plumo {

template <class T>
class MBDefineInt : public MBLine {
public:
    // The row with that id, or none (also while the table is not loaded).
    static T* Find(std::int32_t id) { return GetView().Find(id); }

    // The row at a position in table order, or none when the position is not from 0 to
    // Count() - 1.
    static T* Get(std::int32_t position) {
        const MBViewInt<T>& view = GetView();
        if (position < 0 || position >= view.mCount || static_cast<std::size_t>(position) >= view.mData.size())
            return nullptr;
        return view.mData[static_cast<std::size_t>(position)].get();
    }

    static std::int32_t Count() { return GetView().mCount; }

    static MBViewInt<T>& GetView() {
        static MBViewInt<T> view;
        return view;
    }

protected:
    MBDefineInt() = default;
};

}  // namespace Plumo
