/*
 * Loads a text asset, parses it and registers the result in the script's table, answering with one
 * boolean.
 */
#include "scriptapi/LuaToXCode.h"

#include <memory>
#include <optional>
#include <string>

#include "assets/AssetBundleManager.h"
#include "script/LuaRgsHelper.h"
#include "script/LuaRgsTableX.h"
#include "scriptapi/LuaRgsXCode.h"

int LuaToXCode::LoadXCode(lua_State* /*L*/) {
    const std::shared_ptr<LuaRgsTableX> table = LuaRgsHelper::Get<std::shared_ptr<LuaRgsTableX>>(1);
    const std::string file = LuaRgsHelper::Get<std::string>(2);
    if (!table || file.empty()) return LuaRgsHelper::Put(false);
    const std::optional<std::string> text = Plumo::AssetBundleManager::ABLoadText(file, ".txt");
    // Tests for presence, not length: an empty text is still parsed and registered, and gives
    // true.
    if (!text) return LuaRgsHelper::Put(false);
    DovaZur::LuaRgsXCode reader;
    reader.Parse(*text);
    reader.Register(*table);
    return LuaRgsHelper::Put(true);
}
