// A burst-effects double for board tests: every entry is noted with its name, the clock and
// the placement it got; the item flight keeps its arrival for the test to call; the ice
// look is a position and a picture the test sets; the trail factory gives the object the
// test sets.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "board/IBubbleEffects.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"

namespace board_test {

class EffectsRecorder : public IBubbleEffects {
public:
    struct Call {
        std::string entry;  // the entry's name, e.g. "IceStorm"
        double at = 0;      // the clock at the call
        engine::SceneObject* parent = nullptr;
        std::string name;   // the placement's object name
        engine::Vector3 position{};
        bool sceneRoot = false;
        bool unitScale = false;
        std::int32_t value = 0;  // the colour, shape or type
        engine::Vector3 from{}, to{};
        float speed = 0;  // the beam's speed, the flight's duration, the shock's length
    };
    std::vector<Call> calls;
    std::vector<Arrival> arrivals;
    std::optional<engine::Vector3> icePosition;
    std::string icePicture;
    std::vector<std::int32_t> juiceColors;
    // What the trail factory gives (none by default).
    engine::SceneObject* tail = nullptr;

    // The calls of `entry`.
    std::vector<Call> Of(const std::string& entry) const {
        std::vector<Call> found;
        for (const Call& c : calls)
            if (c.entry == entry) found.push_back(c);
        return found;
    }

    void LightningCrash(const EffectPlacement& at) override { Note("LightningCrash", at); }
    void WaterBombPang(const EffectPlacement& at) override { Note("WaterBombPang", at); }
    void BloodFillPang(const EffectPlacement& at) override { Note("BloodFillPang", at); }
    void ColorBottleCrash(const EffectPlacement& at, std::int32_t color) override {
        Note("ColorBottleCrash", at).value = color;
    }
    void BurningBig(const EffectPlacement& at) override { Note("BurningBig", at); }
    void BurningSmall(const EffectPlacement& at) override { Note("BurningSmall", at); }
    void ColorMineTrail(const EffectPlacement& at, engine::Vector3 from, float speed) override {
        Call& c = Note("ColorMineTrail", at);
        c.from = from;
        c.speed = speed;
    }
    void LeavesCrash(const EffectPlacement& at) override { Note("LeavesCrash", at); }
    void IceCubeCrash(const EffectPlacement& at) override { Note("IceCubeCrash", at); }
    void IceStorm(const EffectPlacement& at, std::int32_t shape) override { Note("IceStorm", at).value = shape; }
    void CopyBurst(const EffectPlacement& at) override { Note("CopyBurst", at); }
    void FruitBoxEffect(const EffectPlacement& at) override { Note("FruitBoxEffect", at); }
    void RocketShock(engine::SceneObject* parent, engine::Vector3 from, engine::Vector3 direction,
                     float num) override {
        Call& c = Note("RocketShock", Under(parent));
        c.from = from;
        c.to = direction;
        c.speed = num;
    }
    void BurningCat(engine::Vector3 worldPosition) override {
        EffectPlacement at;
        at.position = worldPosition;
        Note("BurningCat", at);
    }
    void AnimationCoin(engine::SceneObject* parent, std::int32_t shape, engine::Vector3 from, engine::Vector3 to,
                       float duration, std::int32_t type, Arrival arrival) override {
        Call& c = Note("AnimationCoin", Under(parent));
        c.value = shape;
        c.from = from;
        c.to = to;
        c.speed = duration;
        c.name = std::to_string(type);
        arrivals.push_back(std::move(arrival));
    }
    void InitJuiceSplash(engine::SceneObject&, std::int32_t color) override { juiceColors.push_back(color); }
    std::optional<engine::Vector3> IceTexturePosition(engine::SceneObject&) override { return icePosition; }
    void ShowIceTexture(engine::SceneObject&, std::string_view fileName) override { icePicture = fileName; }
    engine::SceneObject* CreateTail(engine::SceneObject* parent) override {
        Note("CreateTail", Under(parent));
        return tail;
    }
    void ClearTail(engine::SceneObject& object) override { Note("ClearTail", Under(&object)); }
    void ChangeSpikeLook(engine::SceneObject&, std::int32_t type) override { Note("ChangeSpikeLook", {}).value = type; }

private:
    static EffectPlacement Under(engine::SceneObject* parent) {
        EffectPlacement at;
        at.parent = parent;
        return at;
    }
    Call& Note(const char* entry, const EffectPlacement& at) {
        calls.push_back(Call{entry, engine::Time::timeAsDouble(), at.parent, std::string(at.name), at.position,
                             at.sceneRoot, at.unitScale});
        return calls.back();
    }
};

}  // namespace board_test
