// Applies a patch package to a package file. A patch is itself a .jux3 package: each of its
// entries replaces the base entry of the same name (ASCII case ignored) in place or, when
// the base has none, is added at the end; its optional entry ".jux3/delete" lists, one a
// line, names to remove from the base.
#pragma once

#include <filesystem>
#include <string>

#include "platform/Jux3Package.h"

namespace jux {

class Jux3Patch {
public:
    // Builds the patched package from `base` (opened from `target`) and the patch file, checks
    // it, and writes it over `target` atomically. On any inconsistency (an unreadable or
    // corrupt base or patch entry, a patch naming one entry twice, deleting a name the base
    // does not hold or that the patch also supplies) nothing is written, false is returned
    // and `why` says why.
    static bool Apply(const Jux3Package& base, const std::filesystem::path& target,
                      const std::filesystem::path& patchPath, std::string& why);
};

}  // namespace jux
