/*
 * Switches between the three pictures of a guide mark and fits them to the current bubble size.
 * The Show methods only turn child objects on and off, while MakeSprite sizes the ring and the
 * wood and ice setters texture and size the area picture. The two groups do not call each other,
 * so the caller has to pair the right picture with the right sizing. All sizing ends in the Size
 * template, which starts from the natural size each time.
 */
#include "elements/GuideAreaHandler.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "board/BubbleType.h"
#include "board/BubblesFooter.h"
#include "board/Coordinate.h"
#include "elements/PembiesHandler.h"
#include "engine/FieldTable.h"
#include "foundation/GCOptimize.h"
#include "ui/tools/M5UIPrefs.h"

namespace {

enum class Whole { Up, Down };

// How one picture is sized: the target length, whether it is the width or the height that
// gives it, the rounding and the offset.
struct Fit {
    float length;
    bool byHeight;
    Whole whole;
    engine::Vector3 offset;
};

float Round(float v, Whole whole) { return whole == Whole::Up ? std::ceil(v) : std::floor(v); }

void Active(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (engine::SceneObject* o = object.Get()) o->SetActive(active);
}

// The common sizing of the widget: natural size, depth, the child reset, then the fit.
// `offset` is worked out from k, which the natural size gives.
template <class OffsetOf>
void Size(engine::UiWidget& widget, float length, bool byHeight, Whole whole, OffsetOf offsetOf) {
    // Has to come before width and height are read: they then give the natural size, and repeated
    // calls do not scale an already scaled picture.
    widget.MakePixelPerfect();
    widget.SetDepth(GuideAreaHandler::kDepth);
    engine::Transform& child = widget.transform();
    child.SetLocalPosition({0, 0, 0});
    child.SetLocalScale({1, 1, 1});
    const float w0 = static_cast<float>(widget.width());
    const float h0 = static_cast<float>(widget.height());
    const float base = byHeight ? h0 : w0;
    // Avoids dividing by zero. The widget then stays at its natural size, at local zero and scale
    // 1.
    if (base <= 0) return;
    const float k = length / base;
    // One factor for both sides keeps the proportions, up to the rounding. A 64 x 51 picture with
    // length 96 by width has k = 1.5 and gives 96 x 76.5, so 96 x 77 with Up and 96 x 76 with
    // Down.
    widget.SetDimensions(static_cast<int>(Round(w0 * k, whole)), static_cast<int>(Round(h0 * k, whole)));
    child.SetLocalPosition(offsetOf(k));
}

// For pictures whose offset does not depend on k.
void Size(engine::UiWidget& widget, const Fit& fit) {
    Size(widget, fit.length, fit.byHeight, fit.whole, [&fit](float) { return fit.offset; });
}

// The area picture of piece shape `c`: its texture from `uris`, sized by `fits`; nothing
// without the widget or for a shape outside the tables.
template <std::size_t N>
void SizeArea(WimbLazyTexture* area, const std::array<const char*, N>& uris, const std::array<Fit, N>& fits,
              std::int32_t c) {
    // Both tables have length N, so one check covers the texture and the fit. A shape outside it,
    // such as 5 for wood, keeps the earlier texture and size.
    if (!area || c < 0 || c >= static_cast<std::int32_t>(N)) return;
    // The texture is set before Size, which takes the natural size from the widget.
    area->SetFileUri(uris[static_cast<std::size_t>(c)]);
    Size(*area, fits[static_cast<std::size_t>(c)]);
}

}  // namespace

GuideAreaHandler* GuideAreaHandler::Create(engine::SceneObject* parent2) {
    return PembiesHandler::Create<GuideAreaHandler>(parent2, kTemplate);
}

void GuideAreaHandler::Awake() {
    mGuideArea = M5UIPrefs::GO_FindCall_X(&sceneObject(), "BBL");
    mGuideBBL = M5UIPrefs::GO_FindCall_X(&sceneObject(), "BBL-00");
    mGuideAreaEmpty = M5UIPrefs::GO_FindCall_X(&sceneObject(), "Empty");
    if (engine::SceneObject* area = mGuideArea.Get()) mBalloon = GCOptimize::X_GetComponent<WimbLazyTexture>(area);
    if (engine::SceneObject* ring = mGuideBBL.Get()) mGuideX = GCOptimize::X_GetComponent<engine::UiSprite>(ring);
}

// The ring and the area picture exclude each other, and the empty marker is off in both cases.
void GuideAreaHandler::ShowGuideArea(bool isSpecial) {
    Active(mGuideBBL, !isSpecial);
    Active(mGuideArea, isSpecial);
    Active(mGuideAreaEmpty, false);
}

void GuideAreaHandler::ShowGuideAreaEmpty() {
    Active(mGuideBBL, false);
    Active(mGuideArea, false);
    Active(mGuideAreaEmpty, true);
}

// Leaves the ring as it is, on or off.
void GuideAreaHandler::TurnOff() {
    Active(mGuideArea, false);
    Active(mGuideAreaEmpty, false);
}

void GuideAreaHandler::MakeSprite(const BubbleData::Bubble& bubbleInfo) {
    engine::UiSprite* ring = mGuideX.Get();
    if (!ring) return;
    if (bubbleInfo.t == BubbleType::LargeBalloon) {
        // The offset follows the scale, and ceil on a negative value rounds towards zero: k = 1.5
        // moves the ring by -3, k = 1.3 by ceil(-2.6) = -2.
        Size(*ring, 3 * Coordinate::SizeY() + 32, false, Whole::Down,
             [](float k) { return engine::Vector3{0, std::ceil(-2 * k), 0}; });
        return;
    }
    Size(*ring, Fit{BubblesFooter::PixelSizeF + 16, false, Whole::Up, {}});
}

void GuideAreaHandler::SetWoodSprite(const BubbleData::Bubble& bubbleInfo) {
    const float pixel = BubblesFooter::PixelF;
    const float sizeY = Coordinate::SizeY();
    // Built on each call, as the pixel sizes are read at run time. The row index is the shape c
    // and has to match the order of ArrayWoodAlpha. With PixelF at 70, shape 2 is 160 wide and
    // moved right by 35, and shape 3 is 156 wide and moved up by floor(30.31) = 30.
    const std::array<Fit, 5> fits = {{
        {BubblesFooter::PixelSizeF + 16, false, Whole::Up, {}},
        {BubblesFooter::PixelSizeF + 16, false, Whole::Up, {}},
        {2 * pixel + 20, false, Whole::Down, {std::floor(pixel * 0.5f), 0, 0}},
        {2 * pixel + 16, false, Whole::Down, {0, std::floor(pixel * 0.5f * 0.866f), 0}},
        {3 * sizeY + 36, false, Whole::Down, {}},
    }};
    SizeArea(mBalloon.Get(), ArrayWoodAlpha, fits, bubbleInfo.c);
}

void GuideAreaHandler::SetIceCubeSprite(const BubbleData::Bubble& bubbleInfo) {
    const float pixel = BubblesFooter::PixelF;
    const float sizeY = Coordinate::SizeY();
    // Same row order as ArrayIceCubeAlpha. Shape 2 is the one row fitted by height: with SizeY at
    // 60 its height comes to 188 and the width follows from k.
    const std::array<Fit, 4> fits = {{
        {pixel + 20, false, Whole::Down, {}},
        {2 * sizeY + 24, false, Whole::Down, {0, std::ceil(-0.5f * sizeY), 0}},
        {3 * sizeY + 8, true, Whole::Down, {std::floor(pixel * 0.5f), 0, 0}},
        {3 * sizeY + 48, false, Whole::Down, {}},
    }};
    SizeArea(mBalloon.Get(), ArrayIceCubeAlpha, fits, bubbleInfo.c);
}

void GuideAreaHandler::Register() { engine::FieldTable::RegisterComponent<GuideAreaHandler>(kTypeName); }
