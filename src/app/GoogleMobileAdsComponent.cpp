/*
 * Runs three ad slots (banner, interstitial, rewarded video) by sending named commands to the
 * activity and taking named events back. Request picks the unit id for a slot, and the On...Event
 * methods look up the event word in a table that leads to the matching Handle method. Handlers
 * write the slot's state to nStatus and do not call the status callback; Update later compares it
 * with nSprite, the state last reported. nDone carries the reward amount from the rewarded event
 * to the close event and to the callback.
 */
#include "app/GoogleMobileAdsComponent.h"

#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "foundation/log/FWDebugUtil.h"
#include "foundation/shell/GameGlobal.h"
#include "foundation/shell/UiEvents.h"
#include "app/iap.h"
#include "engine/SceneObject.h"
#include "foundation/GCOptimize.h"
#include "platform/Activity.h"

namespace {

// What differs between the three slots' requests.
struct SlotRequest {
    std::string_view testUnit;
    std::string_view logText;
    std::string_view method;
};

// Request indexes this table by slot number, so the rows have to stay in the order of the slot
// constants.
constexpr std::array<SlotRequest, GoogleMobileAdsComponent::kSlotCount> kRequests = {{
    {GoogleMobileAdsComponent::kTestBannerUnit, "admob testmode: {0}, bannerid: {1}, npa: {2}", "AdmobRequestBanner"},
    {GoogleMobileAdsComponent::kTestIntersUnit, "admob testmode: {0}, intersid: {1}, npa: {2}", "AdmobRequestInters"},
    {GoogleMobileAdsComponent::kTestRewardUnit, "admob testmode: {0}, rewardid: {1}, npa: {2}", "AdmobRequestReward"},
}};

using Handler = void (*)(GoogleMobileAdsComponent& ads, std::string_view a, std::string_view b);
// One event word and its action. The action is a plain function pointer, so the lambdas in the
// tables cannot capture; the component comes in as an argument.
struct EventEntry {
    std::string_view word;
    Handler run;
};

using Ads = GoogleMobileAdsComponent;
using SV = std::string_view;

// The tables share one handler signature so that Dispatch fits them all; banner events leave the
// second text unused.
const std::array<EventEntry, 5> kBannerEvents = {{
    {"onAdLoaded", [](Ads& ads, SV, SV) { ads.HandleAdLoaded(); }},
    {"onAdFailedToLoad", [](Ads& ads, SV message, SV) { ads.HandleFailedToReceiveAd(message); }},
    {"onAdOpened", [](Ads& ads, SV, SV) { ads.HandleAdOpened(); }},
    {"onAdLeftApplication", [](Ads& ads, SV, SV) { ads.HandleAdLeftApplication(); }},
    {"onAdClosed", [](Ads& ads, SV, SV) { ads.HandleAdClosed(); }},
}};

// The words are the same as the banner's, so the slot is told apart by the table searched and not
// by the word.
const std::array<EventEntry, 5> kIntersEvents = {{
    {"onAdLoaded", [](Ads& ads, SV, SV) { ads.HandleInterstitialLoaded(); }},
    {"onAdFailedToLoad", [](Ads& ads, SV message, SV) { ads.HandleInterstitialFailedToLoad(message); }},
    {"onAdOpened", [](Ads& ads, SV, SV) { ads.HandleInterstitialOpened(); }},
    {"onAdLeftApplication", [](Ads& ads, SV, SV) { ads.HandleInterstitialLeftApplication(); }},
    {"onAdClosed", [](Ads& ads, SV, SV) { ads.HandleInterstitialClosed(); }},
}};

// The two texts change meaning with the word: the parts of an error message for a failed load, the
// reward's type and amount for onRewarded.
const std::array<EventEntry, 8> kRewardEvents = {{
    {"onRewardedVideoAdLoaded", [](Ads& ads, SV, SV) { ads.HandleRewardBasedVideoLoaded(); }},
    {"onRewardedVideoAdFailedToLoad",
     [](Ads& ads, SV a, SV b) {
         // Joined with a space when both are there: "3" and "No fill" become "3 No fill". With an
         // empty second text no trailing space is added.
         const std::string message = b.empty() ? std::string(a) : std::string(a) + " " + std::string(b);
         ads.HandleRewardBasedVideoFailedToLoad(message);
     }},
    {"onRewardedVideoAdOpened", [](Ads& ads, SV, SV) { ads.HandleRewardBasedVideoOpened(); }},
    {"onRewardedVideoStarted", [](Ads& ads, SV, SV) { ads.HandleRewardBasedVideoStarted(); }},
    {"onRewardedVideoCompleted", [](Ads& ads, SV, SV) { ads.HandleRewardBasedVideoCompleted(); }},
    {"onRewardedVideoAdLeftApplication", [](Ads& ads, SV, SV) { ads.HandleRewardBasedVideoLeftApplication(); }},
    {"onRewardedVideoAdClosed", [](Ads& ads, SV, SV) { ads.HandleRewardBasedVideoClosed(); }},
    {"onRewarded", [](Ads& ads, SV type, SV amount) { ads.HandleRewardBasedVideoRewarded(type, amount); }},
}};

// Runs the entry whose word equals the event exactly. False means that the word is unknown and
// nothing was run. N lets tables of different lengths share the code.
template <std::size_t N>
bool Dispatch(const std::array<EventEntry, N>& table, Ads& ads, SV event, SV a, SV b) {
    for (const EventEntry& entry : table) {
        if (entry.word == event) {
            entry.run(ads, a, b);
            return true;
        }
    }
    return false;
}

// A decimal int32 with an optional sign, nothing else; none otherwise.
std::optional<std::int32_t> ParseInt32(std::string_view text) {
    // from_chars understands a leading "-" but not a "+", so one plus is taken off first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    // A lone "+" leaves nothing to parse, and a second plus, as in "++5", is refused.
    if (text.empty() || text.front() == '+') return std::nullopt;
    std::int32_t value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "10x" stops at the x and gives none. "3000000000" is out of
    // range for int32 and gives none too.
    if (ec != std::errc{} || ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

// For commands without arguments; a failure is logged under the command's name and the caller is
// not told of it.
void CallActivity(std::string_view method) {
    try {
        platform::Activity::Current().Call(method);
    } catch (const std::exception& e) {
        FWDebugUtil::Exception(e, "[GoogleMobileAdsComponent] " + std::string(method));
    }
}

}  // namespace

// Finds the ads component on the object or adds one, so repeated calls do not pile up components.
// A null object gives null.
GoogleMobileAdsComponent* GoogleMobileAdsComponent::CheckArg(engine::SceneObject* object) {
    if (!object) return nullptr;
    if (auto* ads = GCOptimize::X_GetComponent<GoogleMobileAdsComponent>(object)) return ads;
    return object->AddComponent<GoogleMobileAdsComponent>();
}

void GoogleMobileAdsComponent::Awake() {
    // Both arrays start out equal, so ReportStatus stays quiet until a slot's status really
    // changes.
    nStatus.fill(kStatusNone);
    nSprite.fill(kStatusNone);
}

void GoogleMobileAdsComponent::OnDestroy() {
    // Both callbacks are dropped here, so neither outlives the component through it.
    onStatusChanged = nullptr;
    ClearScriptFunc();
}

void GoogleMobileAdsComponent::SetScriptFunc(ScriptFunction function) { callbackFunc = std::move(function); }

void GoogleMobileAdsComponent::ClearScriptFunc() {
    // Disposed before it is let go. Afterwards the member is empty, so a second call, such as
    // OnDestroy after an explicit clear, does nothing.
    if (callbackFunc) callbackFunc->Dispose();
    callbackFunc.reset();
}

// ---- Requests and shows ---------------------------------------------------------------------

void GoogleMobileAdsComponent::Request(std::int32_t slot) {
    // The index is not checked: slot has to be one of the three slot constants, which is what the
    // public Request methods pass.
    const SlotRequest& r = kRequests[static_cast<std::size_t>(slot)];
    try {
        const std::int32_t testAds = GameGlobal::TestADS;
        iap* bridge = iap::instance.Get();
        // Asked anew for each request. It is 1 only when the bridge exists and answers exactly 1;
        // with no bridge, or any other answer, 0 is sent.
        const std::int32_t npa = bridge && bridge->do_cmd("npa", "") == 1 ? 1 : 0;
        // Anything but banner or interstitial falls through to the reward id.
        const std::string& configured = slot == kBanner ? bannerId : slot == kInterstitial ? intersId : rewardId;
        // Any non-zero TestADS replaces the configured id with the slot's test unit.
        const std::string unit = testAds != 0 ? std::string(r.testUnit) : configured;
        FWDebugUtil::LogNote(r.logText, testAds, unit, npa);
        // The activity receives the unit id first and npa second, for all three methods.
        platform::Activity::Current().Call(r.method, {unit, npa});
    } catch (const std::exception& e) {
        FWDebugUtil::Exception(e, "[GoogleMobileAdsComponent] " + std::string(r.method));
    }
}

void GoogleMobileAdsComponent::RequestBanner() { Request(kBanner); }

void GoogleMobileAdsComponent::RequestInterstitial() { Request(kInterstitial); }

void GoogleMobileAdsComponent::RequestRewardBasedVideo() { Request(kRewardedVideo); }

void GoogleMobileAdsComponent::ShowBanner() {
    // HandleAdLoaded calls this after every load, so a banner already on screen must not send the
    // command again.
    if (mShowingBanner) return;
    try {
        platform::Activity::Current().Call("AdmobShowBanner");
        // Set after the call and not before: if the call throws, the flag stays false and the next
        // load tries again. CallActivity swallows that failure, so it is not used here.
        mShowingBanner = true;
    } catch (const std::exception& e) {
        FWDebugUtil::Exception(e, "[GoogleMobileAdsComponent] AdmobShowBanner");
    }
}

// mShowingBanner is left alone here; it is cleared when the activity reports the close through
// HandleAdClosed.
void GoogleMobileAdsComponent::CloseBanner() { CallActivity("AdmobCloseBanner"); }

void GoogleMobileAdsComponent::ShowInterstitial() { CallActivity("AdmobShowInters"); }

void GoogleMobileAdsComponent::ShowRewardBasedVideo() { CallActivity("AdmobShowReward"); }

// ---- Banner events --------------------------------------------------------------------------

void GoogleMobileAdsComponent::HandleAdLoaded() {
    FWDebugUtil::LogNote("HandleAdLoaded event received");
    nStatus[kBanner] = kStatusLoaded;
    // The banner is shown as soon as it has loaded. The other two slots only record the load and
    // wait for their Show method.
    ShowBanner();
}

void GoogleMobileAdsComponent::HandleFailedToReceiveAd(std::string_view message) {
    FWDebugUtil::LogNote("HandleFailedToReceiveAd event received with message: {0}", message);
    // Cleared so that ShowBanner sends its command again after the next successful load.
    mShowingBanner = false;
    nStatus[kBanner] = kStatusNone;
}

void GoogleMobileAdsComponent::HandleAdOpened() { FWDebugUtil::LogNote("HandleAdOpened event received"); }

void GoogleMobileAdsComponent::HandleAdLeftApplication() {
    FWDebugUtil::LogNote("HandleAdLeftApplication event received");
    // Leaving the application is passed to the UI as a click on the ad; the slot's status does not
    // change.
    UiEvents::CallOnEvent("ADMOB_BANNER_ADCLICK");
}

void GoogleMobileAdsComponent::HandleAdClosed() {
    FWDebugUtil::LogNote("HandleAdClosed event received");
    // Flag and status go back together, so a later load starts from the same state as the first
    // one.
    mShowingBanner = false;
    nStatus[kBanner] = kStatusNone;
}

// ---- Interstitial events --------------------------------------------------------------------

void GoogleMobileAdsComponent::HandleInterstitialLoaded() {
    FWDebugUtil::LogNote("HandleInterstitialLoaded event received");
    nStatus[kInterstitial] = kStatusLoaded;
}

void GoogleMobileAdsComponent::HandleInterstitialFailedToLoad(std::string_view message) {
    FWDebugUtil::LogNote("HandleInterstitialFailedToLoad event received with message: {0}", message);
    nStatus[kInterstitial] = kStatusNone;
}

void GoogleMobileAdsComponent::HandleInterstitialOpened() {
    FWDebugUtil::LogNote("HandleInterstitialOpened event received");
}

void GoogleMobileAdsComponent::HandleInterstitialLeftApplication() {
    FWDebugUtil::LogNote("HandleInterstitialLeftApplication event received");
    UiEvents::CallOnEvent("ADMOB_INTERS_ADCLICK");
}

void GoogleMobileAdsComponent::HandleInterstitialClosed() {
    FWDebugUtil::LogNote("HandleInterstitialClosed event received");
    // Both UI events are sent before the status changes; the status callback learns of the close
    // separately, through ReportStatus.
    UiEvents::CallOnEvent("SCENE_VIDEOMUSIC_VERBOSE");
    UiEvents::CallOnEvent("ADMOB_INTERS_CLOSED");
    nStatus[kInterstitial] = kStatusNone;
}

// ---- Rewarded video events ------------------------------------------------------------------

void GoogleMobileAdsComponent::HandleRewardBasedVideoLoaded() {
    FWDebugUtil::LogNote("HandleRewardBasedVideoLoaded event received");
    nStatus[kRewardedVideo] = kStatusLoaded;
}

void GoogleMobileAdsComponent::HandleRewardBasedVideoFailedToLoad(std::string_view message) {
    FWDebugUtil::LogNote("HandleRewardBasedVideoFailedToLoad event received with message: {0}", message);
    // nDone is not touched by a failed load.
    nStatus[kRewardedVideo] = kStatusNone;
}

void GoogleMobileAdsComponent::HandleRewardBasedVideoOpened() {
    FWDebugUtil::LogNote("HandleRewardBasedVideoOpened event received");
}

void GoogleMobileAdsComponent::HandleRewardBasedVideoStarted() {
    FWDebugUtil::LogNote("HandleRewardBasedVideoStarted event received");
}

void GoogleMobileAdsComponent::HandleRewardBasedVideoCompleted() {
    FWDebugUtil::LogNote("HandleRewardBasedVideoCompleted event received");
}

void GoogleMobileAdsComponent::HandleRewardBasedVideoLeftApplication() {
    FWDebugUtil::LogNote("HandleRewardBasedVideoLeftApplication event received");
    UiEvents::CallOnEvent("ADMOB_REWARD_ADCLICK");
}

void GoogleMobileAdsComponent::HandleRewardBasedVideoClosed() {
    FWDebugUtil::LogNote("HandleRewardBasedVideoClosed event received");
    UiEvents::CallOnEvent("SCENE_VIDEOMUSIC_VERBOSE");
    // The amount comes from HandleRewardBasedVideoRewarded, so that event has to arrive before the
    // close for the reward to be announced. An amount of 10 fires ADMOB_REWARD_GET; 0 or a
    // negative one does not.
    if (nDone > 0) UiEvents::CallOnEvent("ADMOB_REWARD_GET");
}

void GoogleMobileAdsComponent::HandleRewardBasedVideoRewarded(std::string_view type, std::string_view amount) {
    FWDebugUtil::LogNote("HandleRewardBasedVideoRewarded event received for {0} {1}", type, amount);
    // "10" sets nDone to 10. Text such as "10.0" or an empty amount is logged and leaves nDone as
    // it was.
    if (std::optional<std::int32_t> value = ParseInt32(amount))
        nDone = *value;
    else
        FWDebugUtil::LogWarning("[GoogleMobileAdsComponent] reward amount is not a decimal int32: \"{0}\"", amount);
}

// ---- Event tables ---------------------------------------------------------------------------

bool GoogleMobileAdsComponent::OnBannerEvent(std::string_view event, std::string_view message) {
    // Banner events carry at most one text, so the second is passed empty.
    return Dispatch(kBannerEvents, *this, event, message, {});
}

bool GoogleMobileAdsComponent::OnIntersEvent(std::string_view event, std::string_view message) {
    return Dispatch(kIntersEvents, *this, event, message, {});
}

bool GoogleMobileAdsComponent::OnRewardEvent(std::string_view event, std::string_view a, std::string_view b) {
    // Both texts are handed on as they come; the table entry decides what they mean.
    return Dispatch(kRewardEvents, *this, event, a, b);
}

// ---- Status report --------------------------------------------------------------------------

void GoogleMobileAdsComponent::Update() { ReportStatus(); }

// Compares current with last reported status, so what counts is the state at the time of the call:
// a slot that loads and then fails between two calls ends where it began and is not reported.
void GoogleMobileAdsComponent::ReportStatus() {
    for (std::size_t slot = 0; slot < kSlotCount; ++slot) {
        if (nSprite[slot] == nStatus[slot]) continue;
        // Recorded before the callback runs, so a callback that throws is not called again for the
        // same change. A change that happens while no callback is set is recorded too and is not
        // reported later.
        nSprite[slot] = nStatus[slot];
        // A copy: the callback may replace or clear itself.
        StatusCallback callback = onStatusChanged;
        if (!callback) continue;
        // Inside the loop, so an exception for one slot does not keep the remaining slots from
        // being reported.
        try {
            // nDone goes along for every slot, not just for rewarded video.
            callback(static_cast<std::int32_t>(slot), nSprite[slot], nDone);
        } catch (const std::exception& e) {
            FWDebugUtil::Exception(e, "[GoogleMobileAdsComponent] status callback");
        }
    }
}
