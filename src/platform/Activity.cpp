/*
 * Checks named calls against a fixed table of methods, records them and answers from settings held
 * in memory. The call entry points check first, then take the one mutex, work out the answer and
 * append to the record, so a refused call leaves no trace. Callback texts wait in a queue or in a
 * list sorted by frame. Delivery moves the due ones behind the queue, takes the whole queue and
 * runs the receiver with the mutex released. Nothing is delivered until init_google has named the
 * target.
 */
#include "platform/Activity.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/Application.h"
#include "engine/Files.h"
#include "engine/Screen.h"
#include "engine/SystemInfo.h"
#include "engine/Time.h"

namespace platform {

namespace {

enum class Result { None, Int, Text };
enum class Kind { Text, Int };

struct MethodInfo {
    std::string_view name;
    Result result;
    std::vector<Kind> args;
};

// The activity's contract: every method the program may call, its result and its
// argument types.
const std::vector<MethodInfo>& Contract() {
    // Built once on first use and never changed after, so Check may read it without the mutex.
    static const std::vector<MethodInfo> methods = {
        {"init_google", Result::None, {Kind::Text, Kind::Text}},
        {"cmd_google", Result::Int, {Kind::Text, Kind::Text}},
        {"GetUniquePsuedoID", Result::Text, {}},
        {"GetGAID", Result::Text, {}},
        {"save_into_gallery", Result::None, {Kind::Text}},
        {"AdmobInit", Result::None, {Kind::Text, Kind::Int}},
        {"AdmobRequestBanner", Result::None, {Kind::Text, Kind::Int}},
        {"AdmobRequestInters", Result::None, {Kind::Text, Kind::Int}},
        {"AdmobRequestReward", Result::None, {Kind::Text, Kind::Int}},
        {"AdmobShowBanner", Result::None, {}},
        {"AdmobCloseBanner", Result::None, {}},
        {"AdmobShowInters", Result::None, {}},
        {"AdmobShowReward", Result::None, {}},
        {"CheckForConsent", Result::None, {}},
        {"FB_logAdImpressionEvent", Result::None, {Kind::Text}},
        {"FB_logAchieveLevelEvent", Result::None, {Kind::Text}},
        {"ShowGDPR", Result::None, {}},
        // A chooser over a send intent: title, action, type, extra text.
        {"StartChooser", Result::None, {Kind::Text, Kind::Text, Kind::Text, Kind::Text}},
    };
    return methods;
}

// Throws before the caller locks or records anything. Once it returns, the arguments have the
// count and kinds of the contract, and the callers index them on that ground.
void Check(std::string_view method, Result result, const std::vector<ActivityArg>& args) {
    const auto& methods = Contract();
    auto it = std::find_if(methods.begin(), methods.end(), [&](const MethodInfo& m) { return m.name == method; });
    if (it == methods.end()) throw ActivityError("activity: no method " + std::string(method));
    if (it->result != result) throw ActivityError("activity: wrong result type for " + std::string(method));
    // The count is compared first and the loop stops at the first misfit, so it->args is not read
    // past its end. For AdmobInit with two texts, the second step compares false with true and the
    // call is refused.
    bool fits = args.size() == it->args.size();
    for (std::size_t i = 0; fits && i < args.size(); ++i)
        fits = (it->args[i] == Kind::Text) == std::holds_alternative<std::string>(args[i]);
    if (!fits) throw ActivityError("activity: wrong arguments for " + std::string(method));
}

// Does no bounds check of its own: it may be used only after Check has accepted the arguments.
const std::string& TextArg(const std::vector<ActivityArg>& args, std::size_t index) {
    return std::get<std::string>(args[index]);
}

}  // namespace

std::string ActivityCall::ToString() const {
    std::string text = method + "(";
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Texts are neither quoted nor escaped, so one argument holding ", " reads like two.
        // Compare calls with ==, not by this text.
        if (i) text += ", ";
        if (const auto* s = std::get_if<std::string>(&args[i]))
            text += *s;
        else
            text += std::to_string(std::get<std::int32_t>(args[i]));
    }
    return text + ")";
}

Activity& Activity::Current() {
    static Activity activity;
    return activity;
}

// The caller must hold mMutex. The mutex is not recursive, so locking it again here would be an
// error.
void Activity::Record(std::string_view method, std::vector<ActivityArg>&& args) {
    mCalls.push_back({std::string(method), std::move(args)});
}

void Activity::Call(std::string_view method, std::vector<ActivityArg> args) {
    Check(method, Result::None, args);
    std::lock_guard lock(mMutex);
    if (method == "init_google") {
        // Copied, not moved, because Record still needs the whole argument list below.
        mCallbackObject = TextArg(args, 0);
        mCallbackMethod = TextArg(args, 1);
    } else if (method == "CheckForConsent") {
        // Only queued: even when the call comes from inside a receiver, the text waits for the
        // next delivery.
        mQueued.push_back(mConsentRegion ? "eea 1" : "eea 0");
    }
    Record(method, std::move(args));
}

std::int32_t Activity::CommandAnswer(std::string_view command) const {
    // A set answer wins over the built-in ones, also for commands that have none. Runs under the
    // caller's lock.
    if (auto it = mAnswers.find(command); it != mAnswers.end()) return it->second;
    if (command == "isCN") return engine::Application::systemLanguage() == engine::SystemLanguage::ChineseTraditional ? 0 : 1;
    // An adaptive banner across the screen, 50 dp high.
    if (command == "getADWidth") return engine::Screen::width();
    // One dp is one pixel at 160 dpi, so 320 dpi gives 50 * 320 / 160 = 100 pixels and 240 dpi
    // gives 75.
    if (command == "getADHeight") return static_cast<std::int32_t>(std::lround(50.0 * engine::Screen::dpi() / 160.0));
    return 0;  // "npa" and every other command
}

std::int32_t Activity::CallInt(std::string_view method, std::vector<ActivityArg> args) {
    Check(method, Result::Int, args);
    std::lock_guard lock(mMutex);
    // Taken before Record moves the arguments away. The second text does not affect the answer but
    // is recorded with the call.
    std::int32_t answer = CommandAnswer(TextArg(args, 0));
    Record(method, std::move(args));
    return answer;
}

std::string Activity::CallString(std::string_view method, std::vector<ActivityArg> args) {
    Check(method, Result::Text, args);
    std::lock_guard lock(mMutex);
    std::string answer;
    // The contract has two methods with a text result, so the other branch is GetGAID. A third one
    // would get the advertising id too unless it gains a branch here. A pseudo id set to an empty
    // text is returned as it is, because only its presence is tested.
    if (method == "GetUniquePsuedoID")
        answer = mPseudoId ? *mPseudoId : engine::SystemInfo::deviceUniqueIdentifier();
    else
        answer = mAdvertisingId;
    Record(method, std::move(args));
    return answer;
}

// Returns a copy, which stays valid while other threads go on recording.
std::vector<ActivityCall> Activity::Calls() const {
    std::lock_guard lock(mMutex);
    return mCalls;
}

std::vector<ActivityCall> Activity::CallsOf(std::string_view method) const {
    std::lock_guard lock(mMutex);
    std::vector<ActivityCall> out;
    for (const ActivityCall& call : mCalls)
        if (call.method == method) out.push_back(call);
    return out;
}

void Activity::ClearCalls() {
    std::lock_guard lock(mMutex);
    mCalls.clear();
}

std::string Activity::CallbackObject() const {
    std::lock_guard lock(mMutex);
    return mCallbackObject;
}

std::string Activity::CallbackMethod() const {
    std::lock_guard lock(mMutex);
    return mCallbackMethod;
}

void Activity::SetPseudoId(std::optional<std::string> id) {
    std::lock_guard lock(mMutex);
    mPseudoId = std::move(id);
}

void Activity::SetAdvertisingId(std::string id) {
    std::lock_guard lock(mMutex);
    mAdvertisingId = std::move(id);
}

void Activity::SetCommandAnswer(std::string command, std::optional<std::int32_t> answer) {
    std::lock_guard lock(mMutex);
    if (answer)
        mAnswers[std::move(command)] = *answer;
    else
        mAnswers.erase(command);
}

// Counts for later CheckForConsent calls; an answer already queued keeps its text.
void Activity::SetConsentRegion(bool inRegion) {
    std::lock_guard lock(mMutex);
    mConsentRegion = inRegion;
}

void Activity::InjectCallback(std::string text) {
    std::lock_guard lock(mMutex);
    mQueued.push_back(std::move(text));
}

void Activity::ScheduleCallback(int frame, std::string text) {
    std::lock_guard lock(mMutex);
    // Finds the first entry with a later frame, so a new text goes behind those of its own frame:
    // with frames 5, 5, 9 a new 5 lands at index 2. DeliverCallbacks relies on this order.
    auto at = std::upper_bound(mScheduled.begin(), mScheduled.end(), frame,
                               [](int f, const Scheduled& s) { return f < s.frame; });
    mScheduled.insert(at, Scheduled{frame, std::move(text)});
}

bool Activity::ScheduleCallbacks(std::string_view script, std::string& why) {
    // Lines are collected here first, so a bad line further down leaves the schedule untouched.
    std::vector<Scheduled> lines;
    int number = 0;
    while (!script.empty()) {
        std::size_t end = script.find('\n');
        // On a last line without a line break, end is npos and substr takes all that is left.
        std::string_view line = script.substr(0, end);
        script = end == std::string_view::npos ? std::string_view{} : script.substr(end + 1);
        // Skipped lines count too, so the number in the message matches the line in the script.
        ++number;
        // Accepts scripts with Windows line ends, whose "\r" would otherwise become part of the
        // text.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // The blank test comes first, so front() is not called on an empty line. A '#' after
        // leading blanks does not make a comment; such a line fails as a bad frame.
        if (line.find_first_not_of(" \t") == std::string_view::npos || line.front() == '#') continue;
        // Only the first space separates: "12 eea 1" becomes frame 12 with the text "eea 1".
        std::size_t blank = line.find(' ');
        std::string_view frameText = line.substr(0, blank);
        int frame = 0;
        auto [ptr, ec] = std::from_chars(frameText.data(), frameText.data() + frameText.size(), frame);
        // The whole frame text must be a number, so "12x" is refused, as are a negative or
        // overflowing frame and a lone "12". "12 " passes with an empty text.
        if (ec != std::errc{} || ptr != frameText.data() + frameText.size() || frame < 0 ||
            blank == std::string_view::npos) {
            why = "line " + std::to_string(number) + ": expected \"<frame> <callback text>\"";
            return false;
        }
        lines.push_back({frame, std::string(line.substr(blank + 1))});
    }
    // No lock is held here, because ScheduleCallback takes it for each text.
    for (Scheduled& s : lines) ScheduleCallback(s.frame, std::move(s.text));
    return true;
}

bool Activity::LoadCallbackScript(const std::filesystem::path& file, std::string& why) {
    std::optional<std::string> text = engine::Files::ReadAll(file);
    if (!text) {
        why = "cannot read " + file.string();
        return false;
    }
    if (ScheduleCallbacks(*text, why)) return true;
    why = file.string() + ": " + why;
    return false;
}

std::size_t Activity::PendingCallbacks() const {
    std::lock_guard lock(mMutex);
    return mQueued.size() + mScheduled.size();
}

std::size_t Activity::DeliverCallbacks(std::string_view object, std::string_view method,
                                       const std::function<void(const std::string& text)>& receiver) {
    std::deque<std::string> batch;
    {
        std::lock_guard lock(mMutex);
        // The test for an empty object keeps a caller that passes empty names from matching the
        // unset target. Returning here also leaves due texts in the schedule.
        if (mCallbackObject.empty() || object != mCallbackObject || method != mCallbackMethod) return 0;
        const int frame = engine::Time::frameCount();
        // A text for the current frame is due: at frame 10, entries for 8 and 10 move and one for
        // 12 stays. They join behind the texts already queued.
        auto due = std::find_if(mScheduled.begin(), mScheduled.end(), [&](const Scheduled& s) { return s.frame > frame; });
        for (auto it = mScheduled.begin(); it != due; ++it) mQueued.push_back(std::move(it->text));
        mScheduled.erase(mScheduled.begin(), due);
        // Empties the queue in one step, so texts injected by the receiver wait for the next
        // delivery. The lock ends right after, which lets the receiver call this class without a
        // deadlock.
        batch.swap(mQueued);
    }
    std::size_t handed = 0;
    try {
        while (!batch.empty()) {
            std::string text = std::move(batch.front());
            // Removed before the receiver runs, so a text whose receiver throws is not handed out
            // a second time.
            batch.pop_front();
            ++handed;
            receiver(text);
        }
    } catch (...) {
        // The rest goes back to the front of the queue, ahead of texts injected meanwhile;
        // the exception itself is the caller's.
        std::lock_guard lock(mMutex);
        // With A, B, C taken, B throwing and D injected meanwhile, the queue becomes C, D.
        mQueued.insert(mQueued.begin(), std::make_move_iterator(batch.begin()), std::make_move_iterator(batch.end()));
        throw;
    }
    return handed;
}

// A delivery in progress has already taken its batch, so a reset from inside the receiver does not
// stop those texts.
void Activity::Reset() {
    std::lock_guard lock(mMutex);
    mCalls.clear();
    mCallbackObject.clear();
    mCallbackMethod.clear();
    mPseudoId.reset();
    mAdvertisingId.clear();
    mAnswers.clear();
    mConsentRegion = false;
    mQueued.clear();
    mScheduled.clear();
}

}  // namespace platform
