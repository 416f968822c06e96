// A running scene with the stand-in activity, social and analytics clients reset, the UI
// events and the log captured, and the bridge's static state back at its start values.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "foundation/log/FWStringBuilder.h"
#include "foundation/shell/GameGlobal.h"
#include "app/GoogleFirebaseMgr.h"
#include "foundation/shell/UiEvents.h"
#include "app/iap.h"
#include "assets/AssetBundleUri.h"
#include "engine/Application.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "foundation/kv_gameware.h"
#include "platform/Activity.h"
#include "platform/AnalyticsClient.h"
#include "platform/SocialClient.h"
#include "support/TestSupport.h"

namespace activitytest {

struct RaisedEvent {
    std::string name;
    std::vector<std::string> args;
    bool operator==(const RaisedEvent&) const = default;
};

// Puts the process-wide state of the bridge and its stand-ins back to the start; the
// fixture does it when it begins (before the runtime exists) and when it ends (after the
// runtime is gone).
void ResetStatics();

struct StaticsReset {
    StaticsReset() { ResetStatics(); }
    ~StaticsReset() { ResetStatics(); }
};

inline void ResetStatics() {
    platform::Activity::Current().Reset();
    platform::SocialClient::Current().Reset();
    platform::AnalyticsClient::Current().Reset();
    kv_gameware_net::ActivitySeam::Reset();
    kv_gameware::ResetCommandSeams();
    GameGlobal::Reset();
    engine::Application::Reset();
    iap::device_id = std::string(iap::kInitialDeviceId);
    iap::SetRouteLookup({});
    Plumo::AssetBundleUri::SetActivityCall({});
    GoogleFirebaseMgr::mDependencyStatus = platform::DependencyStatus::UnavailableOther;
    GoogleFirebaseMgr::pl.clear();
}

class ActivityFixture : public ::testing::Test {
protected:
    ActivityFixture() {
        UiEvents::SetSink([this](std::string_view name, UiEvents::Args args) {
            RaisedEvent event{std::string(name), {}};
            for (const FormatArg& arg : args) {
                const FormatArg one[] = {arg};
                event.args.push_back(FWStringBuilder::Format("{0}", one));
            }
            events.push_back(std::move(event));
        });
    }
    ~ActivityFixture() override { UiEvents::SetSink({}); }

    platform::Activity& activity() { return platform::Activity::Current(); }

    // The root object that the root component would own.
    engine::SceneObject* Root() {
        if (!mRoot) mRoot = engine::SceneObject::Create("GameApp");
        return mRoot;
    }
    // Creates the bridge under the root, with a known pseudo id, and forgets the calls and
    // log lines of its start.
    void StartBridge(std::string pseudoId = "pseudo-1") {
        activity().SetPseudoId(std::move(pseudoId));
        iap::Init(Root());
        activity().ClearCalls();
        log.Clear();
    }
    // Injects a callback text and runs the frame that delivers it.
    void Deliver(std::string text) {
        activity().InjectCallback(std::move(text));
        runtime.RunFrame();
    }
    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const RaisedEvent& e : events) names.push_back(e.name);
        return names;
    }
    std::vector<std::string> Notes() const { return log.Texts(engine::LogType::Log); }

    StaticsReset statics;
    engine::Runtime runtime;
    testsupport::LogCapture log;
    std::vector<RaisedEvent> events;

private:
    engine::SceneObject* mRoot = nullptr;
};

}  // namespace activitytest
