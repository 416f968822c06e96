// The base of every master-data row: the row id that tables are keyed and sorted by.
#pragma once

#include <cstdint>
#include <string>

namespace Plumo {

class MBLine {
public:
    MBLine() = default;
    MBLine(const MBLine&) = default;
    MBLine& operator=(const MBLine&) = default;
    virtual ~MBLine() = default;

    // The row's text form: its readable class name (for example "mb_data_sound_list").
    virtual std::string ToString() const;

    std::int32_t id = 0;
};

}  // namespace Plumo
