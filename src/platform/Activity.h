// The stand-in for the Android activity that the game runs inside on a phone.
//
// The program calls named methods on the current activity (init_google, cmd_google,
// GetUniquePsuedoID, the Admob* ad methods, CheckForConsent, ...) and the activity answers
// with callback texts "<kind> <payload>" that reach the method it was told by init_google
// (object "iap_apple", method "CallbackFromPlugin"). On this platform there is no activity,
// so this class stands in for it:
//
//  - every call is recorded, method name and arguments, in call order (Calls());
//  - calls that return something answer with plausible values: the pseudo id is this
//    machine's device id (engine::SystemInfo), there is no advertising id, "npa" answers 0,
//    "isCN" answers 1 unless the system language is Traditional Chinese, the adaptive
//    banner is the screen's width by 50 dp; every answer can be changed (SetPseudoId,
//    SetAdvertisingId, SetCommandAnswer);
//  - CheckForConsent answers "eea 0" (no consent region) unless SetConsentRegion(true),
//    which makes it answer "eea 1";
//  - ad requests and shows, gallery saves, the social event logs, the consent form
//    ("ShowGDPR") and the system share chooser ("StartChooser" with the chooser's title,
//    the intent's action and type and its extra text) are only recorded: no ad is loaded
//    or shown, nothing is written and no program is ever started. The ad
//    service's answers come from injected callback texts;
//  - a method outside the contract throws ActivityError (as calling a missing method of
//    the real activity does) and is not recorded.
//
// Callback texts are injected with InjectCallback (at once) or ScheduleCallback (at a given
// frame; LoadCallbackScript reads a file of such lines). They are never delivered from
// inside a call: the bridge component drains them once a frame on the main thread
// (DeliverCallbacks), in the order they were injected, and only to the object and method
// that init_google named; until init_google has run they wait.
//
// The activity of the process is Current(). Every member may be called from any thread
// (one lock); the program calls it from the main thread.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

// Calling a method that the activity does not have, or with the wrong arguments.
class ActivityError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One argument of an activity method: a text or a 32-bit integer.
using ActivityArg = std::variant<std::string, std::int32_t>;

// One recorded call.
struct ActivityCall {
    std::string method;
    std::vector<ActivityArg> args;

    bool operator==(const ActivityCall&) const = default;
    // "AdmobRequestBanner(ca-app-pub-1/2, 0)": texts as they are, integers in decimal.
    std::string ToString() const;
};

class Activity {
public:
    // The activity of this process.
    static Activity& Current();

    // ---- Calls from the program ---------------------------------------------------------
    // A method without a result (init_google, save_into_gallery, the Admob* methods,
    // CheckForConsent, FB_logAdImpressionEvent, FB_logAchieveLevelEvent, ShowGDPR,
    // StartChooser).
    void Call(std::string_view method, std::vector<ActivityArg> args = {});
    // A method with an int32 result (cmd_google).
    std::int32_t CallInt(std::string_view method, std::vector<ActivityArg> args = {});
    // A method with a text result (GetUniquePsuedoID, GetGAID).
    std::string CallString(std::string_view method, std::vector<ActivityArg> args = {});

    // ---- What was called ----------------------------------------------------------------
    std::vector<ActivityCall> Calls() const;
    // The recorded calls of one method, in order.
    std::vector<ActivityCall> CallsOf(std::string_view method) const;
    void ClearCalls();

    // The object and method init_google named; empty before it ran.
    std::string CallbackObject() const;
    std::string CallbackMethod() const;

    // ---- Answers ------------------------------------------------------------------------
    // GetUniquePsuedoID; none: this machine's device id.
    void SetPseudoId(std::optional<std::string> id);
    // GetGAID; empty by default (no advertising id).
    void SetAdvertisingId(std::string id);
    // The answer of cmd_google for one command; none: the built-in answer.
    void SetCommandAnswer(std::string command, std::optional<std::int32_t> answer);
    // Whether CheckForConsent answers "eea 1" (true) or "eea 0".
    void SetConsentRegion(bool inRegion);

    // ---- Callback texts -----------------------------------------------------------------
    // Queued for the next delivery.
    void InjectCallback(std::string text);
    // Waits until the first delivery in a frame whose number (engine::Time::frameCount) is
    // at least `frame`, then joins the end of the queue; texts scheduled for the same
    // frame keep their order.
    void ScheduleCallback(int frame, std::string text);
    // Lines "<frame> <callback text>"; blank lines and lines starting with '#' are skipped.
    // All or nothing: on a bad line nothing is scheduled, false is returned and `why` says
    // which line and why.
    bool ScheduleCallbacks(std::string_view script, std::string& why);
    // ScheduleCallbacks with the text of a file; false when it cannot be read.
    bool LoadCallbackScript(const std::filesystem::path& file, std::string& why);
    // Callback texts waiting (queued and scheduled).
    std::size_t PendingCallbacks() const;

    // Hands every text that is due to `receiver`, in order, when `object` and `method` are
    // those init_google named; otherwise nothing is handed and the texts keep waiting.
    // Texts injected while the receiver runs wait for the next delivery. Returns the
    // number handed over. Exceptions of the receiver pass to the caller; the texts not yet
    // handed keep waiting.
    std::size_t DeliverCallbacks(std::string_view object, std::string_view method,
                                 const std::function<void(const std::string& text)>& receiver);

    // Forgets calls, answers, the callback target and every waiting text.
    void Reset();

private:
    Activity() = default;

    struct Scheduled {
        int frame;
        std::string text;
    };

    void Record(std::string_view method, std::vector<ActivityArg>&& args);
    std::int32_t CommandAnswer(std::string_view command) const;

    mutable std::mutex mMutex;
    std::vector<ActivityCall> mCalls;
    std::string mCallbackObject;
    std::string mCallbackMethod;
    std::optional<std::string> mPseudoId;
    std::string mAdvertisingId;
    std::map<std::string, std::int32_t, std::less<>> mAnswers;
    bool mConsentRegion = false;
    std::deque<std::string> mQueued;
    std::vector<Scheduled> mScheduled;  // sorted by frame, stable
};

}  // namespace platform
