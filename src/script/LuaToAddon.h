// The add-on manifests: JSON text assets naming the add-ons and their files.
//
// The root manifest is the asset "lua/src/module" (".json"; a loose replacement file of
// the res directory wins). A manifest's root is either an array, whose elements are the
// asset paths (without extension) of further manifests read in order, or an object, whose
// members are add-ons: the member name is the add-on's name (dots make a path of tables),
// its value {"files": [asset paths without extension, in load order], "visible": bool}.
// An absent "files" is an empty list; an absent "visible" reads false.
//
// The first manifest that is missing or broken stops its array and every array above it;
// what was read so far stays in the list. A manifest named again while it is being read
// (one naming itself, or a cycle) is skipped with a logged error naming the chain, and so
// is one that would be read more than kMaxManifestDepth manifests deep; the manifests
// beside it are read on. Main thread only.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class LuaToAddon {
public:
    // One manifest entry.
    struct AddonMetaData {
        std::string m_Name;
        std::vector<std::string> m_Files;
        bool m_IsVisible = false;  // carried, read by nothing
    };
    using AddonDictionary = std::unordered_map<std::string, AddonMetaData>;

    static constexpr const char* kRootManifest = "lua/src/module";
    // How many manifests deep a chain is read, the root manifest counting as the first.
    static constexpr std::size_t kMaxManifestDepth = 64;

    // The entries of the root manifest, in manifest order; duplicates stay in the list.
    static std::vector<AddonMetaData> LoadModules();
    // Reads one manifest (recursively) into modules; with a dictionary, a name already in
    // it is logged "Duplicated addon name {0}" and replaced. False when the manifest, or
    // one below it, is missing or broken ("bad addon json file {0} : {1}").
    static bool LoadModule(std::vector<AddonMetaData>& modules, AddonDictionary* dict, const std::string& path);
    // The same below the manifests of chain, which are being read (outermost first).
    static bool LoadModule(std::vector<AddonMetaData>& modules, AddonDictionary* dict, const std::string& path,
                           std::vector<std::string>& chain);
    // The manifest's text (ABLoadText with ".json"); none when missing.
    static std::optional<std::string> getstr(const std::string& filePath);
};
