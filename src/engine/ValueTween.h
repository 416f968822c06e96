// A tween of one value through a getter and a setter (floats, vectors, colours,
// rotations). Made by the factories of engine::Tweens; not used directly.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "engine/Math.h"
#include "engine/Tween.h"

namespace engine {

// How each kind of value is mixed, offset and measured.
template <class T>
struct TweenValue;

template <>
struct TweenValue<float> {
    // Rounding can make this miss b slightly at t = 1, which is why Render picks the end value
    // itself there.
    static float Lerp(float a, float b, float t) { return a + (b - a) * t; }
    static float Add(float a, float b) { return a + b; }
    // The whole shift after `times` finished loops: from 2 to 5, two loops give 6.
    static float Step(float from, float to, int times) { return (to - from) * static_cast<float>(times); }
    static double Distance(float a, float b) { return std::fabs(b - a); }
    static float Snap(float v) { return std::round(v); }
};

template <>
struct TweenValue<Vector3> {
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static Vector3 Add(Vector3 a, Vector3 b) { return a + b; }
    static Vector3 Step(Vector3 from, Vector3 to, int times) { return (to - from) * static_cast<float>(times); }
    static double Distance(Vector3 a, Vector3 b) { return Vector3::Distance(a, b); }
    static Vector3 Snap(Vector3 v) { return {std::round(v.x), std::round(v.y), std::round(v.z)}; }
};

// There is no Snap here, nor for rotations, so Render compiles its snapping step out for both.
template <>
struct TweenValue<Color> {
    static Color Lerp(Color a, Color b, float t) { return Color::Lerp(a, b, t); }
    static Color Add(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
    static Color Step(Color from, Color to, int times) {
        float k = static_cast<float>(times);
        return {(to.r - from.r) * k, (to.g - from.g) * k, (to.b - from.b) * k, (to.a - from.a) * k};
    }
    static double Distance(Color a, Color b) {
        float dr = b.r - a.r, dg = b.g - a.g, db = b.b - a.b, da = b.a - a.a;
        return std::sqrt(dr * dr + dg * dg + db * db + da * da);
    }
};

// Rotations take the shortest way (spherical interpolation); relative means "then
// rotate by", and loops never add up.
template <>
struct TweenValue<Quaternion> {
    static Quaternion Lerp(Quaternion a, Quaternion b, float t) {
        float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
        // A quaternion and its negation are the same rotation; flipping b when the dot is negative
        // picks the shorter arc.
        if (dot < 0) {
            b = {-b.x, -b.y, -b.z, -b.w};
            dot = -dot;
        }
        float wa, wb;
        // Close to parallel, sin(theta) nears 0 and the division below would lose precision or
        // give NaN, so plain linear weights are used.
        if (dot > 0.9995f) {
            wa = 1 - t;
            wb = t;
        } else {
            float theta = std::acos(std::min(1.0f, dot));
            float s = std::sin(theta);
            wa = std::sin((1 - t) * theta) / s;
            wb = std::sin(t * theta) / s;
        }
        Quaternion q{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
        // Linear weights give a result a little shorter than unit length, so it is scaled back.
        float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        return len > 0 ? Quaternion{q.x / len, q.y / len, q.z / len, q.w / len} : b;
    }
    static Quaternion Add(Quaternion a, Quaternion b) { return a * b; }
    // Identity leaves the value as it was when Render adds the step.
    static Quaternion Step(Quaternion, Quaternion, int) { return Quaternion::Identity(); }
    static double Distance(Quaternion a, Quaternion b) {
        // The dot is the cosine of half the angle between the rotations, hence the doubling:
        // 0.7071 gives 45, so 90 degrees. The cap at 1 keeps rounding from making acos return NaN.
        float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
        return 2.0 * std::acos(std::min(1.0f, dot)) * kRad2Deg;  // degrees
    }
};

template <class T>
class ValueTween final : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;

    // The start holds the end value until Startup reads the real one, so SpeedDistance is 0 before
    // that.
    ValueTween(Getter getter, Setter setter, T end, double duration)
        : Tween(duration), mGetter(std::move(getter)), mSetter(std::move(setter)), mStart(end), mEnd(end) {}

    T startValue() const { return mStart; }
    T endValue() const { return mEnd; }

private:
    using Ops = TweenValue<T>;

    void Startup() override {
        mStart = mGetter();
        // The end was given as an offset: start 3 and end 2 make 5. A second Startup would add the
        // start again.
        if (RelativeRequested()) mEnd = Ops::Add(mStart, mEnd);
    }

    void Render(int loop, double local, bool /*callbacks*/) override {
        float e = EasedProgress(loop, local);
        // The exact comparisons make the tween land on its end values without rounding error; an
        // eased value outside 0 to 1 still goes to Lerp.
        T value = e == 1.0f ? mEnd : e == 0.0f ? mStart : Ops::Lerp(mStart, mEnd, e);
        // From 0 to 10 in loop 2 at half progress, this gives 5 + 20 = 25.
        if (mLoopType == LoopType::Incremental && loop > 0) value = Ops::Add(value, Ops::Step(mStart, mEnd, loop));
        if constexpr (requires(T v) { Ops::Snap(v); }) {
            if (IsSnapping()) value = Ops::Snap(value);
        }
        mSetter(value);
    }

    double SpeedDistance() const override { return Ops::Distance(mStart, mEnd); }

    Getter mGetter;
    Setter mSetter;
    T mStart;
    T mEnd;
};

}  // namespace engine
