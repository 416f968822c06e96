#include "platform/SocialClient.h"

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

void SocialClient::Reset() {
    mShares.clear();
    mResult = ShareResult{};
}

}  // namespace platform
