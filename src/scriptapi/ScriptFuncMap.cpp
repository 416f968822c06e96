/*
 * Keeps one script function per name and calls Dispose on a function when it is replaced or
 * cleared.
 */
#include "scriptapi/ScriptFuncMap.h"

#include <utility>

void ScriptFuncMap::Set(const std::string& name, std::shared_ptr<vorn::LuaFunction> fn) {
    auto it = mFuncs.find(name);
    if (it == mFuncs.end()) {
        mFuncs.emplace(name, std::move(fn));
        return;
    }
    std::shared_ptr<vorn::LuaFunction> old = std::move(it->second);
    it->second = std::move(fn);
    // The same handle stored again stays alive.
    if (old && old != it->second) old->Dispose();
}

void ScriptFuncMap::Clear() {
    // The entries move to a local map first, so mFuncs is already empty while the functions are
    // being disposed.
    std::unordered_map<std::string, std::shared_ptr<vorn::LuaFunction>> taken;
    taken.swap(mFuncs);
    for (auto& [name, fn] : taken)
        if (fn) fn->Dispose();
}

std::shared_ptr<vorn::LuaFunction> ScriptFuncMap::Find(const std::string& name) const {
    auto it = mFuncs.find(name);
    return it == mFuncs.end() ? nullptr : it->second;
}
