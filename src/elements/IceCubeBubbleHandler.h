// The look of an ice piece (template "addons/pembies/IceCubeBubble"): the lazily loaded
// texture of child "BBL" shows the ice picture of the piece's shape, drawn over one cell
// (shape 0), a triangle of three (1), a diamond of four (2) or a large block (3).
//
// SetSprite(bubbleInfo) takes the shape from the record's colour field: the texture shows
// BubbleSprite::mIceCubeName[shape] with its aspect free at its native size (w x h), at
// local zero with scale one, and is then sized to (floor(w x k), floor(h x k)) with, by
// shape (F the bubble size BubblesFooter::PixelF, R the row pitch Coordinate::SizeY):
//   0: k = F / w;
//   1: k = (2F - 10) / w, moved down to (0, ceil(-R / 2));
//   2: k = 3R / h, moved right to (floor(F / 2), 0);
//   3: k = 3R / w.
// A shape outside 0 to 3 has no picture: the lookup logs "bubble color is not match - c"
// and the texture is left as it was.
#pragma once

#include <cstdint>

#include "board/Bubble.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "ui/widgets/WimbLazyTexture.h"

class IceCubeBubbleHandler : public engine::Component {
public:
    static constexpr const char* kTypeName = "IceCubeBubbleHandler";
    static constexpr const char* kTemplate = "addons/pembies/IceCubeBubble";

    // An instance under `parent2` (none: the scene root); none when the pool yields none.
    static IceCubeBubbleHandler* Create(engine::SceneObject* parent2);

    // The ice picture of the record's shape, sized and placed (above).
    void SetSprite(const BubbleData::Bubble& bubbleInfo);

    // Where a picture of native size w x h goes for a shape: its size and local position.
    // False for a shape outside 0 to 3 or a picture without a size (no resize).
    struct Placement {
        std::int32_t width = 0;
        std::int32_t height = 0;
        engine::Vector3 position{0, 0, 0};
    };
    static bool Place(std::int32_t shape, std::int32_t w, std::int32_t h, float pixelF, float sizeY, Placement& out);

    static void Register();

    engine::Ref<WimbLazyTexture> mIceCube;  // child "BBL"
    engine::Transform* mTrans = nullptr;

protected:
    void Awake() override;
};
