// Sizing a sprite widget to the bubble grid: a fit scales both dimensions by one factor
// taken from the width (FitWidth) or the height (FitHeight) so that this dimension
// becomes the target, and rounds each to a whole unit, up or down as the caller says.
// The rounding forgives float noise of a thousandth of a unit, so a product that is
// whole on paper (48 x 56 / 48) stays whole.
#pragma once

#include <cstdint>

#include "engine/UiWidget.h"

namespace SpriteFit {

enum class Round { Up, Down };

// x rounded up or down to a whole unit.
std::int32_t Whole(double x, Round round);

// Both dimensions times `factor`, each rounded.
void Scale(engine::UiWidget& widget, double factor, Round round);
// The width becomes `target`, the height follows in proportion; nothing for a zero width.
void FitWidth(engine::UiWidget& widget, double target, Round round);
// The height becomes `target`, the width follows in proportion; nothing for a zero height.
void FitHeight(engine::UiWidget& widget, double target, Round round);

}  // namespace SpriteFit
