#include "platform/SocialClient.h"

#include <utility>

namespace platform {

SocialClient& SocialClient::Current() {
    static SocialClient client;
    return client;
}

void SocialClient::ShareLink(ShareRequest request, const std::function<void(const ShareResult&)>& done) {
    mShares.push_back(std::move(request));
    const ShareResult result = mResult;  // a copy: `done` may change the configured result
    if (done) done(result);
}

void SocialClient::Init(std::function<void()> onInit, std::function<void(bool isGameShown)> onHide) {
    ++mInits;
    mInitialized = mInitSucceeds;
    mOnHide = std::move(onHide);
    if (onInit) onInit();
}

void SocialClient::ShowGame(bool shown) {
    const std::function<void(bool)> onHide = mOnHide;  // a copy: the callback may initialise again
    if (onHide) onHide(shown);
}

void SocialClient::Reset() {
    mShares.clear();
    mResult = ShareResult{};
    mInitialized = false;
    mInitSucceeds = true;
    mInits = 0;
    mActivations = 0;
    mOnHide = nullptr;
}

}  // namespace platform
