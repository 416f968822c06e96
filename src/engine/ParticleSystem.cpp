/*
 * Keeps the play state and clear count of a particle system. Play, Stop and Clear each hand a
 * small change to one helper, which applies it to this system alone or also to the systems below
 * its object.
 */
#include "engine/ParticleSystem.h"

#include <vector>

#include "engine/FieldTable.h"
#include "engine/SceneObject.h"

namespace engine {

template <class F>
void ParticleSystem::ForSet(bool withChildren, F&& apply) {
    if (!withChildren) {
        apply(*this);
        return;
    }
    // This system first, then the systems below its object, depth first.
    for (ParticleSystem* system : sceneObject().GetComponentsInChildren<ParticleSystem>(true)) apply(*system);
}

void ParticleSystem::Play(bool withChildren) {
    ForSet(withChildren, [](ParticleSystem& s) { s.mPlaying = true; });
}

void ParticleSystem::Stop(bool withChildren) {
    ForSet(withChildren, [](ParticleSystem& s) { s.mPlaying = false; });
}

void ParticleSystem::Clear(bool withChildren) {
    // Counts the call whether or not the system is playing, and leaves the play state alone.
    ForSet(withChildren, [](ParticleSystem& s) { ++s.mClearCount; });
}

void ParticleSystem::RegisterFields(FieldTable& table) {
    // The base fields are added explicitly so that templates can set them here too.
    Renderer::RegisterFields(table);
    table.Add("loop", &ParticleSystem::loop);
    table.Add("startColor", &ParticleSystem::startColor);
}

void ParticleSystem::Register() { FieldTable::RegisterComponent<ParticleSystem>(kTypeName); }

}  // namespace engine
