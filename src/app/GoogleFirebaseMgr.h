// The analytics manager: starts the analytics client (platform::AnalyticsClient, the stand-in
// for the analytics service's library), gives it the user id and session settings, and logs
// the events that scripts report: named events with text parameters, and the standard
// level-up event. Events whose name holds "Adward", and level-ups, also go to the activity's
// social event log (FB_logAdImpressionEvent, FB_logAchieveLevelEvent).
//
// Start-up: before the manager's first frame it asks the client to check its dependencies.
// The check completes on the main thread at a later frame boundary (the manager polls the
// client every frame); when the library is available the manager switches collection on,
// sets the sign-up-method user property to the platform name, the user id to the device id
// and the session time-out to 30 minutes; otherwise it logs the error.
//
// Event parameters come as a JSON object text; each member becomes one text parameter in
// document order: a text member as it is, null as the empty text, and any other value
// (number, true/false, array, object) as its compact JSON text. An empty (or blank)
// parameter text counts as no object.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "platform/AnalyticsClient.h"

class GoogleFirebaseMgr : public engine::Component {
public:
    static constexpr std::string_view kObjectName = "GoogleFirebaseMgr";
    static constexpr std::int64_t kSessionTimeoutMilliseconds = 30LL * 60 * 1000;

    // The manager; none before Init (and once its object is destroyed).
    static inline engine::Ref<GoogleFirebaseMgr> mInstance;
    // The library's dependency status; set when the start-up check completes.
    static inline platform::DependencyStatus mDependencyStatus = platform::DependencyStatus::UnavailableOther;
    // The parameter list, reused by every LogEvent (cleared at the start of each).
    static inline std::vector<platform::AnalyticsParameter> pl;

    // Creates the manager once: the scene object "GoogleFirebaseMgr" under `root` (the root
    // component's object; none: a top-level object) with this component. Nothing when a
    // manager exists. The root component calls it after the consent manager in load step 1.
    static void Init(engine::SceneObject* root = nullptr);
    // The manager's scene object, or none.
    static engine::SceneObject* GetSceneObject();

    // Logs the event `name` with the members of the JSON object `parameterText` as text
    // parameters. Without a manager: the warning "GoogleFirebaseMgr not init ."; text that
    // does not parse: the error "Bad json str: {0}" and no event; JSON that is not an
    // object: no event and no log line.
    static void LogEvent(std::string_view name, std::string_view parameterText);
    // Logs the standard level-up event (level, character) and sends the level in decimal to
    // the activity's FB_logAchieveLevelEvent.
    static void EventLevelUp(std::int64_t level, std::string_view character);

    GoogleFirebaseMgr() = default;

protected:
    void Start() override;
    void Update() override;

private:
    static void OnDependencies(platform::DependencyStatus status);
};
