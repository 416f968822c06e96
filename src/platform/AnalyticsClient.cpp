/*
 * Keeps settings and events in memory and holds at most one dependency check, which Poll completes
 * with the status configured at that moment.
 */
#include "platform/AnalyticsClient.h"

#include <utility>

namespace platform {

const char* DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    // Reached only by a value that is none of the enumerators.
    return "UnavailableOther";
}

AnalyticsClient& AnalyticsClient::Current() {
    static AnalyticsClient client;
    return client;
}

void AnalyticsClient::CheckAndFixDependenciesAsync(DependencyCallback done) { mPendingCheck = std::move(done); }

void AnalyticsClient::Poll() {
    if (!mPendingCheck) return;
    DependencyCallback done = std::move(mPendingCheck);
    // Cleared before the call, since a moved-from std::function has no specified state. The
    // callback may thus request another check, which waits for the next Poll.
    mPendingCheck = nullptr;
    done(mDependencyResult);
}

void AnalyticsClient::SetUserProperty(std::string_view name, std::string_view value) {
    mUserProperties[std::string(name)] = std::string(value);
}

void AnalyticsClient::LogEvent(std::string_view name, std::vector<AnalyticsParameter> parameters) {
    mEvents.push_back({std::string(name), std::move(parameters)});
}

// Assigning a fresh object also resets later added members through their initializers; a waiting
// check is dropped without being called.
void AnalyticsClient::Reset() { *this = AnalyticsClient(); }

}  // namespace platform
