// kv_gameware: time, paths, bytes and text, text compression, field lists and commands.
// The data files and the account list are in kv_gameware_files.cpp.
#include "foundation/kv_gameware.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "foundation/log/FWDebugUtil.h"
#include "engine/Application.h"
#include "engine/Files.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "foundation/kv_zlib.h"
#include "foundation/UTF8.h"

namespace fs = std::filesystem;
using namespace std::chrono;

// Supplies static helpers in largely independent groups: calendar arithmetic, confined paths, byte
// and text conversion, list parsing and text commands. The time formatters share FormatterTime and
// read nLocalTimeDiff, so GetTimeZoneDiffFromGMT8 has to run before they can show device-local
// time. Relative names are joined to the persistent data path and come back empty when they leave
// it. doStrCmd splits a command and routes it to the URL launcher, a message target or the
// activity bridge. Those routes live in one CommandSeams object, which must be filled through the
// Register methods first, because unknown targets and activity commands are refused.
std::string kv_gameware::dataPath;

namespace {

// ---- Time -----------------------------------------------------------------------------

constexpr std::int64_t kGmt8Seconds = 8 * 3600;

// Calendar fields of a count of seconds from 1970-01-01 00:00:00 of a plain calendar.
struct CalendarTime {
    // month and day count from 1, as people write them, unlike std::tm, whose month counts from 0.
    int year, month, day, hour, minute, second;
};

// Splits the count into whole days and a remainder. floor, not truncation, keeps the remainder
// between 0 and 86399 for counts before 1970: -1 gives day -1 and 86399 s, shown as 1969-12-31
// 23:59:59.
CalendarTime CalendarOf(std::int64_t seconds) {
    const sys_seconds t{std::chrono::seconds(seconds)};
    const sys_days day = floor<days>(t);
    const year_month_day ymd{day};
    const hh_mm_ss<std::chrono::seconds> hms{t - day};
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day())), static_cast<int>(hms.hours().count()),
            static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count())};
}

// The date-time the formatters show for n.
CalendarTime FormatterTime(std::int32_t n) {
    // Treats n as Unix time: 8 hours lead to GMT+8 and nLocalTimeDiff leads on to the device's
    // zone. At UTC+9 the sum is 3600 + 28800 = 32400 s. While nLocalTimeDiff is still 0 the result
    // is GMT+8 time. Widening n to 64 bits first keeps the additions from overflowing near the
    // ends of the 32-bit range.
    return CalendarOf(static_cast<std::int64_t>(n) + kv_gameware::nLocalTimeDiff + kGmt8Seconds);
}

// The arguments go unchecked into snprintf, so their types must match the pattern; the callers
// here pass int fields to %d forms.
template <class... A>
std::string Format(const char* pattern, A... args) {
    // The longest pattern used here, a full date and time with a four-digit year, needs 19
    // characters and the final zero.
    char buffer[64];
    const int n = std::snprintf(buffer, sizeof buffer, pattern, args...);
    // snprintf returns the length it wanted to write, which can pass the buffer, so the length is
    // capped at the 63 characters that were stored. An encoding error (negative) gives the empty
    // text.
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(std::min<int>(n, sizeof buffer - 1))) : std::string();
}

// The local calendar value of a Unix instant in milliseconds, under the current TZ.
kv_gameware::DateTime LocalOf(std::int64_t unixMilliseconds) {
    // The instant is split into whole seconds for localtime_r, which knows no fractions, and a
    // millisecond remainder that is added back at the end. Rounding down keeps that remainder from
    // 0 to 999 ms before 1970 too.
    const sys_time<milliseconds> instant{milliseconds(unixMilliseconds)};
    const sys_seconds whole = floor<std::chrono::seconds>(instant);
    const std::time_t t = static_cast<std::time_t>(whole.time_since_epoch().count());
    ::tzset();  // honour a TZ changed while running
    std::tm local{};
    // When the C library cannot convert the instant, its UTC value is returned unchanged, so the
    // caller still gets a usable time.
    if (!::localtime_r(&t, &local)) return kv_gameware::DateTime{instant.time_since_epoch()};
    // std::tm counts years from 1900 and months from 0, hence the two corrections.
    const local_days day{year{local.tm_year + 1900} / static_cast<unsigned>(local.tm_mon + 1) /
                         static_cast<unsigned>(local.tm_mday)};
    return day + hours(local.tm_hour) + minutes(local.tm_min) + std::chrono::seconds(local.tm_sec) +
           (instant - whole);
}

// Relabels the Unix milliseconds as a calendar value without any shift, so it has the same type as
// LocalOf's result and the two can be subtracted to get the zone offset.
kv_gameware::DateTime UtcOf(std::int64_t unixMilliseconds) {
    return kv_gameware::DateTime{milliseconds(unixMilliseconds)};
}

// ---- Text -----------------------------------------------------------------------------


constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Turns each 3 bytes into 4 characters of 6 bits. A tail of 1 byte gives 2 characters and "==", a
// tail of 2 bytes gives 3 characters and "=". The single byte 77 becomes indexes 19 and 16, so the
// text is "TQ==".
std::string Base64Encode(std::span<const std::uint8_t> data) {
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // The test is written as i + 2 < size, not i < size - 2, because the unsigned size would wrap
    // around for fewer than 2 bytes.
    for (; i + 2 < data.size(); i += 3) {
        const std::uint32_t v = (std::uint32_t{data[i]} << 16) | (std::uint32_t{data[i + 1]} << 8) | data[i + 2];
        out.push_back(kBase64Alphabet[(v >> 18) & 63]);
        out.push_back(kBase64Alphabet[(v >> 12) & 63]);
        out.push_back(kBase64Alphabet[(v >> 6) & 63]);
        out.push_back(kBase64Alphabet[v & 63]);
    }
    const std::size_t rest = data.size() - i;
    if (rest > 0) {
        // The missing bytes of the tail count as zero bits, which fill up the last character that
        // carries data.
        std::uint32_t v = std::uint32_t{data[i]} << 16;
        if (rest == 2) v |= std::uint32_t{data[i + 1]} << 8;
        out.push_back(kBase64Alphabet[(v >> 18) & 63]);
        out.push_back(kBase64Alphabet[(v >> 12) & 63]);
        out.push_back(rest == 2 ? kBase64Alphabet[(v >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

// The inverse of kBase64Alphabet: the 6-bit value of c, or -1 for a character outside it. "="
// gives -1 as well, which is how fill in the wrong place gets refused.
int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Standard Base64 with "=" fill; white space between characters is skipped. Throws
// std::invalid_argument for anything else.
kv_gameware::Bytes Base64Decode(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') clean.push_back(c);
    auto fail = [] { throw std::invalid_argument("The input is not a valid Base-64 string"); };
    // White space is already gone here, so the length test sees only characters that count. The
    // empty text passes and decodes to zero bytes.
    if (clean.size() % 4 != 0) fail();
    // At most two fill characters are taken off the end. A third one, or one in the middle, stays
    // in the body and fails in Base64Value.
    std::size_t pad = 0;
    while (pad < clean.size() && pad < 2 && clean[clean.size() - 1 - pad] == '=') ++pad;
    kv_gameware::Bytes out;
    out.reserve(clean.size() / 4 * 3);
    const std::size_t body = clean.size() - pad;
    // acc gathers 6 bits per character and bits counts those not yet written out. For "TQ==" the
    // values 19 and 16 give 12 bits, 1232; the top 8 are 1232 >> 4 = 77, and the 4 left over are
    // dropped. Old bits shifted out at the top of acc were written before, so the unsigned
    // overflow loses nothing.
    std::uint32_t acc = 0;
    int bits = 0;
    for (std::size_t i = 0; i < body; ++i) {
        const int v = Base64Value(clean[i]);
        if (v < 0) fail();
        acc = (acc << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>((acc >> bits) & 0xFF));
        }
    }
    return out;
}

// A view, not a copy: it is valid only while the characters behind text are.
std::span<const std::uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// ---- Field lists ----------------------------------------------------------------------

std::vector<std::string_view> SplitAll(std::string_view s, char separator) {
    // The result has one piece more than there are separators, so empty pieces are kept: "5*"
    // gives "5" and "", and an empty s gives one empty piece. The pieces point into s and must not
    // outlive its storage.
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = s.find(separator, start);
        if (at == std::string_view::npos) {
            pieces.push_back(s.substr(start));
            return pieces;
        }
        pieces.push_back(s.substr(start, at - start));
        start = at + 1;
    }
}

// s split at separator into at most max pieces, the last holding the rest.
std::vector<std::string_view> SplitAtMost(std::string_view s, char separator, std::size_t max) {
    // Separators after the last allowed cut stay in the final piece: "a,b,c,d" at "," with max 3
    // gives "a", "b" and "c,d". At least one piece is returned, even for an empty s, so callers
    // may read index 0 unchecked.
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (pieces.size() + 1 < max) {
        const std::size_t at = s.find(separator, start);
        if (at == std::string_view::npos) break;
        pieces.push_back(s.substr(start, at - start));
        start = at + 1;
    }
    pieces.push_back(s.substr(start));
    return pieces;
}

// A fixed ASCII set, so the outcome does not depend on the C locale as std::isspace would.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

[[noreturn]] void NotANumber(std::string_view piece) {
    throw std::invalid_argument("kv_gameware: not a number: \"" + std::string(piece) + "\"");
}

// Only a truly empty piece reads 0; a piece of blanks is trimmed to nothing and throws. So do
// trailing characters ("12a") and values outside 32 bits, because from_chars must succeed and stop
// exactly at the end. The error quotes the piece as it was before trimming.
std::int32_t ParseInt(std::string_view piece) {
    if (piece.empty()) return 0;
    std::string_view s = Trim(piece);
    // from_chars accepts a leading "-" but not a "+", so the plus sign is removed by hand.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) NotANumber(piece);
    return value;
}

// Follows the rules of ParseInt for empty, blank and partly numeric pieces. from_chars reads "."
// as the decimal point whatever the locale.
float ParseFloat(std::string_view piece) {
    if (piece.empty()) return 0.0f;
    std::string_view s = Trim(piece);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    float value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) NotANumber(piece);
    return value;
}

std::vector<std::int32_t> LoadInts(std::string_view s, char separator) {
    std::vector<std::int32_t> out;
    // Without this test SplitAll would give one empty piece, which ParseInt reads as 0, and an
    // empty list would turn into {0}. Empty pieces inside a list do read 0: "5**7" gives {5, 0,
    // 7}.
    if (s.empty()) return out;
    for (std::string_view piece : SplitAll(s, separator)) out.push_back(ParseInt(piece));
    return out;
}

std::vector<std::string> LoadStrings(std::string_view s, char separator) {
    std::vector<std::string> out;
    if (s.empty()) return out;
    // Copies each piece, so the result does not depend on the lifetime of s.
    for (std::string_view piece : SplitAll(s, separator)) out.emplace_back(piece);
    return out;
}

// ---- Commands -------------------------------------------------------------------------

struct MessageTarget {
    kv_gameware::MessageHandler handler;
    // Off unless asked for: a target may be open to SendMessage calls from code and still be
    // closed to the text command "cmd".
    bool reachableByCmd = false;
};

// The routing state of the commands. targets is keyed by object name and method name together, and
// an empty launcher stands for OpenSystemBrowser.
struct CommandSeams {
    kv_gameware::UrlLauncher launcher;
    std::map<std::pair<std::string, std::string>, MessageTarget, std::less<>> targets;
    std::set<std::string, std::less<>> apiCommands;
};

CommandSeams& Seams() {
    // Built on first use, so registrations made while other static objects are being initialised
    // still find it ready.
    static CommandSeams seams;
    return seams;
}

// The pointer leads into the map. It survives insertions of other targets but not the removal of
// this one, so it must not be kept across code that can unregister.
const MessageTarget* FindTarget(std::string_view obj, std::string_view method) {
    auto& targets = Seams().targets;
    // The key pair holds strings, so both views are copied for the lookup.
    const auto it = targets.find(std::pair<std::string, std::string>(obj, method));
    return it == targets.end() ? nullptr : &it->second;
}

// Searches depth first, the object itself before its children, and returns the first match in
// child order. An inactive object ends the search of its whole branch, since nothing below it can
// be active in the hierarchy.
engine::SceneObject* FindActiveIn(engine::SceneObject* object, std::string_view name) {
    if (!object->activeInHierarchy()) return nullptr;
    if (object->name() == name) return object;
    for (int i = 0; i < object->childCount(); ++i)
        if (auto* found = FindActiveIn(object->GetChild(i), name)) return found;
    return nullptr;
}

// The active scene object of that name (a path when it holds "/"), or nullptr.
engine::SceneObject* FindActiveObject(std::string_view name) {
    engine::Scene* scene = engine::Scene::Current();
    if (!scene || name.empty()) return nullptr;
    if (name.find('/') != std::string_view::npos) {
        // A path is resolved by the scene, and the activity test comes afterwards; an inactive
        // object at that path counts as not found.
        engine::SceneObject* object = scene->Find(name);
        return object && object->activeInHierarchy() ? object : nullptr;
    }
    for (int i = 0; i < scene->rootCount(); ++i)
        if (auto* found = FindActiveIn(scene->GetRoot(i), name)) return found;
    return nullptr;
}

bool LaunchUrl(const std::string& url) {
    // The launcher is read on every call, so SetUrlLauncher takes effect at once.
    const auto& launcher = Seams().launcher;
    return launcher ? launcher(url) : kv_gameware::OpenSystemBrowser(url);
}

}  // namespace

// ---- Time -------------------------------------------------------------------------------

std::int32_t kv_gameware::DateTimeToInt(DateTime dt) {
    // Shifts the zero point to 08:00, so at GMT+8 a local value yields the Unix time: 1970-01-01
    // 08:00:05 gives 5.
    const milliseconds since = dt.time_since_epoch() - std::chrono::seconds(kGmt8Seconds);
    const std::int64_t seconds = duration_cast<std::chrono::seconds>(since).count();  // toward zero
    // Going through the unsigned type keeps the low 32 bits and wraps the count instead of
    // clamping it.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(seconds));
}

kv_gameware::DateTime kv_gameware::LocalNow() { return LocalOf(engine::Time::WallClockMilliseconds()); }

kv_gameware::DateTime kv_gameware::LocalOfUnixMilliseconds(std::int64_t unixMilliseconds) {
    return LocalOf(unixMilliseconds);
}

std::string kv_gameware::DateTimeToText(DateTime dt) {
    const CalendarTime t = CalendarOf(floor<std::chrono::seconds>(dt).time_since_epoch().count());
    return Format("%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

kv_gameware::DateTime kv_gameware::UtcNow() { return UtcOf(engine::Time::WallClockMilliseconds()); }

// Built on local calendar time, so a change of the device's zone or daylight saving shifts the
// readings.
std::int32_t kv_gameware::GetCurTime() { return DateTimeToInt(LocalNow()) + nSvrTimeDiff; }

std::int32_t kv_gameware::GetTimeZoneDiffFromGMT8() {
    const std::int64_t now = engine::Time::WallClockMilliseconds();
    // The zero point of DateTimeToInt cancels out in the subtraction, leaving local minus UTC.
    // UTC+9 gives 32400 - 28800 = 3600, and UTC gives -28800. Two separate clock readings could
    // straddle a second and make the offset wrong by one.
    nLocalTimeDiff = DateTimeToInt(LocalOf(now)) - DateTimeToInt(UtcOf(now)) - static_cast<std::int32_t>(kGmt8Seconds);
    return nLocalTimeDiff;
}

void kv_gameware::GetDailyResetTick(std::int32_t& h, std::int32_t& m) {
    const std::int32_t d = nLocalTimeDiff;
    // Midnight in GMT+8 falls at local hour q, counted from local midnight, and a negative q is
    // moved into the day by adding 24. At UTC-8 the difference is -57600 s, q is -16 and h is 8.
    // The division truncates toward zero, so a difference of less than one hour west leaves h at 0
    // with a negative m. Relies on nLocalTimeDiff being set already.
    const std::int32_t q = d / 3600;
    if (d <= -3600)
        h = q + 24;
    else if (q >= 25)
        h = q - 24;
    else
        h = q;
    m = (d % 3600) / 60;
}

std::string kv_gameware::TimeIntToStr(std::int32_t n) {
    // Carries no year, so times a year apart can look the same.
    const CalendarTime t = FormatterTime(n);
    return Format("%02d-%02d %02d:%02d", t.month, t.day, t.hour, t.minute);
}

std::string kv_gameware::HM_TimeIntToStr(std::int32_t n) {
    const CalendarTime t = FormatterTime(n);
    return Format("%02d:%02d", t.hour, t.minute);
}

std::string kv_gameware::HMS_TimeIntToStr(std::int32_t n) {
    const CalendarTime t = FormatterTime(n);
    // Stops at the minutes; DateTimeToText is the form that includes seconds.
    return Format("%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
}

std::string kv_gameware::YMD_TimeIntToStr(std::int32_t n) {
    const CalendarTime t = FormatterTime(n);
    return Format("%04d-%02d-%02d", t.year, t.month, t.day);
}

// ---- Paths ------------------------------------------------------------------------------

std::string kv_gameware::GetCachePath() { return engine::Application::persistentDataPath().string() + "/"; }

// Joins name to the storage root and logs a refusal. Callers have to test the result before using
// it as a path.
std::optional<std::string> kv_gameware::CachePathOf(std::string_view name) {
    const auto path = engine::Files::JoinUnderRoot(engine::Application::persistentDataPath(), name);
    if (!path) {
        FWDebugUtil::LogWarning("[kv_gameware] refused a path outside the storage root: {0}", name);
        return std::nullopt;
    }
    return path->string();
}

std::optional<std::string> kv_gameware::EnsureExistsPath(std::string_view path) {
    try {
        const fs::path root = engine::Application::persistentDataPath().lexically_normal();
        fs::path full;
        if (fs::path(path).is_absolute()) {
            full = fs::path(path).lexically_normal();
            // An absolute path is judged by its text after "." and ".." are folded: a relative
            // form that is empty or starts with ".." lies outside the root. The first path
            // component is compared, not a string prefix, so a directory named "..data" is still
            // accepted.
            const fs::path rel = full.lexically_relative(root);
            if (rel.empty() || *rel.begin() == "..") {
                FWDebugUtil::LogWarning("[kv_gameware] refused a path outside the storage root: {0}", path);
                return std::nullopt;
            }
        } else {
            // CachePathOf has logged the refusal already, so nothing more is reported here.
            const auto joined = CachePathOf(path);
            if (!joined) return std::nullopt;
            full = *joined;
        }
        if (fs::is_directory(full)) return std::string(path);
        fs::create_directories(full);
        return std::string(path);
    } catch (const std::exception& e) {
        // File-system errors, such as a plain file standing in the way or missing rights, end here
        // as an empty result; EnsureLangPath lets them through to the caller.
        FWDebugUtil::Exception(e, "[kv_gameware] EnsureExistsPath");
        return std::nullopt;
    }
}

void kv_gameware::EnsureUserPath() { EnsureLangPath("user"); }

void kv_gameware::EnsureLangPath(std::string_view n) {
    const auto full = CachePathOf(n);
    if (!full) throw std::runtime_error("kv_gameware: a directory outside the storage root: " + std::string(n));
    // Both calls throw std::filesystem::filesystem_error on failure, beside the runtime_error for
    // a refused name, so a caller that must go on has to catch.
    if (!fs::is_directory(*full)) fs::create_directories(*full);
}

bool kv_gameware::CacheFileIsExists(std::string_view file) {
    const auto full = engine::Files::JoinUnderRoot(engine::Application::persistentDataPath(), file);
    // The error_code form turns a file-system error into false instead of an exception. A
    // directory gives false too, and a refused name is not logged.
    std::error_code ec;
    return full && fs::is_regular_file(*full, ec);
}

bool kv_gameware::CopyCacheFile(std::string_view from, std::string_view to) {
    const fs::path root = engine::Application::persistentDataPath();
    const auto source = engine::Files::JoinUnderRoot(root, from);
    const auto target = engine::Files::JoinUnderRoot(root, to);
    // A refused name has no joined path, so the log text is put together by hand to show what was
    // asked for. It is used for the message only, never to open a file.
    const std::string sourceText = source ? source->string() : GetCachePath() + std::string(from);
    const std::string targetText = target ? target->string() : GetCachePath() + std::string(to);
    auto fail = [&](std::string_view why) {
        FWDebugUtil::LogNote("Copy from:{0}, to:{1} FAIL! ,{2}", sourceText, targetText, why);
        return false;
    };
    try {
        if (!source || !target) return fail("a path outside the storage root");
        if (!fs::is_regular_file(*source)) return fail("the source file does not exist");
        // The target's directory is not created here; callers make it first, for example with
        // EnsureExistsPath.
        if (target->has_parent_path() && !fs::is_directory(target->parent_path()))
            return fail("the target directory does not exist");
        const auto data = engine::Files::ReadAll(*source);
        if (!data) return fail("the source file cannot be read");
        // The source is read completely before the target is written, so a read failure leaves the
        // target untouched.
        if (!engine::Files::WriteAllAtomic(*target, *data)) return fail("the target file cannot be written");
        return true;
    } catch (const std::exception& e) {
        return fail(e.what());
    }
}

// ---- Bytes and text ---------------------------------------------------------------------

kv_gameware::Bytes kv_gameware::StrToBytes(std::string_view text) {
    const auto bytes = AsBytes(text);
    return Bytes(bytes.begin(), bytes.end());
}

kv_gameware::Bytes kv_gameware::SafeStrToBytes(std::string_view text) {
    return text.empty() ? Bytes() : StrToBytes(text);
}

kv_gameware::Bytes kv_gameware::StrAdd0(std::span<const std::uint8_t> bytes) {
    // Without a zero byte n reaches the size and the whole input is copied. The zero byte itself
    // is left out.
    std::size_t n = 0;
    while (n < bytes.size() && bytes[n] != 0) ++n;
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
}

std::string kv_gameware::BytesToStr(std::span<const std::uint8_t> bytes) {
    // The cut comes before the decoding, so bytes behind the zero cannot add replacement
    // characters to the text.
    std::size_t n = 0;
    while (n < bytes.size() && bytes[n] != 0) ++n;
    return Plumo::UTF8::ToValidUtf8(bytes.first(n));
}

std::string kv_gameware::StrCompress(std::string_view text) {
    const auto plain = AsBytes(text);
    // The zlib wrapper takes int sizes. A text longer than INT32_MAX is marked -1 here so that it
    // ends in the same error branch as a bound that cannot be computed.
    const int size = plain.size() > static_cast<std::size_t>(INT32_MAX) ? -1 : static_cast<int>(plain.size());
    const int bound = size < 0 ? -1 : kv_zlib::CompressBound(size);
    if (bound < 0) {
        FWDebugUtil::LogError("[kv_gameware] StrCompress: a text of {0} bytes is too large", plain.size());
        return {};
    }
    // Sized for the worst case, since data that do not shrink come out slightly larger than they
    // went in. Only the first n bytes are encoded afterwards.
    Bytes buffer(static_cast<std::size_t>(bound));
    const int n = kv_zlib::compress(plain, size, buffer, bound, -1);
    if (n <= 0) {
        FWDebugUtil::LogError("[kv_gameware] StrCompress: deflate failed with code {0}", n);
        return {};
    }
    return Base64Encode(std::span<const std::uint8_t>(buffer).first(static_cast<std::size_t>(n)));
}

std::string kv_gameware::StrUncompress(std::string_view text) {
    // Bad Base64 throws out of this call, while a bad stream gives the empty text, so callers have
    // to handle both outcomes. The plain bytes then pass through BytesToStr and end at their first
    // zero byte.
    const Bytes z = Base64Decode(text);
    Bytes plain;
    if (!json_decompress(z, plain)) return {};
    return BytesToStr(plain);
}

// ---- Field lists ------------------------------------------------------------------------

std::string kv_gameware::cast_0(std::string_view text) { return text.empty() ? std::string("0") : std::string(text); }

std::vector<std::int32_t> kv_gameware::load_int(std::string_view s) { return LoadInts(s, '*'); }

std::vector<std::int32_t> kv_gameware::load_int_dot(std::string_view s) { return LoadInts(s, ','); }

std::vector<std::string> kv_gameware::load_string(std::string_view s) { return LoadStrings(s, '*'); }

std::vector<std::string> kv_gameware::load_string_dot(std::string_view s) { return LoadStrings(s, ','); }

std::vector<float> kv_gameware::load_float(std::string_view s) {
    std::vector<float> out;
    if (s.empty()) return out;
    for (std::string_view piece : SplitAll(s, '*')) {
        // Accepts the outer pieces of a bracketed item: "(1.5)" becomes "1.5" and "()" becomes
        // empty, which reads 0. The last character is dropped without being looked at, and a lone
        // "(" throws because there is no second character to drop.
        if (!piece.empty() && piece.front() == '(') {
            if (piece.size() < 2) NotANumber(piece);
            piece = piece.substr(1, piece.size() - 2);
        }
        out.push_back(ParseFloat(piece));
    }
    return out;
}

float kv_gameware::FixFloat(float f, std::int32_t n) {
    // For n = 2 the scale is 100: 3.14159 becomes 314.159, then 314, then 3.14, and -1.239 becomes
    // -1.23. A negative n cuts digits before the point: with n = -1, 47 becomes 40.
    const double scale = std::pow(10.0, static_cast<double>(n));
    return static_cast<float>(std::trunc(static_cast<double>(f) * scale) / scale);
}

engine::Vector3 kv_gameware::FixVector3(engine::Vector3 v, std::int32_t n) {
    return {FixFloat(v.x, n), FixFloat(v.y, n), FixFloat(v.z, n)};
}

std::string kv_gameware::UrlEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    // Each byte grows to exactly three characters, letters and digits included: "a/" becomes
    // "%61%2f".
    out.reserve(text.size() * 3);
    for (const std::uint8_t b : AsBytes(text)) {
        out.push_back('%');
        out.push_back(kHex[b >> 4]);
        out.push_back(kHex[b & 15]);
    }
    return out;
}

bool kv_gameware::IsNumOrLetter(std::string_view text) {
    // Without this test the loop would accept an empty text, having found no bad character.
    if (text.empty()) return false;
    for (char c : text) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!ok) return false;
    }
    return true;
}

// ---- Commands ---------------------------------------------------------------------------

void kv_gameware::doStrCmd(std::string_view str) {
    try {
        // Only the first space separates; later ones stay in rest. Without a space the whole text
        // is the verb and rest is empty.
        const std::size_t space = str.find(' ');
        const std::string_view verb = str.substr(0, space);
        const std::string_view rest = space == std::string_view::npos ? std::string_view() : str.substr(space + 1);
        if (verb == "url" || verb == "qrl") {
            // Tested before LaunchUrl, so a custom launcher, too, is handed http(s) addresses
            // only.
            if (!IsWebUrl(rest)) {
                FWDebugUtil::LogWarning("[kv_gameware] doStrCmd {0}: refused an address that is not http(s): {1}",
                                        verb, rest);
                return;
            }
            if (!LaunchUrl(std::string(rest)))
                FWDebugUtil::LogWarning("[kv_gameware] doStrCmd {0}: the browser did not start", verb);
            // Quits even when the browser did not start; a refused address has returned above and
            // leaves the program running.
            if (verb == "qrl") engine::Application::Quit();
        } else if (verb == "msg" || verb == "warnwin") {
            ShowWarnWindow(rest);
        } else if (verb == "cmd") {
            // At most three pieces, so the data may hold commas: "Obj,Run,1,2" sends "1,2" to Run
            // on Obj. Without a second comma the handler gets no data, which differs from
            // "Obj,Run,", where it gets an empty text.
            const auto pieces = SplitAtMost(rest, ',', 3);
            if (pieces.size() < 2) return;
            const MessageTarget* target = FindTarget(pieces[0], pieces[1]);
            // The permission is checked here because SendMessage itself ignores reachableByCmd and
            // would reach any registered target.
            if (!target || !target->reachableByCmd) {
                FWDebugUtil::LogWarning("[kv_gameware] doStrCmd cmd: {0}.{1} is not a registered target", pieces[0],
                                        pieces[1]);
                return;
            }
            if (pieces.size() == 3)
                SendMessage(pieces[0], pieces[1], std::string(pieces[2]));
            else
                SendMessage(pieces[0], pieces[1], std::nullopt);
        } else if (verb == "apicmd") {
            const auto pieces = SplitAtMost(rest, ',', 2);
            const std::string_view command = pieces[0];
            const std::string parameter = pieces.size() == 2 ? std::string(pieces[1]) : std::string();
            // The name must match a registered command exactly, including case. The parameter is
            // passed on unchecked, and is empty when there is no comma.
            if (!IsApiCmd(command)) {
                FWDebugUtil::LogWarning("[kv_gameware] doStrCmd apicmd: {0} is not a known activity command", command);
                return;
            }
            static_cast<void>(ActivitySeam::DoCmd(std::string(command), parameter));
        }
        // "share" and every other verb: nothing.
    } catch (const std::exception& e) {
        // Keeps a faulty command from ending the caller: exceptions thrown by a handler, the
        // launcher or the bridge are logged here.
        FWDebugUtil::Exception(e, "[kv_gameware] doStrCmd");
    }
}

void kv_gameware::SendMessage(std::string_view obj_name, std::string_view method_name,
                              const std::optional<std::string>& data) {
    // The object is looked up before the target, so a missing or inactive object stays silent and
    // only a missing handler is logged. The target is keyed by obj_name as written, so a path must
    // be registered with the same path text.
    engine::SceneObject* object = FindActiveObject(obj_name);
    if (!object) return;
    const MessageTarget* target = FindTarget(obj_name, method_name);
    if (!target || !target->handler) {
        FWDebugUtil::LogWarning("[kv_gameware] SendMessage {0} has no receiver on {1}", method_name, obj_name);
        return;
    }
    // A copy: the handler may unregister itself.
    const MessageHandler handler = target->handler;
    handler(*object, data);
}

void kv_gameware::ShowWarnWindow(std::string_view /*content*/) {}

void kv_gameware::ShowWin(std::string_view /*winname*/) {}

void kv_gameware::ShowQuitWindow(std::string_view /*content*/, const std::function<void()>& /*quit*/) {}

void kv_gameware::ShowURLWindow(std::string_view /*content*/, std::string_view /*closeText*/,
                                const std::function<void()>& /*close*/, std::string_view /*urlText*/,
                                std::string_view /*url*/, std::string_view /*title*/) {}

void kv_gameware::SetUrlLauncher(UrlLauncher launcher) { Seams().launcher = std::move(launcher); }

bool kv_gameware::OpenSystemBrowser(const std::string& url) {
    // Repeated here because this method is public and can be called without doStrCmd. The required
    // scheme also means the address cannot begin with "-" and be read as an option by the program.
    if (!IsWebUrl(url)) return false;
    // Prepared before fork: the child only calls exec and _exit.
    std::string program = "xdg-open";
    std::string argument = url;
    // execvp takes pointers to writable characters, so both strings are owned locally and outlive
    // the call.
    char* argv[] = {program.data(), argument.data(), nullptr};
    // Fork twice so the browser's starter is adopted by init and never left as a zombie.
    const pid_t child = ::fork();
    if (child < 0) {
        FWDebugUtil::LogWarning("[kv_gameware] cannot start the browser: {0}", std::generic_category().message(errno));
        return false;
    }
    if (child == 0) {
        // The first child exits right after this fork, so the parent waits only briefly and not
        // for the browser to close. _exit is used in both children because exit would run the
        // parent's exit handlers and flush its copied output buffers a second time.
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::execvp(argv[0], argv);
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    // A signal can interrupt the wait before the child has ended, so it is repeated; giving up
    // would leave the child unreaped. Its exit status is 0 when the second fork succeeded.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool kv_gameware::IsWebUrl(std::string_view url) {
    auto startsWithNoCase = [&](std::string_view prefix) {
        if (url.size() < prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i) {
            char c = url[i];
            // Only the input is lowered, so the prefixes passed in must be in lower case.
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != prefix[i]) return false;
        }
        return true;
    };
    std::size_t hostStart = 0;
    if (startsWithNoCase("http://"))
        hostStart = 7;
    else if (startsWithNoCase("https://"))
        hostStart = 8;
    else
        return false;
    if (hostStart >= url.size() || url[hostStart] == '/' || url[hostStart] == '?' || url[hostStart] == '#')
        return false;
    for (char c : url) {
        // The unsigned conversion matters where char is signed: bytes from 0x80 up would be
        // negative, pass for control characters and get UTF-8 addresses refused.
        const auto b = static_cast<unsigned char>(c);
        if (b <= 0x20 || b == 0x7F) return false;
    }
    return true;
}

void kv_gameware::RegisterMessageTarget(std::string obj_name, std::string method_name, MessageHandler handler,
                                        bool reachableByCmd) {
    // Assignment through the index replaces an earlier handler and its reachableByCmd flag
    // together, so registering again without the flag closes the target to "cmd".
    Seams().targets[{std::move(obj_name), std::move(method_name)}] = MessageTarget{std::move(handler), reachableByCmd};
}

void kv_gameware::UnregisterMessageTarget(std::string_view obj_name, std::string_view method_name) {
    auto& targets = Seams().targets;
    const auto it = targets.find(std::pair<std::string, std::string>(obj_name, method_name));
    // An unknown pair is ignored. A handler may call this for its own target, since SendMessage
    // runs a copy.
    if (it != targets.end()) targets.erase(it);
}

// A set, so registering a command twice has no effect and one UnregisterApiCmd removes it.
void kv_gameware::RegisterApiCmd(std::string command) { Seams().apiCommands.insert(std::move(command)); }

void kv_gameware::UnregisterApiCmd(std::string_view command) {
    auto& commands = Seams().apiCommands;
    const auto it = commands.find(command);
    if (it != commands.end()) commands.erase(it);
}

bool kv_gameware::IsApiCmd(std::string_view command) { return Seams().apiCommands.contains(command); }

void kv_gameware::ResetCommandSeams() {
    // Leaves the CommandSeams object itself in place; new registrations can follow directly.
    Seams().launcher = {};
    Seams().targets.clear();
    Seams().apiCommands.clear();
}
