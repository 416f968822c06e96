// Add-on content for a test: manifests and add-on files as asset files of the script
// fixture's content (or res) directory, and the runtime started afterwards.
#pragma once

#include <string>

#include "ScriptFixture.h"
#include "script/LuaToAddonMgr.h"

namespace scripttest {

class AddonFixture : public ScriptFixture {
protected:
    AddonFixture() { mStartInSetUp = false; }

    // A manifest at the asset path (without ".json"); the root one by default.
    void Manifest(const std::string& json, const std::string& path = "lua/src/module", bool builtIn = true) {
        AddFile(path + ".json", json, builtIn);
    }
    // An add-on file at the asset path (without ".bytes").
    std::filesystem::path Source(const std::string& path, const std::string& code, bool builtIn = true) {
        return AddFile(path + ".bytes", code, builtIn);
    }
    static LuaToAddonMgr::AddonRef Addon(std::string_view name) {
        return LuaToAddonMgr::mAddons ? LuaToAddonMgr::mAddons->Find(name) : nullptr;
    }
    // The names of the add-on table, in its order.
    static std::vector<std::string> Names() {
        std::vector<std::string> names;
        if (LuaToAddonMgr::mAddons)
            for (const auto& addon : *LuaToAddonMgr::mAddons) names.push_back(addon->m_Name);
        return names;
    }
};

}  // namespace scripttest
