// The subscribers of one UI event: frames in subscription order, each at most once.
//
// Entries are weak handles: a frame destroyed while subscribed stays in the list as a dead
// entry (never delivered to) until RemoveDead drops it.
//
// Every change to any list (an entry added, removed or dropped, a list destroyed) moves the
// class-wide Version, so that a delivery in progress can tell whether the subscribers it
// started with may have changed.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Object.h"

class LuaCSFrame;

class BetterListOnEvent {
public:
    std::vector<engine::Ref<LuaCSFrame>> list;

    BetterListOnEvent() = default;
    BetterListOnEvent(const BetterListOnEvent&) = default;
    BetterListOnEvent(BetterListOnEvent&&) = default;
    // Replacing a whole list would change it behind Version's back.
    BetterListOnEvent& operator=(const BetterListOnEvent&) = delete;
    BetterListOnEvent& operator=(BetterListOnEvent&&) = delete;
    ~BetterListOnEvent() { ++sVersion; }

    // Moves with every change to any list.
    static std::uint64_t Version() { return sVersion; }

    // Appends the frame unless the list holds it already; nothing for null. True when
    // appended.
    bool AddCheck(LuaCSFrame* frame);
    // Removes the frame when present; the others keep their order. True when removed.
    bool RemoveCheck(LuaCSFrame* frame);
    // Drops the entries whose frame is gone; the others keep their order. True when any
    // was dropped.
    bool RemoveDead();
    bool Contains(const LuaCSFrame* frame) const;

private:
    static inline std::uint64_t sVersion = 0;
};
