// The trail behind a shot bubble: a trail renderer set in the template ("tr"). No trail
// template is made: Create gives none, so callers treat the trail as absent.
#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "engine/TrailRenderer.h"

namespace engine {
class FieldTable;
}

class TailParticleHandler : public engine::Component {
public:
    static constexpr const char* kTypeName = "TailParticleHandler";

    // Makes no instance: none.
    static TailParticleHandler* Create(engine::SceneObject* parent2);

    // Clears the trail of `tr`; nothing without it.
    void Clear();

    static void Register();
    static void RegisterFields(engine::FieldTable& table);

    engine::Ref<engine::TrailRenderer> tr;
};
