/*
 * Keeps a request's holder count and calls OnDispose once nobody holds it and it is either done or
 * dropped.
 */
#include "assets/Request.h"

#include "foundation/log/FWDebugUtil.h"
#include "assets/Jux3AssetInfo.h"

namespace Plumo {

void Request::Release() {
    if (RefCount <= 0) {
        FWDebugUtil::LogError("Request.Release : no reference left, {0}", mAssetInfo ? mAssetInfo->name : std::string());
        return;
    }
    --RefCount;
    if (RefCount <= 0 && (IsDone() || mDropped)) OnDispose();
}

void Request::Clear() {
    mAssetInfo.reset();
    RefCount = 0;
    // Cleared so that a reused request does not carry an earlier Drop into its next load.
    mDropped = false;
}

void Request::Drop() {
    mDropped = true;
    if (RefCount <= 0) OnDispose();
}

void Request::DisposeIfUnheld() {
    if (RefCount <= 0 && IsDone()) OnDispose();
}

}  // namespace Plumo
