// The reward flight of a collected fruit box (template "addons/pembies/PS_FruitBoxEffect",
// the box picture on its child "PACKBOX", a sprite renderer): the box wobbles while it flies
// in a short arc to the puzzle's pack-box slot, pops up, bursts into confetti
// ("PS_Confetti2DEffect", 4 s) and a sparkle ("PS_GetFruitBox", 2 s), shrinks, fades and
// goes back to its pool. It only shows.
//
// PlayEffect, with a in {-1, 0, 1} drawn at random: the end point is the world position of
// the running puzzle controller's pack-box slot (`kPackboxPosition`), else the start +
// (0.12a, -0.2, 0); the middle point the midpoint + (0.08a, 0.2, 0). Timeline: 0 to 0.6 s
// the flight (sine-out); 0.6 to 0.8 s the scale to 1.2; at 0.8 s the bursts; 0.8 to 1.0 s the
// scale to 0.5; 0.92 to 1.12 s the box fades out; at 1.12 s the effect is back in its pool.
//
// StopEffect kills the flight (not completed) and the box's wobble and fade: a box stopped
// mid-flight stays where it is and does not go back by itself. The board stops every new
// or reused effect before it plays it. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "elements/ThreePointFlight.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Transform.h"

class FruitBoxEffectHandler : public engine::Component {
public:
    static constexpr const char* kTypeName = "FruitBoxEffectHandler";
    static constexpr const char* kTemplate = "addons/pembies/PS_FruitBoxEffect";
    static constexpr const char* kConfetti = "addons/pembies/PS_Confetti2DEffect";
    static constexpr const char* kGetFruitBox = "addons/pembies/PS_GetFruitBox";

    // An instance under `effectParent` at local position zero; none when the pool yields none.
    static FruitBoxEffectHandler* Create(engine::SceneObject* effectParent);

    void StopEffect();
    void PlayEffect();
    // The confetti and the sparkle at the effect's position; one that cannot be spawned is
    // skipped.
    void CreateEffect();
    void GreenRecycle();

    const std::string& SceneObjectUniqueIDStr() const { return mSceneObjectUniqueIDStr; }
    void SetSceneObjectUniqueIDStr(std::string id) { mSceneObjectUniqueIDStr = std::move(id); }

    // The class-wide path of the flight.
    static inline ThreePointFlight::Path Vector3PathArray{};

    engine::Ref<engine::SpriteRenderer> pr2;
    engine::Transform* mTransformCache = nullptr;

    static void Register();

    // Told when a flight starts ("play") and when the effect goes back to its pool
    // ("back"); for the runner's log. An empty function removes it.
    using NoteHook = std::function<void(const FruitBoxEffectHandler& effect, std::string_view what)>;
    static void SetNoteHook(NoteHook hook) { Notes() = std::move(hook); }

protected:
    void Awake() override;

private:
    static NoteHook& Notes() {
        static NoteHook hook;
        return hook;
    }
    void Note(std::string_view what) const {
        if (Notes()) Notes()(*this, what);
    }

    std::string mSceneObjectUniqueIDStr;
};
