// The stand-in for the analytics service's client library (Firebase Analytics on a phone).
// Nothing leaves the machine: the settings it is given (collection switch, user id, user
// properties, session time-out) are kept and every logged event is recorded in order, so
// that tests and the program can read back what was reported.
//
// The start-up dependency check completes asynchronously, as the real library's does, but
// on the main thread: CheckAndFixDependenciesAsync only records the request, and the next
// Poll (the analytics manager polls once a frame) completes it with the configured status
// (Available unless SetDependencyResult says otherwise).
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

// The library's dependency status.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdaterequired,
    UnavailableUpdating,
    UnavailableOther,
};

// "Available", "UnavailableDisabled", ...
const char* DependencyStatusName(DependencyStatus status);

// One event parameter: a text, a 64-bit integer or a floating-point number.
struct AnalyticsParameter {
    std::string name;
    std::variant<std::string, std::int64_t, double> value;

    bool operator==(const AnalyticsParameter&) const = default;
};

struct AnalyticsEvent {
    std::string name;
    std::vector<AnalyticsParameter> parameters;

    bool operator==(const AnalyticsEvent&) const = default;
};

class AnalyticsClient {
public:
    // The library's standard names.
    static constexpr std::string_view EventLevelUp = "level_up";
    static constexpr std::string_view ParameterLevel = "level";
    static constexpr std::string_view ParameterCharacter = "character";
    static constexpr std::string_view UserPropertySignUpMethod = "sign_up_method";

    static AnalyticsClient& Current();

    // ---- Start-up ----------------------------------------------------------------------
    using DependencyCallback = std::function<void(DependencyStatus)>;
    // Completed by the next Poll. A second request before that replaces the first.
    void CheckAndFixDependenciesAsync(DependencyCallback done);
    // Completes a waiting dependency check; nothing when none waits.
    void Poll();
    bool DependencyCheckPending() const { return static_cast<bool>(mPendingCheck); }
    void SetDependencyResult(DependencyStatus status) { mDependencyResult = status; }

    // ---- Settings and events -----------------------------------------------------------
    void SetAnalyticsCollectionEnabled(bool enabled) { mCollectionEnabled = enabled; }
    void SetUserProperty(std::string_view name, std::string_view value);
    void SetUserId(std::string_view id) { mUserId = id; }
    void SetSessionTimeoutDuration(std::int64_t milliseconds) { mSessionTimeoutMs = milliseconds; }
    void LogEvent(std::string_view name, std::vector<AnalyticsParameter> parameters = {});
    // The library's default app is released at quit.
    void DisposeDefaultApp() { mDisposed = true; }

    // ---- What was reported -------------------------------------------------------------
    bool collectionEnabled() const { return mCollectionEnabled; }
    const std::string& userId() const { return mUserId; }
    // 0 until set.
    std::int64_t sessionTimeoutMilliseconds() const { return mSessionTimeoutMs; }
    const std::map<std::string, std::string, std::less<>>& userProperties() const { return mUserProperties; }
    const std::vector<AnalyticsEvent>& events() const { return mEvents; }
    bool disposed() const { return mDisposed; }

    // Back to the state at start-up.
    void Reset();

private:
    AnalyticsClient() = default;

    DependencyCallback mPendingCheck;
    DependencyStatus mDependencyResult = DependencyStatus::Available;
    bool mCollectionEnabled = false;
    std::string mUserId;
    std::int64_t mSessionTimeoutMs = 0;
    std::map<std::string, std::string, std::less<>> mUserProperties;
    std::vector<AnalyticsEvent> mEvents;
    bool mDisposed = false;
};

}  // namespace platform
