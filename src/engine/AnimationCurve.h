// A curve of keyframes evaluated at a time: each key has a time, a value and an in- and
// out-tangent; between two keys the value follows the cubic Hermite curve that the two
// values and the tangents (out of the first key, into the second) give; before the first
// key and after the last the curve holds the end value.
#pragma once

#include <vector>

namespace engine {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // The keys, put in time order (keys of equal time keep their order).
    explicit AnimationCurve(std::vector<Keyframe> keys);

    const std::vector<Keyframe>& keys() const { return mKeys; }
    int length() const { return static_cast<int>(mKeys.size()); }

    // The value at `time`; 0 without keys.
    float Evaluate(float time) const;

private:
    std::vector<Keyframe> mKeys;
};

}  // namespace engine
