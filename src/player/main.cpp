// tarvel: runs the game on a content directory.
#include <iostream>
#include <string>
#include <vector>

#include "player/CommandLine.h"
#include "player/Player.h"

#ifndef TARVEL_DEFAULT_CONTENT
// Without a default set at build time, a run lacking --content ends with the usage exit status,
// unless help was asked for.
#define TARVEL_DEFAULT_CONTENT ""
#endif

int main(int argc, char** argv) {
    // argv[0] is the program name, so parsing starts after it.
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = player::ParseCommandLine(args, error);
    if (!options) {
        std::cerr << "tarvel: " << error << "\n" << "try 'tarvel --help'\n";
        return player::kExitUsage;
    }
    return player::Run(*options, TARVEL_DEFAULT_CONTENT, std::cout, std::cerr);
}
