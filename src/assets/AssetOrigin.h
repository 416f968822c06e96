// Where the content of a text or byte load came from. Script files are trusted with
// precompiled chunks only when they come from the built-in application package: a loose
// replacement file of the res directory and the packages and bundles of the update
// directory are accepted as source text only.
#pragma once

#include <cstdint>

namespace Plumo {

enum class AssetOrigin : std::uint8_t {
    None = 0,             // no content
    ResReplacement = 1,   // a loose replacement file of the res directory
    UpdateDirectory = 2,  // a package or bundle of the update directory
    AppPackage = 3,       // the built-in application package (its packages, bundles and resources)
};

inline bool IsBuiltIn(AssetOrigin origin) { return origin == AssetOrigin::AppPackage; }

}  // namespace Plumo
