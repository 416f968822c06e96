/*
 * Flattens a tree of JSON manifests, read depth first, into one list of add-ons. A manifest either
 * names further manifests, which are followed by recursion, or holds entries that go to the end of
 * the caller's list. Its members are all converted into local lists before the first is passed on,
 * so a malformed manifest adds nothing of its own. False travels up and stops the arrays above,
 * while a repeated or too deep manifest counts as success.
 */
#include "script/LuaToAddon.h"

#include <algorithm>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "assets/AssetBundleManager.h"
#include "engine/JsonReader.h"
#include "foundation/log/FWDebugUtil.h"

std::vector<LuaToAddon::AddonMetaData> LuaToAddon::LoadModules() {
    std::vector<AddonMetaData> modules;
    modules.reserve(100);
    // The result is not looked at: after a failure part way, the entries appended before it are
    // still returned.
    LoadModule(modules, nullptr, kRootManifest);
    return modules;
}

std::optional<std::string> LuaToAddon::getstr(const std::string& filePath) {
    return Plumo::AssetBundleManager::ABLoadText(filePath, ".json");
}

bool LuaToAddon::LoadModule(std::vector<AddonMetaData>& modules, AddonDictionary* dict, const std::string& path) {
    std::vector<std::string> chain;
    return LoadModule(modules, dict, path, chain);
}

namespace {

// "a -> b -> c" of the manifests being read, then the one that was met again or is too deep.
std::string ChainText(const std::vector<std::string>& chain, const std::string& next) {
    // With a chain of a, b and a next of a, the text is "a -> b -> a".
    std::string text;
    for (const std::string& path : chain) text += path + " -> ";
    return text + next;
}

}  // namespace

bool LuaToAddon::LoadModule(std::vector<AddonMetaData>& modules, AddonDictionary* dict, const std::string& path,
                            std::vector<std::string>& chain) {
    // A manifest that is being read already (one naming itself, or a cycle), or one past
    // the depth limit, is skipped: the manifests beside it still load.
    if (std::find(chain.begin(), chain.end(), path) != chain.end()) {
        FWDebugUtil::LogError("addon manifest cycle, {0} skipped : {1}", path, ChainText(chain, path));
        // True, so that the array that named this manifest goes on with its next element.
        return true;
    }
    // The chain holds only the manifests above this one: the 64th is read with 63 in it, the 65th
    // meets 64 and is skipped.
    if (chain.size() >= kMaxManifestDepth) {
        FWDebugUtil::LogError("addon manifest chain deeper than {0}, {1} skipped : {2}",
                              static_cast<std::int32_t>(kMaxManifestDepth), path, ChainText(chain, path));
        return true;
    }
    std::optional<std::string> text = getstr(path);
    if (!text) return false;
    // The ordered type keeps members as the file lists them; the plain json type would sort the
    // add-ons by name.
    nlohmann::ordered_json root;
    try {
        root = engine::JsonReader::Parse<nlohmann::ordered_json>(*text);
    } catch (const std::exception& e) {
        FWDebugUtil::LogError("bad addon json file {0} : {1}", path, std::string(e.what()));
        return false;
    }
    if (root.is_null()) {
        FWDebugUtil::LogError("bad addon json file {0} : {1}", path, std::string("empty manifest"));
        return false;
    }
    // The members' shapes are read as the manifest format gives them; a member of another
    // shape makes the manifest a bad one.
    std::vector<std::string> children;
    std::vector<AddonMetaData> entries;
    try {
        if (root.is_array()) {
            for (const auto& element : root) children.push_back(element.get<std::string>());
        } else if (root.is_object()) {
            for (const auto& [name, value] : root.items()) {
                AddonMetaData entry;
                entry.m_Name = name;
                // An explicit null must be tested for, because get would throw on it; it reads
                // like an absent member.
                if (value.contains("files") && !value.at("files").is_null())
                    entry.m_Files = value.at("files").get<std::vector<std::string>>();
                if (value.contains("visible") && !value.at("visible").is_null())
                    entry.m_IsVisible = value.at("visible").get<bool>();
                entries.push_back(std::move(entry));
            }
        } else {
            // Caught just below, so a root such as a number is logged like a member of the wrong
            // type.
            throw std::runtime_error("the root is neither an array nor an object");
        }
    } catch (const std::exception& e) {
        FWDebugUtil::LogError("bad addon json file {0} : {1}", path, std::string(e.what()));
        return false;
    }
    // The path is in the chain only while its children are read, and both exits take it off. A
    // manifest named twice side by side is therefore read twice; only one met again below itself
    // is a cycle.
    chain.push_back(path);
    for (const std::string& child : children) {
        if (!LoadModule(modules, dict, child, chain)) {
            chain.pop_back();
            return false;
        }
    }
    chain.pop_back();
    for (AddonMetaData& entry : entries) {
        if (dict) {
            if (dict->count(entry.m_Name)) FWDebugUtil::LogWarning("Duplicated addon name {0}", entry.m_Name);
            (*dict)[entry.m_Name] = entry;
        }
        // The move empties the entry, so the dictionary's copy has to be made before it.
        modules.push_back(std::move(entry));
    }
    return true;
}
