// juxpack: packs a directory into a .jux3 package, or lists one (`juxpack --help`).
#include <iostream>
#include <string>
#include <vector>

#include "platform/JuxPack.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return jux::JuxPack::Run(args, std::cout, std::cerr);
}
