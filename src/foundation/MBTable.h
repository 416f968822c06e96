// What the master-data loader fills a table through. A full load calls Reset(rows) and then
// Add for each row in file order (ascending id); an update load calls AddCount(rows) and,
// for each row, Item(id): an existing row gets the new row's fields copied into it, a new
// id is added with Add.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/MBLine.h"

namespace Plumo {

class MBTable {
public:
    virtual ~MBTable() = default;

    // Stores the row after the rows held; the table takes it. Never grows the table: room
    // is made first with Reset or AddCount.
    virtual void Add(std::unique_ptr<MBLine> row) = 0;
    // Room for `count` rows; the rows held so far are dropped.
    virtual void Reset(std::int32_t count) = 0;
    // Room for `count` more rows, the rows held kept in place.
    virtual void AddCount(std::int32_t count) = 0;
    virtual std::int32_t Count() const = 0;
    // The row with that id, or none.
    virtual MBLine* Item(std::int32_t id) const = 0;
    // Puts the rows held in ascending id order (stable; rows keep their addresses); false
    // when they were in order already (nothing moves then).
    virtual bool SortById() = 0;
};

}  // namespace Plumo
