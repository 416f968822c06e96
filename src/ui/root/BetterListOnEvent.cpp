#include "ui/root/BetterListOnEvent.h"

#include "ui/root/LuaCSFrame.h"

// Stand-in bodies; the event bus fills them.

void BetterListOnEvent::AddCheck(LuaCSFrame* frame) { list.emplace_back(frame); }

void BetterListOnEvent::RemoveCheck(LuaCSFrame*) {}

bool BetterListOnEvent::Contains(const LuaCSFrame*) const { return false; }
