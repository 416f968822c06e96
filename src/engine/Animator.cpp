/*
 * Plays sprite-frame states: Play or the controller's default picks a state for layer 0, Evaluate
 * advances one shared normalised time and turns it into a frame name for the sibling
 * SpriteRenderer. Other layers only remember their state name. Parameters and triggers are stored
 * and read back; they do not drive any state change here.
 */
#include "engine/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/FieldTable.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"

namespace engine {

// {"name": text, "type": "float", "bool" or "trigger"}; the kind defaults to float.
template <>
struct FieldReader<Animator::Parameter> {
    // Fills a local value and assigns it at the end, so a rejected entry leaves out untouched.
    static bool Read(const nlohmann::json& value, const FieldContext& context, Animator::Parameter& out) {
        if (!value.is_object() || !value.contains("name") || !value["name"].is_string()) {
            context.Error("a parameter needs a \"name\" text");
            return false;
        }
        Animator::Parameter read;
        read.name = value["name"].get<std::string>();
        if (auto type = value.find("type"); type != value.end()) {
            // Comparing the JSON value directly also covers a type that is not text: it equals
            // none of the three names and ends in the error branch.
            if (*type == "trigger") {
                read.type = Animator::ParameterType::Trigger;
            } else if (*type == "bool") {
                read.type = Animator::ParameterType::Bool;
            } else if (*type != "float") {
                context.Error("a parameter's \"type\" is \"float\", \"bool\" or \"trigger\"");
                return false;
            }
        }
        out = std::move(read);
        return true;
    }
};

void Animator::SetRuntimeAnimatorController(RuntimeAnimatorController* controller) {
    mController = StrongRef<RuntimeAnimatorController>(controller);
    // Forgetting the played state makes CurrentState fall back to the new controller's first
    // state.
    mCurrent.erase(0);
    mNormalizedTime = 0;
}

float Animator::GetFloat(std::string_view name) const {
    auto it = mFloats.find(name);
    return it == mFloats.end() ? 0.0f : it->second;
}

bool Animator::GetBool(std::string_view name) const {
    auto it = mBools.find(name);
    return it != mBools.end() && it->second;
}

void Animator::SetTrigger(std::string_view name) {
    mTriggers[std::string(name)] = true;
    mTriggerCalls.push_back("set " + std::string(name));
}

void Animator::ResetTrigger(std::string_view name) {
    mTriggers[std::string(name)] = false;
    mTriggerCalls.push_back("reset " + std::string(name));
}

bool Animator::GetTrigger(std::string_view name) const {
    auto it = mTriggers.find(name);
    return it != mTriggers.end() && it->second;
}

std::string Animator::CurrentState() const {
    // A played name wins even when the controller has no such state; Motion then gives no clip and
    // Evaluate shows nothing.
    if (auto it = mCurrent.find(0); it != mCurrent.end()) return it->second;
    if (const RuntimeAnimatorController* c = mController.Get()) {
        std::vector<std::string> names = c->stateNames();
        if (!names.empty()) return std::move(names.front());
    }
    return {};
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    int on = layer < 0 ? 0 : layer;
    if (on == 0) {
        if (normalizedTime == -std::numeric_limits<float>::infinity()) {
            // Has to run before mCurrent is overwritten below, or the state would always look
            // unchanged. Playing the default state before anything was played also counts as
            // unchanged.
            if (CurrentState() != state) mNormalizedTime = 0;
        } else {
            mNormalizedTime = std::isfinite(normalizedTime) ? normalizedTime : 0.0f;
        }
    }
    mCurrent[on] = std::string(state);
    // Records the resolved layer but the time as passed in, so negative infinity stays visible to
    // callers.
    mLastPlayed = PlayedState{std::string(state), on, normalizedTime};
}

Animator::StateInfo Animator::GetCurrentAnimatorStateInfo() const {
    StateInfo info;
    info.name = CurrentState();
    info.normalizedTime = mNormalizedTime;
    if (const RuntimeAnimatorController* c = mController.Get()) info.clip = c->Motion(info.name);
    return info;
}

float Animator::GetCurrentStateLength(int layer) const {
    auto it = mCurrent.find(layer);
    // Only layer 0 takes its length from the controller; other layers use the states table even
    // when a controller is set.
    if (mController && layer == 0) {
        const AnimationClip* clip = mController->Motion(CurrentState());
        return clip ? clip->length() : 0.0f;
    }
    if (it == mCurrent.end() || !states.is_object()) return 0.0f;
    auto found = states.find(it->second);
    return found != states.end() && found->is_number() ? found->get<float>() : 0.0f;
}

void Animator::Evaluate(float deltaTime) {
    const RuntimeAnimatorController* controller = mController.Get();
    if (!controller) return;
    // Nothing played yet: layer 0 enters the default state, once.
    auto current = mCurrent.find(0);
    if (current == mCurrent.end()) {
        std::string state = CurrentState();
        if (state.empty()) return;
        current = mCurrent.emplace(0, std::move(state)).first;
    }
    const AnimationClip* clip = controller->Motion(current->second);
    if (!clip) return;
    const float length = clip->length();
    // Time is in clip lengths: 0.5 s at speed 2 on a 4 s clip adds 0.25. The length test avoids
    // dividing by zero.
    if (deltaTime != 0 && length > 0) mNormalizedTime += deltaTime * speed / length;
    // Only the upper end is held here. A negative speed can take the time below 0, which the index
    // choice below handles.
    if (!clip->isLooping() && mNormalizedTime > 1) mNormalizedTime = 1;
    const std::vector<std::string>& frames = clip->frames();
    if (frames.empty()) return;
    auto* renderer = GetComponent<SpriteRenderer>();
    if (!renderer) return;
    const double at = std::floor(static_cast<double>(mNormalizedTime) * length * clip->frameRate());
    const auto count = static_cast<double>(frames.size());
    // With 4 frames, position 10 wraps to 2 when looping and is held at 3 otherwise; position -1
    // wraps to 3 or is held at 0. A position that is not finite becomes 0, since converting it to
    // an integer would be undefined.
    double index;
    if (clip->isLooping())
        index = std::isfinite(at) ? at - std::floor(at / count) * count : 0;
    else
        index = std::isfinite(at) ? std::min(std::max(at, 0.0), count - 1) : 0;
    renderer->SetSpriteName(frames[static_cast<std::size_t>(index)]);
}

void Animator::Update() { Evaluate(Time::deltaTime()); }

void Animator::RegisterFields(FieldTable& table) {
    table.Add("speed", &Animator::speed);
    table.Add("states", &Animator::states);
    table.Add("controller", &Animator::mController);
    table.Add("parameters", &Animator::mParameters);
    table.Add("boundGraph", &Animator::mBoundGraph);
}

void Animator::Register() { FieldTable::RegisterComponent<Animator>(kTypeName); }

}  // namespace engine
