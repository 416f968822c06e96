/*
 * Holds the current level package as shared state. A load builds the asset name, reads and parses
 * the text, numbers the levels, and only then replaces the package and its name. GetLevels returns
 * a reference into that state, so a later load changes what its callers see.
 */
#include "puzzle/BubbleGlobal.h"

#include <cctype>
#include <optional>
#include <stdexcept>
#include <utility>

#include "assets/AssetBundleManager.h"
#include "foundation/log/FWDebugUtil.h"

namespace {

std::string Lowered(std::string text) {
    // std::tolower is undefined for negative values other than EOF, hence the cast to unsigned
    // char first.
    for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return text;
}

}  // namespace

void BubbleGlobal::PreparePackage() {
    if (m_dir_package.empty()) m_dir_package = "bubble-package/";
}

std::string BubbleGlobal::PackageAssetName(const std::string& packageName) {
    ConcatArray[0] = m_dir_package;
    ConcatArray[1] = packageName;
    ConcatArray[2] = "_package";
    // With the default directory, "NOVICE" gives "bubble-package/novice_package"; LoadPackage
    // supplies the ".json" extension separately.
    return Lowered(ConcatArray[0] + ConcatArray[1] + ConcatArray[2]);
}

void BubbleGlobal::LoadPackage(const std::string& packageName) {
    PreparePackage();
    const std::string name = PackageAssetName(packageName);
    std::vector<BubbleData::LEVEL> levels;
    std::optional<std::string> text = Plumo::AssetBundleManager::ABLoadText(name, ".json");
    if (!text) {
        // A missing package becomes current, empty, so every level check fails.
        FWDebugUtil::Exception(std::runtime_error("level package '" + name + ".json' not found"));
    } else {
        // Other failures (not JSON, a member of the wrong kind) reach the caller and keep
        // the package that was loaded.
        levels = BubbleData::Json::Deserialize(*text);
    }
    // Replaces whatever num the JSON gave with the 0-based position, so the first level gets 0.
    for (std::size_t i = 0; i < levels.size(); ++i) levels[i].num = static_cast<std::int32_t>(i);
    mPackage = BubbleData::PACKAGE{std::move(levels)};
    mPackageName = packageName;
}

const std::vector<BubbleData::LEVEL>& BubbleGlobal::GetLevels() { return mPackage.levels; }

// A null never matches, not even another null; only t and c are compared.
bool BubbleGlobal::IsSameBubble(const BubbleData::Bubble* left, const BubbleData::Bubble* right) {
    return left && right && left->t == right->t && left->c == right->c;
}

void BubbleGlobal::ResetForTests() {
    BombItemCount = 0;
    RocketItemCount = 0;
    RainbowItemCount = 0;
    SilverKeyCount = 0;
    LevelIndex = 1;
    mPackage = BubbleData::PACKAGE{};
    m_dir_package = "bubble-package/";
    mPackageName = "NOVICE";
    ConcatArray = {};
}
