// Runs the game headless (or paced in real time) from parsed options.
#pragma once

#include <filesystem>
#include <iosfwd>

#include "player/CommandLine.h"

namespace player {

// Exit statuses of the program.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// Runs one session; `defaultContent` stands in when no --content was given. Errors go to
// `err`, the usage text to `out`. Returns the exit status.
int Run(const Options& options, const std::filesystem::path& defaultContent, std::ostream& out, std::ostream& err);

}  // namespace player
