// The game's tuning constants: a few read from the master define table (mb_data_define),
// the farm's timings, speeds, wave sizes and limits as fixed values, and the largest rate
// levels taken from the farm market table (mb_data_farm_market); with typed readers of
// the define table by row id and a text comparison that does not allocate.
//
// Names ending in "Spin" are time spans in seconds unless their comment says milliseconds.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class GameDefine {
public:
    GameDefine() = delete;

    // All 0 until OnGameStart has run (and again after Reset); every OnGameStart sets
    // each one afresh. Declaration order.
    static inline std::int32_t dragForce = 0;        // define row 506
    static inline std::int32_t CoinsInit = 0;        // define row 502
    static inline std::int32_t CoinsDaily = 0;       // define row 503
    static inline std::int32_t CoinsAds = 0;         // define row 504
    static inline std::int32_t LuckySpin = 0;        // define row 528
    static inline std::int32_t radishSpin = 0;       // define row 529 x 1000 (milliseconds)
    static inline std::int32_t attackSpin = 0;       // define row 530
    static inline float FruitBoxingSpin = 0.0f;      // 10: fruit box packing time
    static inline float JuiceBoxingSpin = 0.0f;      // 10: juice machine refill time
    static inline float CarMoveSpeed = 0.0f;         // 80
    static inline float CustrlMoveSpeed = 0.0f;      // 60
    static inline float CarsBillSpin = 0.0f;         // 6: car loading time
    static inline float DrinkSpin = 0.0f;            // 6: drinking time
    static inline float CustrlAngrySpin = 0.0f;      // 20: an ordinary customer's patience
    static inline float CarAngrySpin = 0.0f;         // 1: an ordinary car's patience
    static inline std::int32_t ParkingExitSpin = 0;  // 40
    static inline std::int32_t JuicesMaxAdLevel = 0; // farm market rows 81xxxx (OnGameMarketAdLevel)
    static inline std::int32_t FruitsMaxAdLevel = 0; // farm market rows 71xxxx (OnGameMarketAdLevel)
    static inline std::int32_t DollarsInit = 0;      // 1000: the money of a new farm save
    static inline std::int32_t DollarsSaveSpin = 0;  // 60000 (milliseconds): money flush interval
    static inline std::int32_t CustrlWaveNum = 0;    // 12 customers a wave
    static inline std::int32_t CarsWaveNum = 0;      // 12 cars a wave
    static inline float CustrlWaveToAngrySpin = 0.0f;  // 30: wave and tutorial customers' patience
    static inline float CarsWaveToAngrySpin = 0.0f;    // 1: wave cars' patience
    static inline float BoostAdWaitSpin = 0.0f;        // 10: the booster offer's waiting time
    static inline float BuffBoosterSpin = 0.0f;        // define row 550
    static inline std::int32_t OfflineMinSpin = 0;     // 60: shortest absence that earns offline income
    static inline std::int32_t OfflineMaxSpin = 0;     // 604800 (7 days): longest absence counted

    // Sets every constant: the define rows, then the fixed values, then the market levels.
    // The master-data loader calls it once its tables are loaded (and after a reload).
    static void OnGameStart();
    // Both largest rate levels 1, then raised by every farm market row in table order:
    // 710002..719999 raises FruitsMaxAdLevel to id - 710000, 810002..819999 raises
    // JuicesMaxAdLevel to id - 810000; other rows change nothing.
    static void OnGameMarketAdLevel();

    // The row's whole value as a decimal int32 (an optional sign and digits); 0 when the
    // row is missing or the value is not such a number.
    static std::int32_t GetInt(std::int32_t nId);
    // The row's whole value as a decimal float; 0 when missing or not a number.
    static float GetFloat(std::int32_t nId);
    // The row's value text; the empty text when the row is missing.
    static std::string GetString(std::int32_t nId);

    // The row's value split at every "*" (empty pieces kept, so an empty value is one
    // piece), each piece read like GetInt / GetFloat (0 when it does not parse); an empty
    // array when the row is missing.
    static std::vector<std::int32_t> GetIntArray(std::int32_t nId);
    static std::vector<float> GetFloatArray(std::int32_t nId);
    static std::vector<std::string> GetStringArray(std::int32_t nId);

    // True when both texts hold the same characters (ordinal); an empty a equals an empty
    // b. Allocates nothing.
    static bool StringCompare(std::string_view a, std::string_view b);

    // Test seam: every constant back to 0.
    static void Reset();
};
