// What an animator plays: a controller's states, each with the clip it plays (its motion).
//
// AnimatorController is an asset of our own (".controller", docs/assets-format.md):
//
//   {"states": [{"name": "a", "motion": {"name": "placeholder", "length": 1, "loop": true}}]}
//
// "states" lists at least one state; the first is the default state. Each has a non-empty
// "name", unique in the controller, and a "motion": a clip document in the ".anim" form
// (AnimationClip::FromJson) whose "name" names the clip (the state's name when absent).
// The controller holds its clips. A document that breaks these rules is refused whole.
//
// AnimatorOverrideController plays the states of a base controller with some of its clips
// replaced: the override pairs are (a clip of the base, the clip played in its place, none
// for the base's own). It is made in code, one per animated object, and holds its base and
// its replacement clips.
//
// Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/AnimationClip.h"
#include "engine/Asset.h"

namespace engine {

class RuntimeAnimatorController : public Asset {
public:
    // The states, in order; the first is the default.
    virtual std::vector<std::string> stateNames() const = 0;
    // The clip the state plays; none for a state the controller does not have.
    virtual AnimationClip* Motion(std::string_view state) const = 0;
    // Every state's clip, in state order (none where a state has none).
    virtual std::vector<AnimationClip*> animationClips() const = 0;
    bool HasState(std::string_view state) const;
};

class AnimatorController : public RuntimeAnimatorController {
public:
    struct State {
        std::string name;
        StrongRef<AnimationClip> motion;
    };

    void AddState(std::string name, AnimationClip* motion);
    const std::vector<State>& states() const { return mStates; }

    std::vector<std::string> stateNames() const override;
    AnimationClip* Motion(std::string_view state) const override;
    std::vector<AnimationClip*> animationClips() const override;

    // A controller owned by the asset registry, from its document (above). Throws
    // std::runtime_error with the reason when refused; nothing is left made then.
    static AnimatorController* FromJson(const nlohmann::json& doc);

private:
    std::vector<State> mStates;
};

class AnimatorOverrideController : public RuntimeAnimatorController {
public:
    using ClipPair = std::pair<AnimationClip*, AnimationClip*>;

    RuntimeAnimatorController* runtimeAnimatorController() const { return mBase.Get(); }
    // A new base drops every replacement.
    void SetRuntimeAnimatorController(RuntimeAnimatorController* base);

    // One pair per distinct clip of the base, in state order: (the clip, its replacement or
    // none). Empty without a base.
    std::vector<ClipPair> GetOverrides() const;
    // Sets the replacement of each pair's first clip (none: the base's own again); a pair
    // whose first clip is none or no clip of the base is skipped.
    void ApplyOverrides(const std::vector<ClipPair>& overrides);
    // The replacement of a clip of the base; none when it plays as it is.
    AnimationClip* GetOverride(const AnimationClip* original) const;

    std::vector<std::string> stateNames() const override;
    // The base's motion, or its replacement.
    AnimationClip* Motion(std::string_view state) const override;
    std::vector<AnimationClip*> animationClips() const override;

private:
    struct Override {
        Ref<AnimationClip> original;
        StrongRef<AnimationClip> replacement;
    };
    StrongRef<RuntimeAnimatorController> mBase;
    std::vector<Override> mOverrides;
};

}  // namespace engine
