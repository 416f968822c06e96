// The damage state of a bubble scene object. An ice piece a match reaches steps down
// Full -> Crack -> Damage and is removed by the next hit at Damage.
#pragma once

#include <cstdint>

class BrokenState {
public:
    BrokenState() = delete;

    // Hit twice: the next hit breaks an ice piece. Also given to a piece's placeholder cells
    // when the piece is removed, so that they pop with it.
    static constexpr std::int32_t Damage = 0;
    static constexpr std::int32_t Crack = 1;   // hit once
    static constexpr std::int32_t Full = 2;    // undamaged: every new widget and every set-up
    static constexpr std::int32_t Boxing = 3;  // a placeholder cell of a multi-cell piece
};
