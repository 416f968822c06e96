// An animation state machine, as a record: this engine plays no animation yet, so the
// component keeps what it was told (enabled, playback speed, float parameters, rebinds,
// the last state played with its layer and normalised time) and reports state lengths
// that templates give it.
//
// The current state of a layer is the state last played on it (layer -1 plays on layer 0);
// its length is the one the template's "states" lists under its name, 0 for a state it
// does not list or when nothing was played.
//
// Template fields: "speed" (number, default 1), "states" ({state name: length in seconds}).
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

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

    float speed = 1.0f;
    // State name -> length in seconds.
    nlohmann::json states = nlohmann::json::object();

    void Rebind() { ++mRebindCount; }
    int rebindCount() const { return mRebindCount; }

    void SetFloat(std::string_view name, float value) { mFloats[std::string(name)] = value; }
    // 0 for a parameter never set.
    float GetFloat(std::string_view name) const;

    void Play(std::string_view state, int layer = -1,
              float normalizedTime = -std::numeric_limits<float>::infinity());
    // The last Play on any layer; an empty name when nothing was played.
    const PlayedState& lastPlayed() const { return mLastPlayed; }
    // The length in seconds of the current state of the layer.
    float GetCurrentStateLength(int layer) const;

    static void RegisterFields(FieldTable& table);
    // Makes the type known to templates under kTypeName; again is harmless.
    static void Register();

private:
    int mRebindCount = 0;
    std::map<std::string, float, std::less<>> mFloats;
    std::map<int, std::string> mCurrent;  // layer -> current state
    PlayedState mLastPlayed;
};

}  // namespace engine
