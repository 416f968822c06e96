/*
 * Turns a package text into level records, giving an empty list when no level array is found.
 */
#include "puzzle/BubbleData.h"

#include "foundation/JsonHelper.h"

namespace BubbleData {

std::vector<LEVEL> Json::Deserialize(std::string_view text) {
    std::optional<std::vector<LEVEL>> levels = JsonHelper::GetJsonArray<LEVEL>(text);
    return levels ? std::move(*levels) : std::vector<LEVEL>{};
}

}  // namespace BubbleData
