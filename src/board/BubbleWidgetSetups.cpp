// The layer set-ups of BubbleWidget: the looks drawn with the widget's own three layers.
#include <cmath>

#include "board/BubbleColor.h"
#include "board/BubbleSprite.h"
#include "board/BubbleType.h"
#include "board/BubbleWidget.h"
#include "board/BubblesFooter.h"
#include "board/Coordinate.h"
#include "board/NameTable.h"
#include "board/SpriteFit.h"

namespace {

using SpriteFit::Round;

constexpr float kGhostDisableAlpha = 120.0f / 255.0f;

void Show(engine::UiSprite& sprite, std::string_view name) {
    sprite.SetSpriteName(std::string(name));
    sprite.sceneObject().SetActive(true);
}

}  // namespace

// Null means that nothing was drawn, because the layer is missing or the name is empty, and the
// set-ups stop on it. With native set, the sprite takes its own size first, so fits that divide by
// its width start from there and not from the size of an earlier look.
engine::UiSprite* BubbleWidget::ShowMain(std::string_view name, bool native) {
    engine::UiSprite* s = mBubbleSprite.Get();
    if (!s || name.empty()) return nullptr;
    Show(*s, name);
    if (native) s->MakePixelPerfect();
    return s;
}

// The order of the tests matters: values from 100 up are reported and refused, Random is picked
// out before the two-colour range can claim it, and only what is left below 10 indexes the name
// table.
void BubbleWidget::SetNormal() {
    const std::int32_t c = mBubbleInfo->c;
    const std::int32_t size = static_cast<std::int32_t>(BubblesFooter::PixelSizeF);
    std::string_view name;
    if (c >= 100) {
        NameTableLog::ReportOutOfRange(c);
        return;
    }
    if (c == BubbleColorValue::Random) {
        name = BubbleSprite::mBubbleName[7];
    } else if (c >= 10) {
        const BubbleSprite::TwoColorNames names = BubbleSprite::GetTwoColorNames(c);
        // Returning here leaves the layers as they were, with no half-drawn pair.
        if (names.bubble.empty()) return;
        name = names.bubble;
        if (engine::UiSprite* s2 = mBubbleSprite2.Get()) Show(*s2, names.overlay);
        SetUnifiedBubbleSize(size);
        // Forgets the colour picked for an earlier match; CoAnimationMatch copies matchedColor
        // into the bubble on a colour bottle match.
        matchedColor = -1;
    } else {
        name = BubbleSprite::mBubbleName[c];
        if (name.empty()) return;
    }
    if (engine::UiSprite* s = mBubbleSprite.Get()) Show(*s, name);
    SetColorBubbleSize(size);
}

void BubbleWidget::SetGhost() {
    engine::UiSprite* s = ShowMain(BubbleSprite::GetUri(mBubbleInfo->t));
    if (!s) return;
    // The alpha is written for both states, because a reused layer may still be dim.
    s->SetColor({1, 1, 1, mBubbleInfo->t == BubbleType::GhostDisable ? kGhostDisableAlpha : 1.0f});
    SpriteFit::FitWidth(*s, BubblesFooter::PixelSizeF - 4, Round::Up);
}

void BubbleWidget::SetMorph() {
    const std::int32_t c = mBubbleInfo->c;
    // The inner name is tested before ShowMain runs, so an unknown colour changes neither layer.
    // Random is drawn with colour 0.
    const std::string_view inner = BubbleSprite::GetColorName(c == BubbleColorValue::Random ? 0 : c);
    if (inner.empty() || !ShowMain(BubbleSprite::GetUri(BubbleType::Morph), false)) return;
    if (engine::UiSprite* in = mBubbleInSpr.Get()) Show(*in, inner);
}

void BubbleWidget::SetItemRainbow() {
    engine::UiSprite* s = ShowMain(BubbleSprite::GetUri(BubbleType::Rainbow));
    if (!s) return;
    SpriteFit::FitWidth(*s, BubblesFooter::PixelSizeF, Round::Up);
    // Other looks, such as the wheel or the large balloon, shift this layer, so the offset has to
    // be undone.
    s->transform().SetLocalPosition({0, 0, 0});
}

void BubbleWidget::SetWood() {
    // For wood, c is a shape and not a colour: it indexes the name table and chooses the fit
    // below.
    const std::int32_t shape = mBubbleInfo->c;
    engine::UiSprite* s = ShowMain(BubbleSprite::mWoodName[shape]);
    if (!s) return;
    engine::Transform& t = s->transform();
    t.SetLocalPosition({0, 0, 0});
    t.SetLocalScale({1, 1, 1});
    const float F = BubblesFooter::PixelF;
    switch (shape) {
        case 0:
        case 1:
            SpriteFit::FitWidth(*s, BubblesFooter::PixelSizeF, Round::Up);
            break;
        case 2:
            SpriteFit::FitWidth(*s, 2 * F, Round::Down);
            // Two cells wide and half a cell to the right: with PixelF at 75 the shift is
            // floor(37.5) = 37.
            t.SetLocalPosition({std::floor(F / 2), 0, 0});
            break;
        case 3:
            SpriteFit::FitWidth(*s, 2 * F, Round::Down);
            // Shifted up instead, by half a cell times 0.866: with PixelF at 75 that is
            // floor(32.475) = 32.
            t.SetLocalPosition({0, std::floor(F / 2 * 0.866f), 0});
            break;
        default:
            SpriteFit::FitWidth(*s, 3 * Coordinate::SizeY(), Round::Down);
            break;
    }
}

void BubbleWidget::SetRotaryWheel() {
    engine::UiSprite* s = ShowMain(BubbleSprite::GetUri(BubbleType::RotaryWheel));
    if (!s) return;
    s->SetDepth(MainDepth() + 8);
    // Guards the division below; the wheel keeps its native size then.
    if (s->width() <= 0) return;
    // The scale that makes the wheel two PixelSizeF wide. With PixelSizeF at 80 and a sprite 200
    // wide, a is 0.8 and the upward shift is 1.6 rounded up, 2.
    const double a = 2.0 * BubblesFooter::PixelSizeF / s->width();
    s->transform().SetLocalPosition({0, static_cast<float>(SpriteFit::Whole(2 * a, Round::Up)), 0});
    SpriteFit::Scale(*s, a, Round::Down);
}

void BubbleWidget::SetLargeBalloon() {
    engine::UiSprite* s = ShowMain(BubbleSprite::GetColorName(mBubbleInfo->c));
    if (!s || s->width() <= 0) return;
    // Scaled to three row heights across; the shift down grows with the same factor.
    const double a = 3.0 * Coordinate::SizeY() / s->width();
    s->transform().SetLocalPosition({0, static_cast<float>(SpriteFit::Whole(-4 * a, Round::Up)), 0});
    SpriteFit::Scale(*s, a, Round::Down);
}

void BubbleWidget::SetLeaves() {
    if (engine::UiSprite* s = ShowMain(BubbleSprite::GetUri(BubbleType::Leaves)))
        SpriteFit::FitWidth(*s, BubblesFooter::PixelSizeF + 8, Round::Up);
}

void BubbleWidget::SetArrangePosition() {
    engine::UiSprite* s = mBubbleSprite.Get();
    if (!s) return;
    const bool evenRow = mBubbleInfo->y % 2 == 0;
    const bool evenColumn = mBubbleInfo->x % 2 == 0;
    // Even rows lie at +3, odd rows at +2 or 0 by column, so neighbours within an odd row do not
    // share a depth. Cell (4, 3) gets +2, (5, 3) gets 0 and (4, 2) gets +3.
    s->SetDepth(MainDepth() + (evenRow ? 3 : evenColumn ? 2 : 0));
}

void BubbleWidget::SetRope() {
    engine::UiSprite* s = ShowMain(BubbleSprite::GetUri(BubbleType::Rope));
    if (!s) return;
    s->SetDepth(MainDepth() + 8);
    SpriteFit::FitWidth(*s, 1.866 * BubblesFooter::PixelF, Round::Down);
}

void BubbleWidget::SetColorBottle() {
    engine::UiSprite* s = ShowMain(BubbleSprite::GetUri(BubbleType::ColorBottle));
    if (!s) return;
    s->SetDepth(SecondDepth());
    SpriteFit::FitWidth(*s, BubblesFooter::PixelSizeF + 4, Round::Up);
}
