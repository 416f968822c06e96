/*
 * Lets nlohmann::json convert a Bubble by forwarding both directions to JsonMapper.
 */
#include "board/Bubble.h"

namespace BubbleData {

void to_json(nlohmann::ordered_json& j, const Bubble& bubble) { j = JsonMapper::ToJson(bubble); }

void from_json(const nlohmann::ordered_json& j, Bubble& bubble) { JsonMapper::FromJson(j, bubble); }

}  // namespace BubbleData
