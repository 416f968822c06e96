// The level-result panel's star effect: up to three stars fly onto the panel's star slots,
// which turn gold, each with its sound. The board elements implement it on the panel's
// component; the script function that reports the stars gained finds it on the panel
// object. Main thread only.
#pragma once

#include <cstdint>

class IGainStarsEffect {
public:
    virtual ~IGainStarsEffect() = default;

    // Plays the effect for `stars` stars (0 plays nothing, above 3 plays three). A second
    // call while one runs plays beside it.
    virtual void Play(std::int32_t stars) = 0;
};
