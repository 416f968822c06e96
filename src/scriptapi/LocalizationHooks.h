// What the Tarvel module needs of the localization of texts and assets, installed by the
// localization once it exists. Until then a text file loads nothing and an asset name
// stays as it is.
//
// Main thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/ScriptLua.h"

struct LocalizationHooks {
    // Pushes a new table filled with the key and text rows of the current zone's text file
    // `name` (else of the English base zone's) on L; true when a file was read. The table
    // stays pushed either way.
    using LoadLuaTextFile = std::function<bool(lua_State* L, const std::string& name)>;
    // The current zone's localized asset name of `name`, or `name` unchanged.
    using MakeLangAssetUri = std::function<std::string(const std::string& name)>;

    static inline LoadLuaTextFile loadLuaTextFile;
    static inline MakeLangAssetUri makeLangAssetUri;

    // Pushes the table and gives true when a file was read; without an installed hook
    // pushes nothing and gives false.
    static bool LoadText(lua_State* L, const std::string& name);
    // The localized name, or `name` unchanged without an installed hook.
    static std::string AssetUri(const std::string& name);

    // Removes both hooks.
    static void Reset();
};
