/*
 * Shows an ice piece's picture and fits it to the board's cell size. SetSprite loads the texture
 * and measures it at natural size, Place turns those measures into a size and an offset, and
 * SetSprite applies them. Place touches no widget, so its arithmetic can be used without a scene.
 */
#include "elements/IceCubeBubbleHandler.h"

#include <cmath>
#include <string>

#include "board/BubbleSprite.h"
#include "board/BubblesFooter.h"
#include "board/Coordinate.h"
#include "elements/PembiesHandler.h"
#include "engine/FieldTable.h"

IceCubeBubbleHandler* IceCubeBubbleHandler::Create(engine::SceneObject* parent2) {
    return PembiesHandler::Create<IceCubeBubbleHandler>(parent2, kTemplate);
}

void IceCubeBubbleHandler::Awake() {
    mTrans = &transform();
    mIceCube = PembiesHandler::Child<WimbLazyTexture>(*this, "BBL");
}

// Writes out only when it returns true. For shape 1 with a 260 x 200 picture, pixelF 70 and sizeY
// 61, k = (140 - 10) / 260 = 0.5, which gives 130 x 100 at y = ceil(-30.5) = -30.
bool IceCubeBubbleHandler::Place(std::int32_t shape, std::int32_t w, std::int32_t h, float pixelF, float sizeY,
                                 Placement& out) {
    if (w <= 0 || h <= 0) return false;
    float k = 0;
    engine::Vector3 position{0, 0, 0};
    switch (shape) {
        case 0:
            k = pixelF / static_cast<float>(w);
            break;
        case 1:
            k = (2 * pixelF - 10) / static_cast<float>(w);
            position.y = std::ceil(-sizeY / 2);
            break;
        case 2:
            // Fitted by height, unlike the other shapes, so the width follows from k.
            k = 3 * sizeY / static_cast<float>(h);
            position.x = std::floor(pixelF / 2);
            break;
        case 3:
            k = 3 * sizeY / static_cast<float>(w);
            break;
        default:
            return false;
    }
    out.width = static_cast<std::int32_t>(std::floor(static_cast<float>(w) * k));
    out.height = static_cast<std::int32_t>(std::floor(static_cast<float>(h) * k));
    out.position = position;
    return true;
}

void IceCubeBubbleHandler::SetSprite(const BubbleData::Bubble& bubbleInfo) {
    WimbLazyTexture* ice = PembiesHandler::Required(mIceCube, *this, "BBL");
    if (!ice) return;
    // The shape indexes the name table directly, ahead of the check in Place, so callers have to
    // pass one the table holds. An empty name keeps the picture as it was.
    const std::string_view name = BubbleSprite::mIceCubeName[bubbleInfo.c];
    if (name.empty()) return;
    ice->SetFileUri(std::string(name));
    ice->SetAspect(engine::UiAspect::Free);
    ice->MakePixelPerfect();
    const std::int32_t w = ice->width();
    const std::int32_t h = ice->height();
    engine::Transform& t = ice->transform();
    // Reset before Place, so when that fails the picture stays at natural size with no offset left
    // from an earlier shape.
    t.SetLocalPosition({0, 0, 0});
    t.SetLocalScale({1, 1, 1});
    Placement place;
    if (!Place(bubbleInfo.c, w, h, BubblesFooter::PixelF, Coordinate::SizeY(), place)) return;
    ice->SetDimensions(place.width, place.height);
    t.SetLocalPosition(place.position);
}

void IceCubeBubbleHandler::Register() { engine::FieldTable::RegisterComponent<IceCubeBubbleHandler>(kTypeName); }
