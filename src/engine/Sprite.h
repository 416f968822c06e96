// A sprite: a named rectangle of a texture, in pixels from the texture's bottom-left
// corner. A record only (there is no renderer).
#pragma once

#include <string>

#include "engine/Object.h"
#include "engine/Texture.h"

namespace engine {

struct Sprite {
    std::string name;
    Ref<Texture> texture;
    float x = 0, y = 0, width = 0, height = 0;
};

}  // namespace engine
