// One mark of the guide area (template "addons/pembies/GuideArea", children "BBL": the area
// picture of a wood or ice piece, "BBL-00": the ring over a bubble, "Empty": the marker of
// an empty cell); the puzzle reaches it through IGuideAreaMarker.
//
// Sizing, on the picture's widget (none: nothing happens): the area picture first takes the
// table's texture for the piece shape `c`; the widget goes to its natural size w0 x h0 and
// depth 12, its object to local zero and scale 1; then the size becomes (w0 k, h0 k), each
// side made whole upwards or downwards, and the object moves to the table's offset:
//
//   ring, any but LargeBalloon   k = (PixelSizeF + 16) / w0        up
//   ring, LargeBalloon (14)      k = (3 SizeY + 32) / w0           down   (0, ceil(-2k))
//   wood c 0, 1                  k = (PixelSizeF + 16) / w0        up
//   wood c 2                     k = (2 PixelF + 20) / w0          down   (floor(PixelF / 2), 0)
//   wood c 3                     k = (2 PixelF + 16) / w0          down   (0, floor(PixelF / 2 x 0.866))
//   wood c 4                     k = (3 SizeY + 36) / w0           down
//   ice c 0                      k = (PixelF + 20) / w0            down
//   ice c 1                      k = (2 SizeY + 24) / w0           down   (0, ceil(-SizeY / 2))
//   ice c 2                      k = (3 SizeY + 8) / h0 (height)   down   (floor(PixelF / 2), 0)
//   ice c 3                      k = (3 SizeY + 48) / w0           down
//
// A shape outside its table sizes nothing. Main thread only.
#pragma once

#include <array>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "engine/UiSprite.h"
#include "puzzle/IGuideAreaMarker.h"
#include "ui/widgets/WimbLazyTexture.h"

class GuideAreaHandler : public engine::Component, public IGuideAreaMarker {
public:
    static constexpr const char* kTypeName = "GuideAreaHandler";
    static constexpr const char* kTemplate = "addons/pembies/GuideArea";
    static constexpr int kDepth = 12;
    static constexpr std::array<const char*, 5> ArrayWoodAlpha = {
        "png/WOOD-BLOCK-Alpha", "png/WOOD-BLOCK-Alpha", "png/WOOD-BLOCK-1-Alpha", "png/WOOD-BLOCK-2-Alpha",
        "png/WOOD-BLOCK-Alpha"};
    static constexpr std::array<const char*, 4> ArrayIceCubeAlpha = {
        "png/ICE-BIG-LARGE-Alpha", "png/ICE-BIG-TRIANGLE-Alpha", "png/ICE-BIG-DIAMOND-Alpha",
        "png/ICE-BIG-LARGE-Alpha"};

    // A mark under `parent2` at local position zero; none when the pool yields none.
    static GuideAreaHandler* Create(engine::SceneObject* parent2);

    engine::SceneObject& MarkerObject() override { return sceneObject(); }
    void ShowGuideArea(bool isSpecial) override;
    void ShowGuideAreaEmpty() override;
    void TurnOff() override;
    void MakeSprite(const BubbleData::Bubble& bubbleInfo) override;
    void SetWoodSprite(const BubbleData::Bubble& bubbleInfo) override;
    void SetIceCubeSprite(const BubbleData::Bubble& bubbleInfo) override;
    void DoDataExchange() {}

    engine::Ref<engine::SceneObject> mGuideArea;
    engine::Ref<engine::SceneObject> mGuideBBL;
    engine::Ref<engine::SceneObject> mGuideAreaEmpty;
    engine::Ref<WimbLazyTexture> mBalloon;
    engine::Ref<engine::UiSprite> mGuideX;

    static void Register();

protected:
    void Awake() override;
};
