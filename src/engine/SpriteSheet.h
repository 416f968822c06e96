// The base of sprite-sheet components: a component on a sheet asset's object that hands
// out its sprites by name. The asset layer's sprite atlas cache takes the first sheet on a
// loaded sheet object.
#pragma once

#include <string_view>

#include "engine/Component.h"
#include "engine/Sprite.h"

namespace engine {

class SpriteSheet : public Component {
public:
    // The sprite of that name; none when the sheet has none. May throw for a broken sheet.
    virtual const Sprite* GetSprite(std::string_view name) = 0;
};

}  // namespace engine
