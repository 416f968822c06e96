// Script functions kept by handler name for a component that calls them back (the script
// event listener, the drag item). The map owns the handles: storing under a name releases
// the function stored there before, and Clear releases them all. A handle whose state is
// gone releases nothing. FireSlot runs such a component's callback slot.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/ScriptHandles.h"

class ScriptFuncMap {
public:
    explicit ScriptFuncMap(std::size_t capacity) { mFuncs.reserve(capacity); }

    // Stores fn (which may be none) under name, releasing the function stored there before.
    void Set(const std::string& name, std::shared_ptr<vorn::LuaFunction> fn);
    // Releases every stored function and empties the map.
    void Clear();

    // The function stored under name; none when there is none.
    std::shared_ptr<vorn::LuaFunction> Find(const std::string& name) const;
    std::size_t size() const { return mFuncs.size(); }

private:
    std::unordered_map<std::string, std::shared_ptr<vorn::LuaFunction>> mFuncs;
};

namespace ScriptApi {

// Runs a callback slot from a copy, so a handler that replaces or clears its own slot while
// it runs finishes that call; an empty slot does nothing.
template <class F, class... A>
void FireSlot(const F& slot, A... args) {
    F handler = slot;
    if (handler) handler(args...);
}

}  // namespace ScriptApi
