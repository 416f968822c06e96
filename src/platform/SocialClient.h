// The stand-in for the social service's client (Facebook on a phone): the link share that the
// activity bridge asks for. Nothing is posted and no program is started: each share request
// is recorded (ShareRequests()) and completes at once, inside ShareLink, with the result set
// by SetShareResult (by default: shared, no post id).
//
// Its start: IsInitialized, Init with an initialisation callback and a hide callback, and
// ActivateApp. Init completes at once: the client counts as initialised unless
// SetInitSucceeds(false) was called, and then the initialisation callback runs. The hide
// callback is kept; ShowGame(shown) calls it as the service does when its own screen hides
// or shows the game. Activations are counted (ActivateCount()).
//
// Its login: LogInWithReadPermissions records the permissions asked for and completes at a
// later frame boundary (an engine asynchronous operation), never inside the call; the client
// is then logged in, with the user id of its access token, when the configured login answer
// says so (SetLoginAnswer; by default: not logged in). GetLoginStatus answers at once from
// the same configured answer.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

class SocialClient {
public:
    struct ShareRequest {
        std::string contentUrl;
        std::string title;
        std::string description;
        std::string photoUrl;  // empty: no picture

        bool operator==(const ShareRequest&) const = default;
    };

    // What a finished share reports.
    struct ShareResult {
        bool cancelled = false;
        std::string error;   // empty: no error
        std::string postId;  // empty: none
    };

    // What a login gives (configured by tests and recorded runs).
    struct LoginAnswer {
        bool loggedIn = false;
        std::string userId;  // the access token's user id when logged in
        std::string error;   // the status error text; empty: none
    };
    // The answer of a login status query.
    struct LoginStatus {
        std::string error;  // empty: none
        bool failed = true;
        std::string userId;
    };

    static SocialClient& Current();

    // Records the permissions; `done` runs at a later frame boundary, after the client
    // took the configured answer. A Reset before then drops it.
    void LogInWithReadPermissions(std::vector<std::string> permissions, std::function<void()> done);
    const std::vector<std::vector<std::string>>& LoginRequests() const { return mLogins; }
    void SetLoginAnswer(LoginAnswer answer) { mLoginAnswer = std::move(answer); }
    bool IsLoggedIn() const { return mLoggedIn; }
    // The user id of the current access token; empty when not logged in.
    const std::string& UserId() const { return mUserId; }
    // Calls `done` at once with the status of the configured answer.
    void GetLoginStatus(const std::function<void(const LoginStatus&)>& done) const;

    // Records the request and calls `done` with the configured result before returning.
    void ShareLink(ShareRequest request, const std::function<void(const ShareResult&)>& done);

    const std::vector<ShareRequest>& ShareRequests() const { return mShares; }
    void SetShareResult(ShareResult result) { mResult = std::move(result); }

    bool IsInitialized() const { return mInitialized; }
    // Initialises the client (see above); a second call initialises again with the new
    // callbacks.
    void Init(std::function<void()> onInit, std::function<void(bool isGameShown)> onHide);
    // Tells the service that the app was activated.
    void ActivateApp() { ++mActivations; }

    std::int32_t InitCount() const { return mInits; }
    std::int32_t ActivateCount() const { return mActivations; }
    void SetInitSucceeds(bool succeeds) { mInitSucceeds = succeeds; }
    // Runs the kept hide callback, when there is one.
    void ShowGame(bool shown);

    // Forgets the requests, the configured results and the start (not initialised, no
    // callbacks, counts 0, Init succeeding, not logged in; pending logins dropped).
    void Reset();

private:
    SocialClient() = default;

    std::vector<ShareRequest> mShares;
    ShareResult mResult;
    bool mInitialized = false;
    bool mInitSucceeds = true;
    std::int32_t mInits = 0;
    std::int32_t mActivations = 0;
    std::function<void(bool)> mOnHide;
    std::vector<std::vector<std::string>> mLogins;
    LoginAnswer mLoginAnswer;
    bool mLoggedIn = false;
    std::string mUserId;
    std::int32_t mGeneration = 0;

    class LoginOperation;
};

}  // namespace platform
