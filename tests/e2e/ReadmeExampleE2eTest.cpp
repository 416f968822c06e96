// The README's example input file, copied as it stands, with the command the README gives
// beside it: the run shoots demo level 1 and clears it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "RunTarvel.h"

namespace {

std::string ReadReadme() {
    std::ifstream file(std::filesystem::path(TARVEL_FIXTURES_DIR) / ".." / ".." / "README.md");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The first code block after `heading`, or empty.
std::string BlockAfter(const std::string& text, const std::string& heading) {
    const std::size_t at = text.find(heading);
    if (at == std::string::npos) return {};
    const std::size_t open = text.find("```\n", at);
    if (open == std::string::npos) return {};
    const std::size_t close = text.find("```", open + 4);
    return close == std::string::npos ? std::string() : text.substr(open + 4, close - open - 4);
}

// The words of the first inline command after `heading` that starts with "tarvel ",
// joined across the line breaks of the paragraph.
std::vector<std::string> CommandAfter(const std::string& text, const std::string& heading) {
    const std::size_t at = text.find(heading);
    if (at == std::string::npos) return {};
    const std::size_t open = text.find("`tarvel ", at);
    if (open == std::string::npos) return {};
    const std::size_t close = text.find('`', open + 1);
    std::istringstream words(text.substr(open + 1, close - open - 1));
    std::vector<std::string> out;
    for (std::string w; words >> w;) out.push_back(w);
    return out;
}

class ReadmeExample : public e2e::ScratchRun {};

TEST_F(ReadmeExample, TheExampleInputFileShootsDemoLevelOne) {
    const std::string readme = ReadReadme();
    const std::string input = BlockAfter(readme, "Example input file");
    ASSERT_FALSE(input.empty()) << "no example input file in the README";
    std::vector<std::string> command = CommandAfter(readme, "Example input file");
    ASSERT_GE(command.size(), 2u);
    ASSERT_EQ(command.front(), "tarvel");
    command.erase(command.begin());

    const std::filesystem::path tap = mDir / "tap.txt";
    std::ofstream(tap) << input;
    for (std::string& word : command)
        if (word == "tap.txt") word = tap.string();
    command.insert(command.end(), {"--data", Data()});

    const e2e::Result run = e2e::RunTarvel(command);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(e2e::LinesInOrder(run.output, {"shot landed (4,1) path 23 points, moves left 2",
                                               "event ZANDOR_PUZZLE_CLEARED",
                                               "end: state FINAL, moves 0, score 1030"}));
}

}  // namespace
