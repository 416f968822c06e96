// The stand-in for the social service's client (Facebook on a phone): the link share that the
// activity bridge asks for. Nothing is posted and no program is started: each share request
// is recorded (ShareRequests()) and completes at once, inside ShareLink, with the result set
// by SetShareResult (by default: shared, no post id).
//
// Main thread only.
#pragma once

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

    static SocialClient& Current();

    // Records the request and calls `done` with the configured result before returning.
    void ShareLink(ShareRequest request, const std::function<void(const ShareResult&)>& done);

    const std::vector<ShareRequest>& ShareRequests() const { return mShares; }
    void SetShareResult(ShareResult result) { mResult = std::move(result); }

    // Forgets the requests and the configured result.
    void Reset();

private:
    SocialClient() = default;

    std::vector<ShareRequest> mShares;
    ShareResult mResult;
};

}  // namespace platform
