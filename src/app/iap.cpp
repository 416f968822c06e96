/*
 * Carries traffic between the game and the platform activity in both directions. Outgoing commands
 * all go through the virtual do_cmd, whether a wrapper here or the seam filled by InstallSeams
 * starts them. Incoming texts enter at CallbackFromPlugin, which cuts off the first word and picks
 * a branch by it: device id, EEA flag, ad events or link share. Init has to run first, since it
 * creates the component and fills the seams before DoInit starts the exchange. The current bridge,
 * the device id and the route lookup are static state, so they are shared by the whole process.
 */
#include "app/iap.h"

#include <array>
#include <utility>

#include "foundation/log/FWDebugUtil.h"
#include "foundation/shell/GameGlobal.h"
#include "app/GoogleAdMobMgr.h"
#include "app/GoogleMobileAdsComponent.h"
#include "foundation/shell/UiEvents.h"
#include "app/iap_apple.h"
#include "assets/AssetBundleUri.h"
#include "engine/Application.h"
#include "engine/Files.h"
#include "engine/SceneObject.h"
#include "foundation/GCOptimize.h"
#include "foundation/kv_gameware.h"
#include "platform/Activity.h"
#include "platform/SocialClient.h"

namespace {

// The lookup is a function-local static, built on first use, so SetRouteLookup works even if it is
// called during static initialisation. Setter and reader share this one object.
iap::RouteLookup& Routes() {
    static iap::RouteLookup lookup;
    return lookup;
}

// The text split at its first blank; a missing second piece reads as empty.
std::pair<std::string_view, std::string_view> SplitFirst(std::string_view text) {
    // Only the first blank cuts: "uuid a b" gives "uuid" and "a b". For "uuid " the blank is at 4
    // and substr(5) on five characters is still legal, giving an empty view. Both pieces point
    // into the caller's text and must not outlive it.
    const std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos) return {text, {}};
    return {text.substr(0, blank), text.substr(blank + 1)};
}

bool InEditor() {
    const engine::RuntimePlatform p = engine::Application::platform();
    return p == engine::RuntimePlatform::WindowsEditor || p == engine::RuntimePlatform::OSXEditor;
}

// Looked up anew for each callback instead of being cached, and the result can be null, which the
// three ad handlers test first.
GoogleMobileAdsComponent* FindAds() {
    return GCOptimize::X_GetComponent<GoogleMobileAdsComponent>(GoogleAdMobMgr::GetSceneObject());
}

// The activity commands the bridge knows, which the "apicmd" text command may send.
constexpr std::array<std::string_view, 9> kKnownCommands = {
    "npa", "getADHeight", "getADWidth", "isCN", "getDebug", "login", "cancelalert", "alert", "switch",
};

}  // namespace

// ---- Creation -------------------------------------------------------------------------------

void iap::Init(engine::SceneObject* root) {
    if (instance) return;
    try {
        engine::SceneObject* object = engine::SceneObject::Create(std::string(kObjectName), root);
        iap* bridge = object->AddComponent<iap_apple>();
        // Set before the seams and DoInit, because the command seam finds the bridge through
        // instance and answers 0 while there is none.
        instance = bridge;
        InstallSeams();
        bridge->DoInit();
    } catch (const std::exception& e) {
        FWDebugUtil::Exception(e, "[iap] Init");
    }
}

void iap::InstallSeams() {
    using Seam = kv_gameware_net::ActivitySeam;
    Seam::SetMethod("GetUniquePsuedoID", [] { return platform::Activity::Current().CallString("GetUniquePsuedoID"); });
    Seam::SetMethod("GetGAID", [] { return platform::Activity::Current().CallString("GetGAID"); });
    // Reads instance at call time rather than capturing the bridge, so a command sent after the
    // object is destroyed answers 0 instead of using a dangling pointer.
    Seam::SetCommand([](const std::string& command, const std::string& parameter) -> std::int32_t {
        iap* bridge = instance.Get();
        return bridge ? bridge->do_cmd(command, parameter) : 0;
    });
    Seam::SetDeviceIdSource([] { return device_id; });
    for (std::string_view command : kKnownCommands) kv_gameware::RegisterApiCmd(std::string(command));
    Plumo::AssetBundleUri::SetActivityCall([](std::string_view method, std::string_view argument) {
        // A failure ends here as a log line, so the code that asked for the call gets no
        // exception.
        try {
            platform::Activity::Current().Call(method, {std::string(argument)});
        } catch (const std::exception& e) {
            FWDebugUtil::Exception(e, "[iap] activity call");
        }
    });
}

void iap::DoInit() {
    try {
        if (InEditor()) GenTstUUID();
        do_init(name(), std::string(kCallbackMethod));
        // Reached only if do_init did not throw; otherwise device_id keeps its earlier value.
        device_id = kv_gameware::DeviceIdForAdmob();
        FWDebugUtil::Log("do_init in device: {0}", device_id);
    } catch (const std::exception& e) {
        FWDebugUtil::Exception(e, "[iap] DoInit");
    }
}

// The file's content is taken as it stands, with no trimming. Without a readable file the id is
// "PC" plus the current time, so a time of 1700000000 gives "PC1700000000". If writing fails, that
// id still serves this run, but the next run makes another. The file name is appended directly, so
// the cache path must end in a separator.
void iap::GenTstUUID() {
    const std::string path = kv_gameware::GetCachePath() + "dev_id.txt";
    if (std::optional<std::string> text = engine::Files::ReadAll(path)) {
        device_id = std::move(*text);
    } else {
        FWDebugUtil::LogWarning("GenTstUUID: cannot read {0}", path);
        device_id = "PC" + std::to_string(kv_gameware::GetCurTime());
        if (!engine::Files::WriteAllAtomic(path, device_id))
            FWDebugUtil::LogWarning("GenTstUUID: cannot write {0}", path);
    }
    FWDebugUtil::Log("GenTstUUID:{0}", device_id);
    FWDebugUtil::Log("in API start, device_id:{0}", device_id);
}

// ---- The overridable calls ------------------------------------------------------------------

std::int32_t iap::do_init(const std::string&, const std::string&) {
    FWDebugUtil::LogNote("null func: do_init");
    return 0;
}

std::int32_t iap::do_setcallback(const std::string&, const std::string&) {
    FWDebugUtil::LogNote("null func: do_setcallback");
    return 0;
}

std::int32_t iap::do_cmd(const std::string& command, const std::string&) {
    FWDebugUtil::LogNote("null func: do_cmd:{0}", command);
    return 0;
}

void iap::getDebug() { do_cmd("getDebug", ""); }

void iap::StartLogin() { do_cmd("login", ""); }

void iap::clearAllNotification() { do_cmd("cancelalert", ""); }

// AlertMsg(30, "Energy is full") sends "30 Energy is full". The seconds come first so that the
// text may contain blanks itself.
void iap::AlertMsg(std::int32_t seconds, std::string_view text) {
    if (seconds > 0) do_cmd("alert", std::to_string(seconds) + " " + std::string(text));
}

void iap::SwitchAccount() { do_cmd("switch", ""); }

void iap::SetRouteLookup(RouteLookup lookup) { Routes() = std::move(lookup); }

// ---- Callbacks ------------------------------------------------------------------------------

void iap::CallbackFromPlugin(std::string_view text) {
    try {
        const auto [kind, payload] = SplitFirst(text);
        // Known kinds that need no action; without this line they would be logged as unknown.
        if (kind == "prompt" || kind == "lang" || kind == "debug") return;
        if (kind == "uuid") {
            FWDebugUtil::Log("uuid rst:{0}", payload);
            if (payload == "null" || payload.empty()) {
                // With no new id and no current one there is nothing final to report.
                if (device_id.empty()) return;
            } else {
                // The assignment copies the characters, which is needed because payload is only a
                // view into the callback text.
                device_id = payload;
            }
            FWDebugUtil::Log("**** final device_id:[{0}]", device_id);
        } else if (kind == "head") {
            if (payload == "fail")
                FWDebugUtil::Log("head fail!!!");
            else
                FWDebugUtil::Log("head ok: {0}", payload);
        } else if (kind == "eea") {
            if (payload == "1") {
                // Set before the event so that its listeners already read the new value. Payloads
                // other than "1" leave the flag as it was.
                GameGlobal::IsEEA = 1;
                UiEvents::CallOnEvent("ZANDOR_FLUSH_EEA");
            }
            FWDebugUtil::Log("eea {0}", GameGlobal::IsEEA);
        } else if (kind == "admob_banner") {
            OnAdmobBanner(payload);
        } else if (kind == "admob_inters") {
            OnAdmobInters(payload);
        } else if (kind == "admob_reward") {
            OnAdmobReward(payload);
        } else if (kind == "share_rst") {
            if (payload == "2") ShareLink();
            FWDebugUtil::Log("share_rst {0}", payload);
        } else {
            FWDebugUtil::Log("unknown rst:{0}", text);
        }
    } catch (const std::exception& e) {
        try {
            FWDebugUtil::Exception(e, "[iap] CallbackFromPlugin");
        } catch (const std::exception&) {
            // A failing log hook must not take the callback's failure out of the bridge.
        }
    }
}

void iap::OnAdmobBanner(std::string_view payload) {
    GoogleMobileAdsComponent* ads = FindAds();
    if (!ads) {
        FWDebugUtil::Log("admob_banner notfoundobj");
        return;
    }
    const auto [event, message] = SplitFirst(payload);
    // The banner is closed before the event is passed on, and the event still goes to
    // OnBannerEvent like the others.
    if (event == "onAdClosed") ads->CloseBanner();
    if (!ads->OnBannerEvent(event, message)) FWDebugUtil::Log("admob_banner unknown {0}", event);
}

void iap::OnAdmobInters(std::string_view payload) {
    GoogleMobileAdsComponent* ads = FindAds();
    if (!ads) {
        FWDebugUtil::Log("admob_inters notfoundobj");
        return;
    }
    const auto [event, message] = SplitFirst(payload);
    if (!ads->OnIntersEvent(event, message)) FWDebugUtil::Log("admob_inters unknown {0}", event);
}

void iap::OnAdmobReward(std::string_view payload) {
    GoogleMobileAdsComponent* ads = FindAds();
    if (!ads) {
        FWDebugUtil::Log("admob_reward notfoundobj");
        return;
    }
    // "<event> <a> <b>": b is everything after the second blank.
    const auto [event, rest] = SplitFirst(payload);
    // A payload "done gold 5 x" gives event "done", a "gold" and b "5 x". With "done" alone, a and
    // b are both empty.
    const auto [a, b] = SplitFirst(rest);
    if (!ads->OnRewardEvent(event, a, b)) FWDebugUtil::Log("admob_reward unknown {0}", event);
}

void iap::ShareLink() {
    const std::string key = "share_" + Plumo::AssetBundleUri::m_app_platform();
    std::optional<std::string> link;
    // The lookup is tested first because calling an empty std::function throws. A missing lookup
    // and an unknown key both leave link unset and end in the same error line.
    if (const RouteLookup& routes = Routes()) link = routes(key);
    if (!link) {
        FWDebugUtil::LogError("[iap] share: no route {0}", key);
        return;
    }
    // The result handler captures nothing, so it does not depend on this component still existing
    // when it runs. A cancelled share is logged as a failure, possibly with an empty error text.
    platform::SocialClient::Current().ShareLink({*link, "", "", ""}, [](const platform::SocialClient::ShareResult& r) {
        if (r.cancelled || !r.error.empty())
            FWDebugUtil::Log("FB share fail: {0}", r.error);
        else if (r.postId.empty())
            FWDebugUtil::Log("FB share ok.");
        else
            FWDebugUtil::Log("FB share ok. {0}", r.postId);
    });
}
