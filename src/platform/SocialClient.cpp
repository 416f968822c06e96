/*
 * Records what callers ask for and answers from configured results, all in one process-wide
 * client. Shares, status queries and Init call back before they return, whereas a login goes
 * through a queued LoginOperation that writes the login state later. mGeneration ties the two ends
 * of a login together, so that Reset can cancel those still waiting.
 */
#include "platform/SocialClient.h"

#include <memory>
#include <utility>

#include "engine/AsyncOperation.h"

namespace platform {

// Completes one login at a frame boundary.
class SocialClient::LoginOperation final : public engine::AsyncOperation {
public:
    LoginOperation(std::int32_t generation, std::function<void()> done)
        : mGeneration(generation), mDone(std::move(done)) {}

protected:
    void Execute() override {
        SocialClient& client = SocialClient::Current();
        if (client.mGeneration != mGeneration) return;
        // The answer is read here, not when the login was asked for, so one set in between counts.
        client.mLoggedIn = client.mLoginAnswer.loggedIn;
        client.mUserId = client.mLoggedIn ? client.mLoginAnswer.userId : std::string();
        if (mDone) mDone();
    }
    const char* kind() const override { return "SocialLogin"; }

private:
    std::int32_t mGeneration;
    std::function<void()> mDone;
};

SocialClient& SocialClient::Current() {
    static SocialClient client;
    return client;
}

void SocialClient::ShareLink(ShareRequest request, const std::function<void(const ShareResult&)>& done) {
    mShares.push_back(std::move(request));
    const ShareResult result = mResult;  // a copy: `done` may change the configured result
    if (done) done(result);
}

void SocialClient::LogInWithReadPermissions(std::vector<std::string> permissions, std::function<void()> done) {
    mLogins.push_back(std::move(permissions));
    engine::AsyncOperation::Start(std::make_shared<LoginOperation>(mGeneration, std::move(done)));
}

void SocialClient::GetLoginStatus(const std::function<void(const LoginStatus&)>& done) const {
    LoginStatus status;
    status.error = mLoginAnswer.error;
    // Follows the state left by the last completed login, so a newly set answer changes the error
    // text here but not this flag.
    status.failed = !mLoggedIn;
    status.userId = mUserId;
    if (done) done(status);
}

void SocialClient::Init(std::function<void()> onInit, std::function<void(bool isGameShown)> onHide) {
    ++mInits;
    mInitialized = mInitSucceeds;
    // Stored before onInit runs, so that onInit may already call ShowGame.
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
    mLogins.clear();
    mLoginAnswer = LoginAnswer{};
    mLoggedIn = false;
    mUserId.clear();
    // Counts up instead of returning to 0: a login started at generation 0 then finds 1 and does
    // nothing, not even calling its callback.
    ++mGeneration;
}

}  // namespace platform
