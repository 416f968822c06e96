/*
 * Edits and searches one event's subscriber list, moving sVersion only when a call really changed
 * something, so a repeated subscribe or a needless removal does not look like a change to a
 * running delivery.
 */
#include "ui/root/BetterListOnEvent.h"

#include <algorithm>

#include "ui/root/LuaCSFrame.h"

bool BetterListOnEvent::AddCheck(LuaCSFrame* frame) {
    if (!frame || Contains(frame)) return false;
    list.emplace_back(frame);
    ++sVersion;
    return true;
}

bool BetterListOnEvent::RemoveCheck(LuaCSFrame* frame) {
    // A dead entry's Get is null too, so a null argument would otherwise match and erase one.
    if (!frame) return false;
    auto it = std::find_if(list.begin(), list.end(),
                           [frame](const engine::Ref<LuaCSFrame>& entry) { return entry.Get() == frame; });
    if (it == list.end()) return false;
    list.erase(it);
    ++sVersion;
    return true;
}

bool BetterListOnEvent::RemoveDead() {
    if (std::erase_if(list, [](const engine::Ref<LuaCSFrame>& entry) { return entry.Get() == nullptr; }) == 0)
        return false;
    ++sVersion;
    return true;
}

bool BetterListOnEvent::Contains(const LuaCSFrame* frame) const {
    if (!frame) return false;
    return std::any_of(list.begin(), list.end(),
                       [frame](const engine::Ref<LuaCSFrame>& entry) { return entry.Get() == frame; });
}
