// Runs the tarvel program built alongside the tests and collects what it prints.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/TestSupport.h"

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
// A content directory of a test needs the version package to start its load sequence: the
// demo's copy is placed in it.
inline void AddVersionPackage(const std::filesystem::path& content) {
    std::filesystem::create_directories(content);
    std::filesystem::copy_file(std::filesystem::path(TARVEL_DEMO_CONTENT) / "vers-config.jux3",
                               content / "vers-config.jux3", std::filesystem::copy_options::overwrite_existing);
}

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

// How often `part` occurs in `text`, occurrences not overlapping.
inline std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// Each line of `lines` appears in `output`, in that order; the first one missing fails the
// test, with the whole output.
inline ::testing::AssertionResult LinesInOrder(const std::string& output, const std::vector<std::string>& lines) {
    std::size_t at = 0;
    for (const std::string& line : lines) {
        std::size_t found = output.find(line, at);
        if (found == std::string::npos)
            return ::testing::AssertionFailure() << "missing in order: " << line << "\n" << output;
        at = found + line.size();
    }
    return ::testing::AssertionSuccess();
}

// A test with its own scratch directory `mDir` (a TempDir named after the test), made
// empty before the test and removed after it.
class ScratchRun : public ::testing::Test {
protected:
    void SetUp() override {
        mScratch.emplace("e2e");
        mDir = mScratch->path();
    }
    void TearDown() override { mScratch.reset(); }
    // A directory below the scratch directory, as a path text ("data" by default).
    std::string Data(const std::string& name = "data") const { return (mDir / name).string(); }
    // Runs tarvel again with `args` on an empty data directory: it exits with 0 and prints
    // the same bytes as `first`.
    ::testing::AssertionResult RunsAlikeOnFreshData(const std::vector<std::string>& args, const Result& first) const {
        std::filesystem::remove_all(Data());
        const Result again = RunTarvel(args);
        if (again.status != 0) return ::testing::AssertionFailure() << "second run exit " << again.status << "\n" << again.output;
        if (again.output != first.output)
            return ::testing::AssertionFailure() << "second run differs:\n" << first.output << "\n---\n" << again.output;
        return ::testing::AssertionSuccess();
    }
    std::filesystem::path mDir;

private:
    std::optional<testsupport::TempDir> mScratch;
};

}  // namespace e2e
