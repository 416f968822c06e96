#include "engine/Asset.h"

namespace engine {

Asset::~Asset() = default;

}  // namespace engine
