// What the puzzle screen's booster slot shows (bomb 7, rocket 12 or rainbow 8): locked,
// unlimited, a count, or a plus when none is left. The slot component of the board
// elements implements it; the controller finds it on its three slot objects and only sets
// it. Main thread only.
#pragma once

#include <cstdint>

class IItemStateView {
public:
    virtual ~IItemStateView() = default;

    // `isActive` (the booster is not the one armed now) changes nothing; the look follows
    // from the other four.
    virtual void SetData(bool isActive, bool isUnlock, bool isUnlimit, std::int32_t type, std::int32_t count) = 0;
};
