// The activity bridge: the program's side of the contract with the Android activity that
// the game runs inside (on this platform the stand-in platform::Activity).
//
// `iap` is the base component: its three overridable calls log "null func: ..." and answer
// 0, for a build without an activity. `iap_apple` (iap_apple.h) is the form that talks to
// the activity; `Init` makes the scene object "iap_apple" with that component and starts it.
// The activity answers with callback texts "<kind> <payload>" that the bridge component
// takes from the activity once a frame and hands to CallbackFromPlugin on the main thread.
//
// The bridge also keeps the device id of the process (`device_id`, read back by
// kv_gameware::GetDeviceID and used as the analytics user id), and it fills the seams
// through which lower layers reach the activity: the activity methods "GetUniquePsuedoID"
// and "GetGAID" and the bridge's command call and device id (kv_gameware_net::ActivitySeam),
// the activity commands that the "apicmd" text command may send (kv_gameware::RegisterApiCmd)
// and the gallery save (Plumo::AssetBundleUri::SetActivityCall).
//
// Callback texts are read defensively: words that are missing read as empty, and nothing
// throws out of CallbackFromPlugin (a failure inside is logged). A "uuid" callback with
// an empty payload keeps the current id, like "uuid null".
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Component.h"

class iap : public engine::Component {
public:
    // The bridge in use; none before Init (and once its object is destroyed).
    static inline engine::Ref<iap> instance;
    // The device id of the process.
    static constexpr std::string_view kInitialDeviceId = "PCUUID FOR TST";
    static inline std::string device_id{kInitialDeviceId};

    // The name of the bridge's scene object and of the method the activity answers on.
    static constexpr std::string_view kObjectName = "iap_apple";
    static constexpr std::string_view kCallbackMethod = "CallbackFromPlugin";

    // Creates the bridge once: the scene object "iap_apple" under `root` (the root
    // component's object; none: a top-level object) with the iap_apple component, which
    // becomes `instance`; fills the activity seams; then runs DoInit. Nothing when a bridge
    // exists. The root component calls it first of the platform objects in load step 1.
    static void Init(engine::SceneObject* root = nullptr);

    // Editor only: the test device id from "dev_id.txt". Then tells the activity where to
    // answer and takes the activity's pseudo id as the device id.
    void DoInit();

    // The overridable calls, in slot order. The base logs "null func: ..." and answers 0.
    virtual std::int32_t do_init(const std::string& objectName, const std::string& methodName);
    virtual std::int32_t do_setcallback(const std::string& objectName, const std::string& methodName);
    virtual std::int32_t do_cmd(const std::string& command, const std::string& parameter);

    // The device id.
    static const std::string& GetDevToken() { return device_id; }

    // Command wrappers for the scene's controls; their results are not used.
    void getDebug();
    void StartLogin();
    void clearAllNotification();
    // "alert" with "<seconds> <text>"; sent only when seconds > 0.
    void AlertMsg(std::int32_t seconds, std::string_view text);
    void SwitchAccount();

    // The activity's answer "<kind> <payload>". Never throws.
    void CallbackFromPlugin(std::string_view text);

    // The route configuration's text for a key ("share_Android" for the link share); none
    // when there is no configuration or no such key. The version package step installs
    // it; until then there are no routes. An empty function removes it.
    using RouteLookup = std::function<std::optional<std::string>(std::string_view key)>;
    static void SetRouteLookup(RouteLookup lookup);

    iap() = default;

private:
    static void InstallSeams();
    void GenTstUUID();
    void OnAdmobBanner(std::string_view payload);
    void OnAdmobInters(std::string_view payload);
    void OnAdmobReward(std::string_view payload);
    void ShareLink();
};
