// Applies patch files to a package through the package library.
//
// Main thread only.
#pragma once

#include <string>

#include "platform/JuxCore.h"

namespace Plumo::PkgTools {

class Jux3Updater {
public:
    // Opens the package for patching; throws std::runtime_error "can't open package: "
    // followed by the path when the library cannot open it.
    explicit Jux3Updater(const std::string& path);
    ~Jux3Updater();
    Jux3Updater(const Jux3Updater&) = delete;
    Jux3Updater& operator=(const Jux3Updater&) = delete;
    Jux3Updater(Jux3Updater&& other) noexcept;
    Jux3Updater& operator=(Jux3Updater&& other) noexcept;

    // Patches the package with the patch file; false without a handle or when the library
    // refuses the patch (the package is then left as it was).
    bool applyPatch(const std::string& patchPath);
    // Closes the package, once; later calls do nothing.
    void Dispose();

    // The handle from the library; 0 once disposed.
    JuxHandle rawPkg() const { return mRawPkg; }

private:
    JuxHandle mRawPkg = 0;
};

}  // namespace Plumo::PkgTools
