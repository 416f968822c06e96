/*
 * Maps state names to clips in two ways. AnimatorController keeps its own ordered list, built from
 * a document that is validated first, then turned into clips, then into the controller.
 * AnimatorOverrideController has no states: it asks its base for names and clips and swaps in
 * replacements looked up by clip identity, so one replacement affects each state sharing that
 * clip.
 */
#include "engine/AnimatorController.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "engine/Assets.h"

namespace engine {

// Goes through the virtual stateNames, so it works for both kinds of controller, at the cost of
// building the list on each call.
bool RuntimeAnimatorController::HasState(std::string_view state) const {
    const std::vector<std::string> names = stateNames();
    return std::find(names.begin(), names.end(), state) != names.end();
}

// ---- AnimatorController

void AnimatorController::AddState(std::string name, AnimationClip* motion) {
    mStates.push_back({std::move(name), StrongRef<AnimationClip>(motion)});
}

std::vector<std::string> AnimatorController::stateNames() const {
    std::vector<std::string> names;
    names.reserve(mStates.size());
    for (const State& s : mStates) names.push_back(s.name);
    return names;
}

// The first match wins. AddState does not check for duplicates, so a second state of the same name
// would be unreachable here.
AnimationClip* AnimatorController::Motion(std::string_view state) const {
    for (const State& s : mStates)
        if (s.name == state) return s.motion.Get();
    return nullptr;
}

// Missing motions stay in the list as null, which keeps each index in step with stateNames.
std::vector<AnimationClip*> AnimatorController::animationClips() const {
    std::vector<AnimationClip*> clips;
    clips.reserve(mStates.size());
    for (const State& s : mStates) clips.push_back(s.motion.Get());
    return clips;
}

AnimatorController* AnimatorController::FromJson(const nlohmann::json& doc) {
    if (!doc.is_object()) throw std::runtime_error("controller is not a JSON object");
    const auto states = doc.find("states");
    if (states == doc.end() || !states->is_array() || states->empty())
        throw std::runtime_error("\"states\" is not a list of at least one state");
    // Checked whole before anything is made.
    std::vector<std::string> names;
    for (const nlohmann::json& state : *states) {
        if (!state.is_object()) throw std::runtime_error("a state is not an object");
        const auto name = state.find("name");
        if (name == state.end() || !name->is_string() || name->get<std::string>().empty())
            throw std::runtime_error("a state has no name");
        if (std::find(names.begin(), names.end(), name->get<std::string>()) != names.end())
            throw std::runtime_error("state '" + name->get<std::string>() + "' is listed twice");
        const auto motion = state.find("motion");
        if (motion == state.end() || !motion->is_object())
            throw std::runtime_error("state '" + name->get<std::string>() + "' has no motion");
        names.push_back(name->get<std::string>());
    }
    // Until AddState takes strong references, these raw pointers are the only record of what must
    // be undone on failure.
    std::vector<AnimationClip*> made;
    try {
        for (std::size_t i = 0; i < names.size(); ++i) {
            const nlohmann::json& motion = (*states)[i]["motion"];
            AnimationClip* clip = AnimationClip::FromJson(motion);
            // Recorded before naming, so the catch block also destroys this clip if setting its
            // name throws.
            made.push_back(clip);
            const auto clipName = motion.find("name");
            clip->SetName(clipName != motion.end() && clipName->is_string() ? clipName->get<std::string>() : names[i]);
        }
    } catch (...) {
        // FromJson has already put these clips in the asset registry, so they have to be destroyed
        // explicitly.
        for (AnimationClip* clip : made) Assets::Destroy(clip);
        throw;
    }
    auto* controller = static_cast<AnimatorController*>(Assets::Adopt(std::make_unique<AnimatorController>()));
    for (std::size_t i = 0; i < names.size(); ++i) controller->AddState(names[i], made[i]);
    return controller;
}

// ---- AnimatorOverrideController

void AnimatorOverrideController::SetRuntimeAnimatorController(RuntimeAnimatorController* base) {
    mBase = StrongRef<RuntimeAnimatorController>(base);
    // Replacements are keyed by clips of the old base and would mean nothing for the new one.
    mOverrides.clear();
}

std::vector<AnimatorOverrideController::ClipPair> AnimatorOverrideController::GetOverrides() const {
    std::vector<ClipPair> pairs;
    const RuntimeAnimatorController* base = mBase.Get();
    if (!base) return pairs;
    for (AnimationClip* clip : base->animationClips()) {
        if (!clip) continue;
        // States may share a clip: motions X, Y, X give two pairs, X then Y.
        if (std::any_of(pairs.begin(), pairs.end(), [clip](const ClipPair& p) { return p.first == clip; })) continue;
        pairs.emplace_back(clip, GetOverride(clip));
    }
    return pairs;
}

void AnimatorOverrideController::ApplyOverrides(const std::vector<ClipPair>& overrides) {
    const RuntimeAnimatorController* base = mBase.Get();
    if (!base) return;
    // Taken from the base rather than from this controller's own list, which would already contain
    // replacements instead of originals.
    const std::vector<AnimationClip*> clips = base->animationClips();
    for (const ClipPair& pair : overrides) {
        AnimationClip* const original = pair.first;
        AnimationClip* const replacement = pair.second;
        if (!original || std::find(clips.begin(), clips.end(), original) == clips.end()) continue;
        auto it = std::find_if(mOverrides.begin(), mOverrides.end(),
                               [original](const Override& o) { return o.original.Get() == original; });
        // The original is held by a plain Ref and only the replacement by a StrongRef; the base is
        // what keeps its clips.
        if (it == mOverrides.end()) it = mOverrides.insert(mOverrides.end(), Override{Ref<AnimationClip>(original), {}});
        // A null replacement leaves the entry in place, but GetOverride then returns null, which
        // reads as not replaced. If a clip occurs twice in the list, the later pair wins.
        it->replacement = StrongRef<AnimationClip>(replacement);
    }
}

AnimationClip* AnimatorOverrideController::GetOverride(const AnimationClip* original) const {
    // Keeps a null query, such as a state without a motion, from matching an entry whose original
    // reads as null.
    if (!original) return nullptr;
    for (const Override& o : mOverrides)
        if (o.original.Get() == original) return o.replacement.Get();
    return nullptr;
}

std::vector<std::string> AnimatorOverrideController::stateNames() const {
    return mBase ? mBase->stateNames() : std::vector<std::string>{};
}

AnimationClip* AnimatorOverrideController::Motion(std::string_view state) const {
    // The base may itself be an override controller; its replacement is then the clip looked up
    // here.
    AnimationClip* clip = mBase ? mBase->Motion(state) : nullptr;
    AnimationClip* replacement = GetOverride(clip);
    return replacement ? replacement : clip;
}

std::vector<AnimationClip*> AnimatorOverrideController::animationClips() const {
    std::vector<AnimationClip*> clips = mBase ? mBase->animationClips() : std::vector<AnimationClip*>{};
    for (AnimationClip*& clip : clips)
        if (AnimationClip* replacement = GetOverride(clip)) clip = replacement;
    return clips;
}

}  // namespace engine
