/*
 * Holds one package handle from PkgFunctions::openPackage and closes it exactly once, with 0
 * standing for no handle. Moves hand the handle over and leave 0 behind, so a moved-from updater
 * closes nothing.
 */
#include "assets/Jux3Updater.h"

#include <stdexcept>
#include <utility>

#include "assets/PkgFunctions.h"

namespace Plumo::PkgTools {

Jux3Updater::Jux3Updater(const std::string& path) : mRawPkg(PkgFunctions::openPackage(path.c_str())) {
    if (mRawPkg == 0) throw std::runtime_error("can't open package: " + path);
}

Jux3Updater::~Jux3Updater() { Dispose(); }

Jux3Updater::Jux3Updater(Jux3Updater&& other) noexcept : mRawPkg(std::exchange(other.mRawPkg, 0)) {}

Jux3Updater& Jux3Updater::operator=(Jux3Updater&& other) noexcept {
    if (this != &other) {
        // The package held so far is closed first, since overwriting its handle would leave it
        // open.
        Dispose();
        mRawPkg = std::exchange(other.mRawPkg, 0);
    }
    return *this;
}

bool Jux3Updater::applyPatch(const std::string& patchPath) {
    if (mRawPkg == 0) return false;
    return PkgFunctions::applyPatch(mRawPkg, patchPath.c_str());
}

void Jux3Updater::Dispose() {
    if (mRawPkg == 0) return;
    JuxHandle handle = std::exchange(mRawPkg, 0);
    PkgFunctions::closePackage(handle);
}

}  // namespace Plumo::PkgTools
