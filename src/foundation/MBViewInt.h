// The table of all rows of one master-data row class T, keyed by `id`. The loader fills it
// through MBTable; the game reads it with Find (bisection), by position and by count.
//
// Rows 0 to mCount - 1 must stand in ascending id order for Find: the view keeps rows in the
// order they were added, and SortById (which the loader calls after a table whose rows came
// out of order) puts them in id order. The view owns its
// rows; a row stays at the same address until Reset drops it, so an update load that
// copies new fields into existing rows leaves every row pointer valid.
//
// Main thread only; no locks.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "foundation/log/FWDebugUtil.h"
#include "engine/Object.h"
#include "foundation/GCOptimize.h"
#include "foundation/MBTable.h"

namespace Plumo {

template <class T>
class MBViewInt : public MBTable {
public:
    // The error logged for a row that is not stored: row text, id, what went wrong.
    static constexpr const char* kAddError = "表格[{0}] id:{1}\n error:{2}";

    // The number of rows held.
    std::int32_t mCount = 0;
    // The row slots; their number is the room, at least mCount. No slots: no array yet.
    std::vector<std::unique_ptr<T>> mData;

    MBViewInt() = default;

    // Room for exactly `count` rows, none held; earlier rows are dropped.
    void Reset(std::int32_t count) override {
        if (count < 0) {
            FWDebugUtil::LogError("MBViewInt.Reset: negative row count {0}, table emptied", count);
            count = 0;
        }
        mData.clear();
        mData.resize(static_cast<std::size_t>(count));
        mCount = 0;
    }

    // Room for `count` more rows: nothing for 0 or less; the array grows to exactly
    // mCount + count slots when shorter, the rows held kept in place.
    void AddCount(std::int32_t count) override {
        if (count <= 0) return;
        if (mData.empty()) {
            mData.resize(static_cast<std::size_t>(count));
            mCount = 0;
            return;
        }
        const std::size_t needed = static_cast<std::size_t>(mCount) + static_cast<std::size_t>(count);
        if (mData.size() < needed) mData.resize(needed);
    }

    // Stores the row at position mCount. A row of another class, or one for which there is
    // no free slot, is logged and dropped; the view stays as it was.
    void Add(std::unique_ptr<MBLine> row) override {
        if (!row) {
            FWDebugUtil::LogError(kAddError, RowClassName(), "", "no row given");
            return;
        }
        if (!dynamic_cast<T*>(row.get())) {
            FWDebugUtil::LogError(kAddError, row->ToString(), GCOptimize::X_IntToString(row->id),
                                  "the row is not a " + RowClassName());
            return;
        }
        if (mCount < 0 || static_cast<std::size_t>(mCount) >= mData.size()) {
            FWDebugUtil::LogError(kAddError, row->ToString(), GCOptimize::X_IntToString(row->id),
                                  "no free slot: " + GCOptimize::X_IntToString(mCount) + " rows in room for " +
                                      std::to_string(mData.size()));
            return;
        }
        mData[static_cast<std::size_t>(mCount)].reset(static_cast<T*>(row.release()));
        ++mCount;
    }

    // The row with that id by bisection over rows 0 to mCount - 1, or none. With several
    // rows of one id, whichever the search meets first.
    T* Find(std::int32_t id) const {
        std::size_t lo = 0;
        std::size_t n = HeldRows();
        while (n > 0) {
            const std::size_t half = n / 2;
            T* row = mData[lo + half].get();
            if (row->id == id) return row;
            if (row->id < id) {
                lo += half + 1;
                n -= half + 1;
            } else {
                n = half;
            }
        }
        return nullptr;
    }

    MBLine* Item(std::int32_t id) const override { return Find(id); }

    bool SortById() override {
        const auto first = mData.begin();
        const auto last = first + static_cast<std::ptrdiff_t>(HeldRows());
        const auto byId = [](const std::unique_ptr<T>& a, const std::unique_ptr<T>& b) { return a->id < b->id; };
        if (std::is_sorted(first, last, byId)) return false;
        std::stable_sort(first, last, byId);
        return true;
    }

    std::int32_t Count() const override { return mCount; }

private:
    static std::string RowClassName() { return engine::DemangledName(typeid(T)); }

    // mCount, never past the slots (both fields are open to the loader).
    std::size_t HeldRows() const {
        if (mCount <= 0) return 0;
        const auto count = static_cast<std::size_t>(mCount);
        return count < mData.size() ? count : mData.size();
    }
};

}  // namespace Plumo
