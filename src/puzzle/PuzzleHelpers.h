// Small helpers the controller's files share: colour codes, bubble lists, pool returns and
// the world place of a marker.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "assets/TemplatePoolExtensions.h"
#include "board/BubbleWidget.h"
#include "puzzle/GamePump.h"

namespace puzzle {

// A two-colour code: 10 to 98.
inline bool IsTwoColorCode(std::int32_t c) { return c >= 10 && c <= 98; }

// Whether colour code c carries colour k: a one-colour code equals it, a two-colour code
// holds it as either colour.
inline bool CarriesColor(std::int32_t c, std::int32_t k) {
    if (c < 10) return c == k;
    if (c > 98) return false;
    return k == std::max(c / 10 - 1, 0) || k == c % 10;
}

inline bool Contains(const std::vector<BubbleWidget*>& list, const BubbleWidget* bubble) {
    return std::find(list.begin(), list.end(), bubble) != list.end();
}

// Gives a bubble back to its pool; nothing for none.
inline void Recycle(BubbleWidget* bubble) {
    if (bubble) TemplatePoolExtensions::GreenRecycle(&bubble->sceneObject());
}

// Gives the bubble of a handle back to its pool and clears the handle.
inline void Recycle(WidgetRef& ref) {
    Recycle(ref.Get());
    ref = nullptr;
}

// The world position of a marker; the origin for none.
inline engine::Vector3 WorldOf(const engine::Ref<engine::SceneObject>& object) {
    return object ? object->transform().position() : engine::Vector3{};
}

}  // namespace puzzle
