/*
 * Turns the program's arguments into an Options value, or into a one-line error when something
 * does not fit. ParseCommandLine walks the list once from left to right, and two local lambdas
 * separate plain switches from options that carry a value. Value texts go to small strict parsers
 * that accept a text only when it is consumed to its end. The first bad argument ends the parse
 * and the half-filled Options is dropped, while an option given twice keeps its last value.
 */
#include "player/CommandLine.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "player/LevelRunner.h"

namespace player {

namespace {

// std::from_chars stops at the first character that does not fit, so comparing ptr with the end is
// what refuses "12x". It skips no leading space and takes no plus sign, but a minus is accepted
// for signed types. A number too large for T fails through ec. After "12x" out already holds 12,
// so callers must not use it on false.
template <class T>
bool ParseInteger(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

// Splits at the first lower-case 'x', so "720x1280" gives 720 and 1280, while "720x1280x2" fails
// because "1280x2" is not a whole number. Each side must lie between 1 and 16384. Width and height
// may already be overwritten when it returns false.
bool ParseScreen(const std::string& text, int& width, int& height) {
    std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    return ParseInteger(text.substr(0, x), width) && ParseInteger(text.substr(x + 1), height) && width > 0 &&
           height > 0 && width <= 16384 && height <= 16384;
}

// Unix seconds, whole or with a fraction.
bool ParseStartTime(const std::string& text, std::int64_t& milliseconds) {
    double seconds = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, seconds);
    // from_chars also reads "inf" and "nan" as doubles, which is why finiteness is checked. The
    // upper limit keeps the product below within 1e15, well inside 64 bits.
    if (ec != std::errc() || ptr != end || text.empty() || !std::isfinite(seconds) || seconds < 0 ||
        seconds > 1e12)
        return false;
    // Rounds to the nearest millisecond instead of cutting off, so "12.5" gives 12500 and "1.2346"
    // gives 1235.
    milliseconds = static_cast<std::int64_t>(std::llround(seconds * 1000.0));
    return true;
}

// A directory as typed, normalised once: "." and ".." segments resolved and a trailing
// separator dropped, so that "DIR", "DIR/" and "DIR/." name it the same way. Empty stays
// empty (the default).
std::filesystem::path NormalDirectory(const std::string& text) {
    // The work is on the text alone: the disk is not asked, so symbolic links are not followed and
    // the directory need not exist.
    std::filesystem::path path = std::filesystem::path(text).lexically_normal();
    // A path that ends in a separator has an empty file name, and its parent is the same path
    // without that separator: "a/b/.." becomes "a/" above and "a" here. The root "/" has no
    // relative part and is therefore left as it is.
    if (!path.has_filename() && path.has_relative_path()) path = path.parent_path();
    return path;
}

}  // namespace

// The names are the same words that --mode accepts in ParseCommandLine, so a new mode has to be
// added in both places and in the usage text.
const char* StartModeName(StartMode mode) {
    switch (mode) {
    case StartMode::Develop: return "develop";
    case StartMode::Updater: return "updater";
    case StartMode::Browse: return "browse";
    }
    // Reached only by a value outside the enumerators. The switch has no default label, so a
    // compiler can still warn about a mode without a case.
    return "develop";
}

// The defaults in this text are written by hand. They have to be kept in step with the initial
// values in Options.
std::string Usage() {
    return "usage: tarvel [--content DIR] [--data DIR] [--mode develop|updater|browse] [--frames N]\n"
           "              [--input FILE] [--activity FILE] [--seed N] [--start-time T] [--screen WxH]\n"
           "              [--level PACKAGE:N[:INDEX]] [--farm-trace] [--realtime] [--log] [--help]\n"
           "\n"
           "  --content DIR     the application package: built-in resources, lists and packages\n"
           "                    (default: the demo content of the build tree)\n"
           "  --data DIR        the persistent data directory (default: $XDG_DATA_HOME/tarvel)\n"
           "  --mode MODE       start mode: develop (default), updater or browse\n"
           "  --frames N        frames to run (default: 600, or no limit with --realtime)\n"
           "  --input FILE      scripted input, one event a line: FRAME touch ID began|moved|ended|canceled X Y,\n"
           "                    FRAME mouse BUTTON down|up|moved X Y, FRAME key NAME down|up\n"
           "  --activity FILE   callback texts of the Android activity, one a line: FRAME KIND PAYLOAD\n"
           "                    (e.g. 30 eea 1), delivered to the activity bridge at that frame\n"
           "  --seed N          seed of the random generator (default: 0)\n"
           "  --start-time T    start of the virtual clock in Unix seconds (default: 1767225600)\n"
           "  --screen WxH      screen size in pixels (default: 720x1280)\n"
           "  --level P:N[:I]   play level N (from 1) of level package P, with level number I\n"
           "                    (default N) for tutorials and boosters\n"
           "  --farm-trace      log the farm: UI events, customers' states, hand-outs and machines,\n"
           "                    each with its frame\n"
           "  --realtime        pace frames on the real clocks instead of the virtual clock\n"
           "  --log             write the game log to standard error\n"
           "  --help            print this text\n";
}

std::optional<Options> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // A copy, because the part from '=' on may be cut off below while args[i] keeps the full
        // text for the error message.
        std::string arg = args[i];
        std::optional<std::string> inlineValue;
        // Only the first '=' splits, so "--data=a=b" gives the value "a=b". Arguments without the
        // leading "--" are left whole.
        if (std::size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        // For switches without a value: "--log=1" is an error instead of being read as plain
        // "--log".
        auto flag = [&]() {
            if (inlineValue) {
                error = "option '" + arg + "' takes no value";
                return false;
            }
            return true;
        };
        // An inline value wins and leaves i alone. Otherwise the next argument is taken and i
        // moves past it, so the loop does not read it again as an option. It is taken even when it
        // starts with a dash, which lets "--seed -5" work.
        auto value = [&](std::string& out) {
            if (inlineValue) {
                out = *inlineValue;
                return true;
            }
            if (i + 1 >= args.size()) {
                error = "option '" + arg + "' needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            if (!flag()) return std::nullopt;
            // Parsing goes on after the help switch, so a bad argument later in the list still
            // makes the whole call fail.
            options.help = true;
        } else if (arg == "--realtime") {
            if (!flag()) return std::nullopt;
            options.realtime = true;
        } else if (arg == "--log") {
            if (!flag()) return std::nullopt;
            options.log = true;
        } else if (arg == "--farm-trace") {
            if (!flag()) return std::nullopt;
            options.farmTrace = true;
        } else if (arg == "--content") {
            if (!value(v)) return std::nullopt;
            options.content = NormalDirectory(v);
        } else if (arg == "--data") {
            if (!value(v)) return std::nullopt;
            options.data = NormalDirectory(v);
        } else if (arg == "--mode") {
            if (!value(v)) return std::nullopt;
            if (v == "develop")
                options.mode = StartMode::Develop;
            else if (v == "updater")
                options.mode = StartMode::Updater;
            else if (v == "browse")
                options.mode = StartMode::Browse;
            else {
                error = "unknown mode '" + v + "' (develop, updater or browse)";
                return std::nullopt;
            }
        } else if (arg == "--frames") {
            int frames = 0;
            if (!value(v)) return std::nullopt;
            // Zero frames is accepted. An option that is not given leaves options.frames unset,
            // which is different from 0.
            if (!ParseInteger(v, frames) || frames < 0) {
                error = "--frames needs a whole number of frames, not '" + v + "'";
                return std::nullopt;
            }
            options.frames = frames;
        } else if (arg == "--input") {
            if (!value(v)) return std::nullopt;
            options.input = v;
        } else if (arg == "--activity") {
            if (!value(v)) return std::nullopt;
            options.activity = v;
        } else if (arg == "--seed") {
            if (!value(v)) return std::nullopt;
            if (!ParseInteger(v, options.seed)) {
                error = "--seed needs a whole number, not '" + v + "'";
                return std::nullopt;
            }
        } else if (arg == "--start-time") {
            if (!value(v)) return std::nullopt;
            if (!ParseStartTime(v, options.startUnixMilliseconds)) {
                error = "--start-time needs Unix seconds, not '" + v + "'";
                return std::nullopt;
            }
        } else if (arg == "--level") {
            if (!value(v)) return std::nullopt;
            // Only the form is checked here and the parsed choice is dropped. Options keeps the
            // text, so its user has to parse it again.
            if (!ParseLevelChoice(v)) {
                error = "--level needs PACKAGE:N[:INDEX] with whole numbers from 1, not '" + v + "'";
                return std::nullopt;
            }
            options.level = v;
        } else if (arg == "--screen") {
            if (!value(v)) return std::nullopt;
            if (!ParseScreen(v, options.screenWidth, options.screenHeight)) {
                error = "--screen needs WIDTHxHEIGHT in pixels, not '" + v + "'";
                return std::nullopt;
            }
        } else {
            // Plain words that no option has consumed end up here too.
            error = "unknown option '" + args[i] + "'";
            return std::nullopt;
        }
    }
    return options;
}

}  // namespace player
