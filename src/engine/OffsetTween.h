// Punch and shake: a scene object's local position, scale or rotation moved by an offset
// that starts and ends at zero, so the tween ends exactly where it started. Made by the
// Punch* and Shake* factories of engine::Tweens; not used directly.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "engine/Tween.h"

namespace engine {

enum class OffsetProperty {
    Position,  // local position: start + offset
    Scale,     // local scale: start + offset
    Rotation,  // local rotation: start, then turned by the offset as Euler degrees
};

class OffsetTween final : public Tween {
public:
    // Oscillates around the start: out by `punch`, then back past the start by
    // `elasticity` (0: not past, 1: as far) times the swing, each swing smaller, ending
    // at the start. The swings number round(vibrato * duration), at least one.
    static std::unique_ptr<OffsetTween> CreatePunch(SceneObject& object, OffsetProperty property,
                                                    Vector3 punch, float duration,
                                                    int vibrato, float elasticity);
    // Runs through round(vibrato * duration) steps (at least two) from the start, by
    // random offsets of up to `strength` per axis, back to the start. Each offset's
    // direction is the opposite of the last one's, turned by up to `randomness` degrees
    // (0 to 180); with `fadeOut` each is smaller than the last. The offsets come from a generator of the tween's own, seeded from
    // `seed`: the same seed gives the same shake, and no other random numbers are used.
    static std::unique_ptr<OffsetTween> CreateShake(SceneObject& object, OffsetProperty property,
                                                    Vector3 strength, float duration,
                                                    int vibrato, float randomness, bool fadeOut,
                                                    std::uint32_t seed);

    // The offset at progress p in [0, 1].
    Vector3 OffsetAt(float p) const;

private:
    enum class Shape { Punch, Shake };
    OffsetTween(SceneObject& object, OffsetProperty property, double duration);

    void Startup() override;
    void Render(int loop, double local, bool callbacks) override;

    Ref<SceneObject> mObject;
    OffsetProperty mProperty;
    Shape mShape = Shape::Punch;
    Vector3 mPunch;
    float mElasticity = 1;
    int mSwings = 1;
    std::vector<Vector3> mKeys;  // shake: offsets at evenly spaced times, zero at both ends
    Vector3 mStartVector;
    Quaternion mStartRotation;
};

}  // namespace engine
