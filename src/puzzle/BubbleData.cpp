#include "puzzle/BubbleData.h"

namespace BubbleData {

std::vector<LEVEL> Json::Deserialize(std::string_view) { return {}; }

}  // namespace BubbleData
