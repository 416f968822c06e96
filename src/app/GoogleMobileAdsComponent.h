// The ads component on the ads holder's object (GoogleAdMobMgr): for each of the three ad
// slots (0 banner, 1 interstitial, 2 rewarded video) it keeps a status that scripts watch,
// asks the activity to request, show and close ads, turns the activity's ad events (handed
// over by the activity bridge) into status changes and UI events, and reports each status
// change to one status callback in the next frame.
//
// Statuses: the component writes 0 (nothing loaded: at creation, after a failed load,
// after a close) and 2 (an ad is loaded); scripts may write any value into nStatus, and it
// is reported the same way. Every frame, slot 0, 1, 2 in this order: when the reported copy
// nSprite differs from nStatus it takes the new value and onStatusChanged, when set, is
// called with (slot, status, nDone). A change undone within one frame is not reported.
//
// Requests: the activity is asked "npa" through the bridge before each request; with
// GameGlobal::TestADS not 0 the ad service's published test unit of the slot is requested
// instead of the configured id.
//
// Event words: the bridge passes each event word with the words after it to OnBannerEvent,
// OnIntersEvent or OnRewardEvent; a word the slot's table does not hold answers false and
// changes nothing. The reward amount of "onRewarded" is read as a decimal int32; an amount
// that is missing, not a decimal integer or out of range is logged and leaves nDone as it
// was.
//
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "platform/ScriptHandles.h"

class GoogleMobileAdsComponent : public engine::Component {
public:
    // Slots, used as indexes of nStatus and nSprite.
    static constexpr std::int32_t kBanner = 0;
    static constexpr std::int32_t kInterstitial = 1;
    static constexpr std::int32_t kRewardedVideo = 2;
    static constexpr std::size_t kSlotCount = 3;

    // Status values the component writes.
    static constexpr std::int32_t kStatusNone = 0;
    static constexpr std::int32_t kStatusLoaded = 2;

    // The ad service's published test units, requested while GameGlobal::TestADS is not 0,
    // and its test application id.
    static constexpr std::string_view kTestBannerUnit = "ca-app-pub-3940256099942544/6300978111";
    static constexpr std::string_view kTestIntersUnit = "ca-app-pub-3940256099942544/1033173712";
    static constexpr std::string_view kTestRewardUnit = "ca-app-pub-3940256099942544/5224354917";
    static constexpr std::string_view kTestAppId = "ca-app-pub-3940256099942544~3347511713";

    // The status callback: (slot, status, reward amount).
    using StatusCallback = std::function<void(std::int32_t slot, std::int32_t status, std::int32_t amount)>;
    // The script function behind the status callback, held by registry reference.
    using ScriptFunction = std::shared_ptr<vorn::LuaFunction>;

    std::array<std::int32_t, kSlotCount> nStatus{};
    std::array<std::int32_t, kSlotCount> nSprite{};
    // The reward amount of the last rewarded video; cleared only by scripts.
    std::int32_t nDone = 0;
    // True from the banner's show request until the banner fails or closes.
    bool mShowingBanner = false;
    std::string appId;
    std::string bannerId;
    std::string intersId;
    std::string rewardId;
    StatusCallback onStatusChanged;
    ScriptFunction callbackFunc;
    // 1, and nothing in the program changes it; scripts read it.
    std::int32_t admob_static = 1;

    GoogleMobileAdsComponent() = default;

    // The object's ads component, added when missing; none for no object.
    static GoogleMobileAdsComponent* CheckArg(engine::SceneObject* object);

    // Keeps the script function; ClearScriptFunc releases its registry reference and
    // forgets it (also when the component is destroyed).
    void SetScriptFunc(ScriptFunction function);
    void ClearScriptFunc();

    // Requests one ad of the slot from the activity; the status changes only with the
    // activity's answer.
    void RequestBanner();
    void RequestInterstitial();
    void RequestRewardBasedVideo();

    // Shows the banner unless it is showing already.
    void ShowBanner();
    // Asks the activity to close the banner; the showing flag stays as it is.
    void CloseBanner();
    void ShowInterstitial();
    void ShowRewardBasedVideo();

    // ---- Ad events -------------------------------------------------------------------------
    // Banner.
    void HandleAdLoaded();
    void HandleFailedToReceiveAd(std::string_view message);
    void HandleAdOpened();
    void HandleAdLeftApplication();
    void HandleAdClosed();
    // Interstitial.
    void HandleInterstitialLoaded();
    void HandleInterstitialFailedToLoad(std::string_view message);
    void HandleInterstitialOpened();
    void HandleInterstitialLeftApplication();
    void HandleInterstitialClosed();
    // Rewarded video.
    void HandleRewardBasedVideoLoaded();
    void HandleRewardBasedVideoFailedToLoad(std::string_view message);
    void HandleRewardBasedVideoOpened();
    void HandleRewardBasedVideoStarted();
    void HandleRewardBasedVideoCompleted();
    void HandleRewardBasedVideoLeftApplication();
    void HandleRewardBasedVideoClosed();
    void HandleRewardBasedVideoRewarded(std::string_view type, std::string_view amount);

    // The event tables: runs the handler of the word; false when the table has no such
    // word. Banner and interstitial: the message is the rest of the callback text after
    // the word. Rewarded video: the two words after the event word (the second one is the
    // rest of the text); a failed load's message is both joined by one blank.
    bool OnBannerEvent(std::string_view event, std::string_view message);
    bool OnIntersEvent(std::string_view event, std::string_view message);
    bool OnRewardEvent(std::string_view event, std::string_view a, std::string_view b);

    // The per-frame status report (Update runs it).
    void ReportStatus();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Request(std::int32_t slot);
};
