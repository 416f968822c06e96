#include "engine/Animator.h"

#include "engine/FieldTable.h"

namespace engine {

float Animator::GetFloat(std::string_view name) const {
    auto it = mFloats.find(name);
    return it == mFloats.end() ? 0.0f : it->second;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    int on = layer < 0 ? 0 : layer;
    mCurrent[on] = std::string(state);
    mLastPlayed = PlayedState{std::string(state), on, normalizedTime};
}

float Animator::GetCurrentStateLength(int layer) const {
    auto it = mCurrent.find(layer);
    if (it == mCurrent.end() || !states.is_object()) return 0.0f;
    auto found = states.find(it->second);
    return found != states.end() && found->is_number() ? found->get<float>() : 0.0f;
}

void Animator::RegisterFields(FieldTable& table) {
    table.Add("speed", &Animator::speed);
    table.Add("states", &Animator::states);
}

void Animator::Register() { FieldTable::RegisterComponent<Animator>(kTypeName); }

}  // namespace engine
