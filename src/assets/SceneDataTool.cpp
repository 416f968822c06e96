/*
 * Loads a scene's "GUI" and "GameNode" file lists from a JSON asset into mInfo. LoadCFG parses the
 * text, has ReadFiles check each list, and stores the results only at the end. Every failure
 * returns false with mInfo as it was; an absent or empty text does so without a log entry.
 */
#include "assets/SceneDataTool.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "assets/AssetBundleManager.h"
#include "engine/JsonReader.h"
#include "foundation/log/FWDebugUtil.h"

namespace {

// The "files" texts of a list member; none when the member has another shape.
std::optional<std::vector<std::string>> ReadFiles(const nlohmann::json& member) {
    if (!member.is_object()) return std::nullopt;
    const auto files = member.find("files");
    if (files == member.end() || !files->is_array()) return std::nullopt;
    std::vector<std::string> names;
    names.reserve(files->size());
    for (const nlohmann::json& file : *files) {
        // One entry that is not a string rejects the whole list rather than being skipped.
        if (!file.is_string()) return std::nullopt;
        names.push_back(file.get<std::string>());
    }
    return names;
}

}  // namespace

bool SceneDataTool::LoadCFG(std::string_view file) {
    const std::optional<std::string> text = Plumo::AssetBundleManager::ABLoadText(file, ".json");
    if (!text || text->empty()) return false;
    nlohmann::json document;
    try {
        document = engine::JsonReader::Parse(*text);
    } catch (const nlohmann::json::exception& e) {
        FWDebugUtil::LogError("Bad scene json file {0} : {1}", file, e.what());
        return false;
    }
    if (!document.is_object()) {
        FWDebugUtil::LogError("Bad scene json file {0} : {1}", file, "the document is not an object");
        return false;
    }
    // Both lists are checked before either is stored, so a bad file changes nothing.
    std::optional<std::vector<std::string>> lists[2];
    const char* const keys[2] = {"GUI", "GameNode"};
    for (int i = 0; i < 2; ++i) {
        const auto member = document.find(keys[i]);
        // A missing key is no error: {"GUI": {"files": ["a", "b"]}} sets GUI to two names, leaves
        // GameNode as it was and returns true.
        if (member == document.end()) continue;
        lists[i] = ReadFiles(*member);
        if (!lists[i]) {
            FWDebugUtil::LogError("Bad scene json file {0} : {1}", file,
                                  std::string(keys[i]) + " is not an object with a \"files\" array of texts");
            return false;
        }
    }
    if (lists[0]) mInfo.GUI = std::move(*lists[0]);
    if (lists[1]) mInfo.GameNode = std::move(*lists[1]);
    return true;
}

// Also empties lists that LoadCFG would keep when the next document lacks their key.
void SceneDataTool::Reset() {
    mInfo = {};
    mScenePath.clear();
    mNameId.clear();
}
