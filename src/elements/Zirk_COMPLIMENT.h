// The compliment over a big pop or drop combo (templates "addons/pembies/PS_A1_Good" to
// "PS_A6_Amesome", by grade) and the moves-left warning ("PS_5MovesLeft", "PS_10MovesLeft"):
// one component on the template's root, with the picture on the child "TEXT". The caller
// places the pop-up and its text, then plays it:
//
//   0 s    scale to 1.2 over 0.1 s (in-back)
//   0.1 s  up by 0.05 (world) over 0.5 s
//   0.6 s  the text fades out over 0.4 s
//
// and at the end, 1.0 s after Play, the pop-up goes back to its pool. Each play first kills
// the tweens under the component's id without completing them and makes the text opaque
// white, so a replay starts over from where the pop-up stands and a pooled one starts clean.
// A template without "TEXT" plays only the scale and the rise and goes back after 0.6 s.
// With `playOnAwake` the pop plays on every enable as well (a reuse from the pool too).
// Main thread only.
#pragma once

#include <array>
#include <cstdint>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "puzzle/PuzzlePopups.h"
#include "ui/widgets/WimbLazyTexture.h"

namespace engine {
class FieldTable;
}

// The compliment grades: indices of Zirk_COMPLIMENT::FileUri.
class COMPLIMENT {
public:
    COMPLIMENT() = delete;
    static constexpr std::int32_t Good = 0;
    static constexpr std::int32_t Great = 1;
    static constexpr std::int32_t Cool = 2;
    static constexpr std::int32_t Nice = 3;
    static constexpr std::int32_t Amazing = 4;
    static constexpr std::int32_t Amesome = 5;
};

class Zirk_COMPLIMENT : public engine::Component, public IComplimentPopup {
public:
    static constexpr const char* kTypeName = "Zirk_COMPLIMENT";
    static constexpr std::array<const char*, 6> FileUri = {
        "addons/pembies/PS_A1_Good",    "addons/pembies/PS_A2_Great",   "addons/pembies/PS_A3_Cool",
        "addons/pembies/PS_A4_Nice",    "addons/pembies/PS_A5_Amazing", "addons/pembies/PS_A6_Amesome"};
    static constexpr std::array<const char*, 2> MovesLeftUri = {"addons/pembies/PS_5MovesLeft",
                                                                "addons/pembies/PS_10MovesLeft"};
    // The length of a play, with and without the text's fade.
    static constexpr float kPopTime = 1.0f;
    static constexpr float kPopTimeWithoutText = 0.6f;

    // The pop-up of `shape` under `parent2` at local position zero; none when the shape is
    // not in the table or the pool yields none.
    static Zirk_COMPLIMENT* Create(engine::SceneObject* parent2, std::int32_t shape);
    static Zirk_COMPLIMENT* CreateMovesLeft(engine::SceneObject* parent2, std::int32_t shape);

    void Play() override { DoDataExchange(); }
    void DoDataExchange();
    // Back to the pool.
    void Callback();

    engine::Transform& PopupTransform() override { return transform(); }
    engine::Transform* TextTransform() override { return mComboTrans; }

    bool playOnAwake = false;
    engine::Transform* mTrans = nullptr;
    engine::Transform* mComboTrans = nullptr;
    engine::Ref<WimbLazyTexture> mComboTex;

    static void RegisterFields(engine::FieldTable& table);
    static void Register();

protected:
    void Awake() override;
    void OnEnable() override;
};
