// The subscribers of one UI event: frames in subscription order, each at most once.
//
// Main thread only.
#pragma once

#include <vector>

#include "engine/Object.h"

class LuaCSFrame;

class BetterListOnEvent {
public:
    std::vector<engine::Ref<LuaCSFrame>> list;

    // Appends the frame unless the list holds it already.
    void AddCheck(LuaCSFrame* frame);
    // Removes the frame when present; the others keep their order.
    void RemoveCheck(LuaCSFrame* frame);
    bool Contains(const LuaCSFrame* frame) const;
};
