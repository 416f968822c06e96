// The state-machine animation component. It plays the states of its controller
// (AnimatorController.h): each state's motion is a sprite-frame clip, whose frames it sets
// on the sprite renderer of its own object.
//
// Without a controller the component stays a record: it keeps what it was told (enabled,
// playback speed, float parameters, rebinds, the last state played with its layer and
// normalised time) and reports state lengths that its template gives it.
//
// Playing. The current state of a layer is the state last played on it (layer -1 plays on
// layer 0). Layer 0 also keeps a normalised time: Play sets it (negative infinity: kept
// when the state is the current one, else 0). With a controller and nothing played, layer
// 0 is in the controller's default state at time 0. Evaluate(dt) advances the normalised
// time by dt x speed / the clip's length (a clip of length 0 does not advance); on a looping
// clip it grows past 1, on another it stops at 1. It then shows the clip's frame
// floor(t x length x frameRate) on the sibling SpriteRenderer, wrapped round the frames
// when the clip loops and held at the last otherwise; a clip without frames leaves the
// renderer as it is. Evaluate(0) shows the frame of the time set, at once. Every frame the
// component, while enabled, evaluates with the scaled frame time.
//
// State lengths: with a controller, the length of the state's clip; else the one the
// template's "states" lists under its name, 0 for a state it does not list or when
// nothing was played.
//
// Parameters: the template lists them by name and kind, float, bool or trigger
// ("parameters": [{"name": "Open", "type": "trigger"}, {"name": "speed", "type": "float"},
// {"name": "fly", "type": "bool"}]); `parameters()` gives them in that order. SetBool and
// SetFloat keep the value under the name whether or not it is a parameter; a bool never set
// reads false. SetTrigger and ResetTrigger set and clear a
// trigger and note the call in `triggerCalls()` ("set Open", "reset Open"), whether or not
// the name is a parameter; a trigger stays set until reset (nothing here consumes it).
// `hasBoundGraph()` says whether the component plays a graph: true unless the template says
// "boundGraph": false.
//
// Template fields: "speed" (number, default 1), "states" ({state name: length in seconds}),
// "controller" ({"asset": name}), "parameters" (above), "boundGraph" (bool, default true).
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/AnimatorController.h"
#include "engine/Component.h"

namespace engine {

class FieldTable;

class Animator : public Component {
public:
    static constexpr const char* kTypeName = "Animator";

    struct PlayedState {
        std::string name;
        int layer = 0;
        // Negative infinity: from where the state is now.
        float normalizedTime = -std::numeric_limits<float>::infinity();
    };

    // Layer 0's state as evaluated: its name, normalised time, and its clip (none without a
    // controller or for a state the controller does not have).
    struct StateInfo {
        std::string name;
        float normalizedTime = 0;
        AnimationClip* clip = nullptr;
        float length() const { return clip ? clip->length() : 0.0f; }
        bool loop() const { return clip && clip->isLooping(); }
    };

    enum class ParameterType : int { Float = 1, Bool = 4, Trigger = 9 };
    struct Parameter {
        std::string name;
        ParameterType type = ParameterType::Float;
    };

    float speed = 1.0f;
    // State name -> length in seconds.
    nlohmann::json states = nlohmann::json::object();

    RuntimeAnimatorController* runtimeAnimatorController() const { return mController.Get(); }
    // A new controller starts layer 0 afresh in its default state.
    void SetRuntimeAnimatorController(RuntimeAnimatorController* controller);

    void Rebind() { ++mRebindCount; }
    int rebindCount() const { return mRebindCount; }

    void SetFloat(std::string_view name, float value) { mFloats[std::string(name)] = value; }
    // 0 for a parameter never set.
    float GetFloat(std::string_view name) const;

    void SetBool(std::string_view name, bool value) { mBools[std::string(name)] = value; }
    // False for a parameter never set.
    bool GetBool(std::string_view name) const;

    const std::vector<Parameter>& parameters() const { return mParameters; }
    void SetParameters(std::vector<Parameter> parameters) { mParameters = std::move(parameters); }
    int parameterCount() const { return static_cast<int>(mParameters.size()); }

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    // Whether the trigger is set now.
    bool GetTrigger(std::string_view name) const;
    // Every SetTrigger ("set <name>") and ResetTrigger ("reset <name>"), in order.
    const std::vector<std::string>& triggerCalls() const { return mTriggerCalls; }
    void ClearTriggerCalls() { mTriggerCalls.clear(); }

    bool hasBoundGraph() const { return mBoundGraph; }
    void SetBoundGraph(bool bound) { mBoundGraph = bound; }

    void Play(std::string_view state, int layer = -1,
              float normalizedTime = -std::numeric_limits<float>::infinity());
    // The last Play on any layer; an empty name when nothing was played.
    const PlayedState& lastPlayed() const { return mLastPlayed; }
    // The length in seconds of the current state of the layer.
    float GetCurrentStateLength(int layer) const;
    StateInfo GetCurrentAnimatorStateInfo() const;

    // Advances layer 0 by `deltaTime` seconds and shows its frame (above).
    void Evaluate(float deltaTime);

    static void RegisterFields(FieldTable& table);
    // Makes the type known to templates under kTypeName; again is harmless.
    static void Register();

protected:
    void Update() override;

private:
    std::string CurrentState() const;

    int mRebindCount = 0;
    std::vector<Parameter> mParameters;
    std::map<std::string, bool, std::less<>> mTriggers;
    std::vector<std::string> mTriggerCalls;
    bool mBoundGraph = true;
    std::map<std::string, float, std::less<>> mFloats;
    std::map<std::string, bool, std::less<>> mBools;
    std::map<int, std::string> mCurrent;  // layer -> current state
    PlayedState mLastPlayed;
    StrongRef<RuntimeAnimatorController> mController;
    float mNormalizedTime = 0;  // layer 0
};

}  // namespace engine
