// The loaded level package, the current level number and the player's booster counts,
// which the scripts copy in before a level starts. Class-wide state; main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "board/Bubble.h"
#include "puzzle/BubbleData.h"

// The booster kinds.
struct BubbleItems {
    static constexpr std::int32_t None = 0;
    static constexpr std::int32_t Rainbow = 1;
    static constexpr std::int32_t Bomb = 2;
    static constexpr std::int32_t Lightning = 3;
    static constexpr std::int32_t Rocket = 5;
};

class BubbleGlobal {
public:
    static constexpr const char* libName = "BubbleGlobal";
    static constexpr std::int32_t unlockRainbowItem = 17;
    static constexpr std::int32_t unlockBombItem = 27;
    static constexpr std::int32_t unlockRocketItem = 37;

    static inline std::int32_t BombItemCount = 0;
    static inline std::int32_t RocketItemCount = 0;
    static inline std::int32_t RainbowItemCount = 0;
    static inline std::int32_t SilverKeyCount = 0;
    static inline std::int32_t LevelIndex = 1;
    static inline BubbleData::PACKAGE mPackage;
    static inline std::string m_dir_package = "bubble-package/";
    static inline std::string mPackageName = "NOVICE";
    static inline std::array<std::string, 3> ConcatArray;

    static void PreparePackage();
    // Reads m_dir_package + packageName + "_package" (lower-cased as a whole) + ".json" and
    // makes it current under packageName. A missing text is logged and gives an empty
    // package; text that is not a package throws and keeps the loaded one.
    static void LoadPackage(const std::string& packageName);
    // The asset name LoadPackage reads (without ".json").
    static std::string PackageAssetName(const std::string& packageName);
    static const std::vector<BubbleData::LEVEL>& GetLevels();
    static bool IsSameBubble(const BubbleData::Bubble* left, const BubbleData::Bubble* right);

    // Back to the values after the static set-up (tests and a new run).
    static void ResetForTests();
};
