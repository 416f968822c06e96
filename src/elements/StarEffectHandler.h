// The level-result panel's star effect (IGainStarsEffect): for each star gained, up to
// three, a burst star ("addons/pembies/Star_05_Anim") flies onto its slot, the slot's
// texture turns gold ("addons/textures/BIGSTAR-01") and the star's sound plays (664, 665,
// 666). Each star takes 0.05 s of flight and 0.37 s after it, so n stars last n x 0.42 s;
// every star spawned is back in its pool at the end.
//
// A star starts 0.3 above its slot and, for slots 1 and 3, 0.3 to the left and right; it
// is placed at scale 10 and shrinks to 1 while it flies (0.1 s, in-sine) through the
// midpoint. A slot not set in the template keeps no texture widget: its texture step is
// skipped and its sound still plays. A star that cannot be spawned is skipped, and its slot
// and sound still play.
//
// Template fields: "kStar1", "kStar2", "kStar3" (the slot objects; each carries its lazy
// texture widget). Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "elements/ThreePointFlight.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "puzzle/IGainStarsEffect.h"
#include "ui/widgets/WimbLazyTexture.h"

namespace engine {
class FieldTable;
}

class StarEffectHandler : public engine::Component, public IGainStarsEffect {
public:
    static constexpr const char* kTypeName = "StarEffectHandler";
    static constexpr const char* kStarTemplate = "addons/pembies/Star_05_Anim";
    static constexpr const char* kRoutineName = "CoAnimationEffect";
    static constexpr std::array<const char*, 2> file = {"addons/textures/BIGSTAR-01", "addons/textures/BIGSTAR-02"};
    static constexpr std::array<std::int32_t, 3> kStarSounds = {664, 665, 666};

    // Starts CoAnimationEffect(stars) beside any run in progress.
    void Play(std::int32_t stars) override;

    static engine::SceneObject* CreateStar(engine::SceneObject* parent2);
    // The flight of one star from `from` to `to`.
    static void StarFly(engine::Vector3 from, engine::Vector3 to, engine::SceneObject& obj);

    // The class-wide path of StarFly.
    static inline ThreePointFlight::Path Vector3ArrayPath{};

    engine::Ref<engine::SceneObject> kStar1, kStar2, kStar3;
    engine::Ref<WimbLazyTexture> mStar1Tex, mStar2Tex, mStar3Tex;
    // Per star its flight start and end.
    std::array<std::pair<engine::Vector3, engine::Vector3>, 3> pos{};

    static void Register();
    static void RegisterFields(engine::FieldTable& table);

protected:
    void Awake() override;

private:
    engine::Routine CoAnimationEffect(std::int32_t nGainStars);
};
