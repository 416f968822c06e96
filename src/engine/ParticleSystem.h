// A particle system as far as game code drives it: the looping flag and start colour of its
// main settings, play, stop and clear (each with the systems on the object's descendants
// too, as a system and its children play as one), and whether it plays. There is no
// simulation: nothing is emitted, so the record keeps what would be shown.
//
// Play starts emitting; Stop ends emitting (particles already alive would run out); Clear
// removes the live particles (counted in clearCount). A system plays from Play until Stop.
//
// Template fields: the renderer's, "loop" (bool), "startColor" ([r, g, b, a]).
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/Math.h"
#include "engine/Renderer.h"

namespace engine {

class FieldTable;

class ParticleSystem : public Renderer {
public:
    static constexpr const char* kTypeName = "ParticleSystem";

    // The main settings.
    bool loop = false;
    Color startColor{1, 1, 1, 1};

    bool isPlaying() const { return mPlaying; }
    // How many times the live particles were cleared.
    std::uint64_t clearCount() const { return mClearCount; }

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true);
    void Clear(bool withChildren = true);

    static void RegisterFields(FieldTable& table);
    // Makes the type known to templates by its type name.
    static void Register();

private:
    template <class F>
    void ForSet(bool withChildren, F&& apply);

    bool mPlaying = false;
    std::uint64_t mClearCount = 0;
};

}  // namespace engine
