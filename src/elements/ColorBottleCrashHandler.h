// The burst of a colour bottle hit by a plain bubble (template
// "addons/pembies/ColorBottleCrash"): two dust objects ("addons/pembies/DustColorBottle",
// at the scene root) painted in the bubble's colour start at the handler's world position
// and fly apart to world x -1 and x 1 at 2 units per second; after 2 s both go back to
// their pool, and one frame later the handler goes back to its own.
//
// Painting sets the start colour of the particle systems of the dust's children
// "Bubble/Burst" and "Bubble/Glow"; a missing child keeps its template's colour. A colour
// outside 0 to 6 paints nothing (the template's colours stay) and logs a warning.
#pragma once

#include <array>
#include <cstdint>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"

class ColorBottleCrashHandler : public engine::Component {
public:
    static constexpr const char* kTypeName = "ColorBottleCrashHandler";
    static constexpr const char* kTemplate = "addons/pembies/ColorBottleCrash";
    static constexpr const char* kDustTemplate = "addons/pembies/DustColorBottle";
    static constexpr const char* kRoutineName = "CoStartAnimation";
    static constexpr float kDustSpeed = 2.0f;

    ColorBottleCrashHandler();

    // An instance under `parent2` (none: the scene root); none when the pool yields none.
    static ColorBottleCrashHandler* Create(engine::SceneObject* parent2);
    // A dust object under `parent2`; none when the pool yields none. The colour is not used.
    static engine::SceneObject* CreateExplosion(std::int32_t color, engine::SceneObject* parent2);

    // The burst in bubble colour `color` (0 to 6).
    void Play(std::int32_t color);
    // Paints the dust object's burst and glow particles in colour `color`.
    void PaintColor(engine::SceneObject* colorBottle, std::int32_t color) const;

    static void Register();

    engine::Transform* mTrans = nullptr;
    // One colour per bubble colour code 0 to 6.
    std::array<engine::Color, 7> matchColors;

protected:
    void Awake() override { mTrans = &transform(); }

private:
    engine::Routine CoStartAnimation(std::int32_t color);
};
