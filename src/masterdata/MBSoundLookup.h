// Hands the sound tables (sound_list and sound_random) to the audio manager, which sits
// below master data and so cannot read the row classes itself.
#pragma once

namespace Plumo {

class MBSoundLookup {
public:
    MBSoundLookup() = delete;

    // Installs the lookups by row id; they read the tables as they are at each call.
    static void Install();
};

}  // namespace Plumo
