// The game's tuning constants read from the master define table (mb_data_define), and
// readers of that table by row id. This is the part the board and the puzzle need: the
// constants of the define rows and GetInt / GetFloat; the farm's fixed timings and its
// market levels join it with the farm.
//
// Main thread only.
#pragma once

#include <cstdint>

namespace Plumo {
class mb_data_define;
}

class GameDefine {
public:
    GameDefine() = delete;

    // 0 until OnGameStart has run.
    static inline std::int32_t dragForce = 0;        // define row 506
    static inline std::int32_t CoinsInit = 0;        // define row 502
    static inline std::int32_t CoinsDaily = 0;       // define row 503
    static inline std::int32_t CoinsAds = 0;         // define row 504
    static inline std::int32_t LuckySpin = 0;        // define row 528
    static inline std::int32_t radishSpin = 0;       // define row 529 x 1000 (milliseconds)
    static inline std::int32_t attackSpin = 0;       // define row 530
    static inline float BuffBoosterSpin = 0.0f;      // define row 550 (seconds)

    // Reads the constants from the define table (again on every call).
    static void OnGameStart();

    // The row's whole value as a decimal int32 (an optional sign and digits); 0 when the
    // row is missing or the value is not such a number.
    static std::int32_t GetInt(std::int32_t nId);
    // The row's whole value as a decimal float; 0 when missing or not a number.
    static float GetFloat(std::int32_t nId);

    // Test seam: every constant back to 0.
    static void Reset();
};
