// Runs the tarvel program built alongside the tests and collects what it prints.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace e2e {

struct Result {
    int status = -1;
    std::string output;  // standard output and standard error together
};

inline std::string ShellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The exit status (-1 when the program did not exit normally) and the output of
// `tarvel args...`.
inline Result RunTarvel(const std::vector<std::string>& args) {
    std::string command = ShellQuote(TARVEL_BINARY);
    for (const auto& a : args) command += " " + ShellQuote(a);
    command += " 2>&1";
    Result result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer;
    std::size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.output.append(buffer.data(), n);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// A test with its own scratch directory `mDir`, named after the suite, the test and the
// process, made empty before the test and removed after it.
class ScratchRun : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        mDir = std::filesystem::temp_directory_path() /
               ("tarvel-e2e-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                std::to_string(::getpid()));
        std::filesystem::remove_all(mDir);
        std::filesystem::create_directories(mDir);
    }
    void TearDown() override { std::filesystem::remove_all(mDir); }
    // A directory below the scratch directory, as a path text ("data" by default).
    std::string Data(const std::string& name = "data") const { return (mDir / name).string(); }
    std::filesystem::path mDir;
};

}  // namespace e2e
