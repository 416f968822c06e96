/*
 * Turns a target side into one scale factor and applies it to the widget's current size.
 */
#include "board/SpriteFit.h"

#include <cmath>

namespace SpriteFit {

namespace {
constexpr double kNoise = 1e-3;
}  // namespace

std::int32_t Whole(double x, Round round) {
    // Up gives 56 for 56.0004 but 57 for 56.4; Down gives 56 for 55.9996.
    return static_cast<std::int32_t>(round == Round::Up ? std::ceil(x - kNoise) : std::floor(x + kNoise));
}

void Scale(engine::UiWidget& widget, double factor, Round round) {
    widget.SetDimensions(Whole(widget.width() * factor, round), Whole(widget.height() * factor, round));
}

void FitWidth(engine::UiWidget& widget, double target, Round round) {
    // The guard keeps a zero width out of the division.
    if (widget.width() > 0) Scale(widget, target / widget.width(), round);
}

void FitHeight(engine::UiWidget& widget, double target, Round round) {
    if (widget.height() > 0) Scale(widget, target / widget.height(), round);
}

}  // namespace SpriteFit
