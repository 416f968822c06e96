// The command line of the tarvel program.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace player {

enum class StartMode { Develop, Updater, Browse };

struct Options {
    // Both directories as typed, normalised: "." and ".." segments resolved, no trailing
    // separator.
    std::filesystem::path content;  // empty: the demo content built into the build tree
    std::filesystem::path data;     // empty: under the user's XDG data home
    StartMode mode = StartMode::Develop;
    std::optional<int> frames;      // unset: 600 headless, no limit with --realtime
    std::filesystem::path input;
    std::filesystem::path activity;  // callback texts of the stand-in Android activity
    int seed = 0;
    std::int64_t startUnixMilliseconds = 1767225600000LL;  // 2026-01-01 00:00:00 UTC
    int screenWidth = 720;
    int screenHeight = 1280;
    bool realtime = false;
    bool log = false;
    bool help = false;
    std::string level;  // --level PACKAGE:N[:INDEX]; empty: none
    bool farmTrace = false;
};

const char* StartModeName(StartMode mode);

// The usage text printed by --help.
std::string Usage();

// Parses the arguments after the program name. On failure returns nullopt and sets
// `error` to a one-line reason.
std::optional<Options> ParseCommandLine(const std::vector<std::string>& args, std::string& error);

}  // namespace player
