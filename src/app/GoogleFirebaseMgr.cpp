/*
 * Starts the analytics client and passes reported events on to it. Start hands OnDependencies to
 * the client as the completion of its check, and Update polls the client so that the check can
 * complete. LogEvent and EventLevelUp are static entry points that send to the client first and to
 * the activity second. Both log an exception instead of passing it to the caller.
 */
#include "app/GoogleFirebaseMgr.h"

#include <nlohmann/json.hpp>

#include <string>

#include "foundation/log/FWDebugUtil.h"
#include "assets/AssetBundleUri.h"
#include "engine/JsonReader.h"
#include "engine/SceneObject.h"
#include "foundation/kv_gameware.h"
#include "platform/Activity.h"

namespace {

// A member's value as the text of its parameter.
std::string ValueText(const nlohmann::ordered_json& value) {
    // Taken directly, because dump would put quotes around the text.
    if (value.is_string()) return value.get<std::string>();
    if (value.is_null()) return {};
    // An indent of -1 gives the compact form, such as [1,2] for an array. The replace handler
    // substitutes invalid UTF-8, where the default one would throw.
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

}  // namespace

void GoogleFirebaseMgr::Init(engine::SceneObject* root) {
    if (mInstance) return;
    try {
        engine::SceneObject* object = engine::SceneObject::Create(std::string(kObjectName), root);
        mInstance = object->AddComponent<GoogleFirebaseMgr>();
    } catch (const std::exception& e) {
        FWDebugUtil::Exception(e, "[GoogleFirebaseMgr] Init");
    }
}

engine::SceneObject* GoogleFirebaseMgr::GetSceneObject() {
    GoogleFirebaseMgr* manager = mInstance.Get();
    return manager ? &manager->sceneObject() : nullptr;
}

void GoogleFirebaseMgr::Start() {
    platform::AnalyticsClient::Current().CheckAndFixDependenciesAsync(&GoogleFirebaseMgr::OnDependencies);
}

void GoogleFirebaseMgr::Update() { platform::AnalyticsClient::Current().Poll(); }

void GoogleFirebaseMgr::OnDependencies(platform::DependencyStatus status) {
    try {
        mDependencyStatus = status;
        if (status != platform::DependencyStatus::Available) {
            FWDebugUtil::LogError("Could not resolve all Firebase dependencies: {0}", platform::DependencyStatusName(status));
            // Collection, user id and session time-out stay unset in this case.
            return;
        }
        platform::AnalyticsClient& client = platform::AnalyticsClient::Current();
        client.SetAnalyticsCollectionEnabled(true);
        FWDebugUtil::LogNote("Set user properties.");
        client.SetUserProperty(platform::AnalyticsClient::UserPropertySignUpMethod,
                               Plumo::AssetBundleUri::m_app_platform());
        client.SetUserId(kv_gameware::GetDeviceID());
        client.SetSessionTimeoutDuration(kSessionTimeoutMilliseconds);
    } catch (const std::exception& e) {
        FWDebugUtil::Exception(e, "[GoogleFirebaseMgr] start");
    }
}

void GoogleFirebaseMgr::LogEvent(std::string_view name, std::string_view parameterText) {
    try {
        // Only the manager's existence matters here; no instance data is used.
        if (!mInstance) {
            FWDebugUtil::LogWarning("GoogleFirebaseMgr not init .");
            return;
        }
        if (IsBlank(parameterText)) return;
        nlohmann::ordered_json parameters;
        // A separate try gives malformed script text its own message; other failures go to the
        // outer handler.
        try {
            parameters = engine::JsonReader::Parse<nlohmann::ordered_json>(parameterText);
        } catch (const nlohmann::json::exception& e) {
            FWDebugUtil::LogError("Bad json str: {0}", e.what());
            return;
        }
        if (!parameters.is_object()) return;
        pl.clear();
        // ordered_json keeps the members in document order, where plain json would sort them by
        // key.
        for (const auto& [key, value] : parameters.items()) pl.push_back({key, ValueText(value)});
        platform::AnalyticsClient::Current().LogEvent(name, pl);
        // A case-sensitive match anywhere in the name. The activity gets the name without the
        // parameters, and only after the client call has returned.
        if (name.find("Adward") != std::string_view::npos)
            platform::Activity::Current().Call("FB_logAdImpressionEvent", {std::string(name)});
    } catch (const std::exception& e) {
        FWDebugUtil::Exception(e, "[GoogleFirebaseMgr] LogEvent");
    }
}

// Works without a manager, unlike LogEvent. The level goes to the client as an integer and to the
// activity as text.
void GoogleFirebaseMgr::EventLevelUp(std::int64_t level, std::string_view character) {
    try {
        platform::AnalyticsClient::Current().LogEvent(
            platform::AnalyticsClient::EventLevelUp,
            {{std::string(platform::AnalyticsClient::ParameterLevel), level},
             {std::string(platform::AnalyticsClient::ParameterCharacter), std::string(character)}});
        // Not reached when the client call above throws.
        platform::Activity::Current().Call("FB_logAchieveLevelEvent", {std::to_string(level)});
    } catch (const std::exception& e) {
        FWDebugUtil::Exception(e, "[GoogleFirebaseMgr] EventLevelUp");
    }
}
