// The animation-clip pool: the asset pool of sprite-frame animation clips (entries live
// 120000 ms), with the hooks of its clip-play queue. Until that queue exists, Play answers
// false (no clip can be had), Tick (run by the pool manager after its completion walk) does
// nothing, and Mgr_Reset empties the pool's own tables (none yet) before the base reset.
//
// Main thread only.
#pragma once

#include <string_view>

#include "assets/AssetPoolX.h"
#include "engine/AnimationClip.h"

namespace Kestrel {
class SpriteAnim;
}

class AssetPool_SpriteAnim : public AssetPoolX<engine::AnimationClip> {
public:
    // Plays a clip by name on the animator now or once it is loaded; false when the clip
    // cannot be had.
    bool Play(Kestrel::SpriteAnim* animator, std::string_view clipname, float speed);
    // Serves the waiting plays; nothing yet.
    void Tick();
    void Mgr_Reset() override;

private:
    // The pool's own tables, emptied by Mgr_Reset.
    void ResetTables();
};
