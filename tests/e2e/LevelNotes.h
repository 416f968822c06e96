// The level runner's notes ("[tarvel] level: frame N: text") and a scratch run of
// `--level PACKAGE:LEVEL:5` with scripted touches, for the worked-run tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RunTarvel.h"

namespace e2e {

struct LevelNote {
    int frame = -1;
    std::string text;
};

// The runner's notes of a run, in order.
inline std::vector<LevelNote> Notes(const std::string& output) {
    static const std::string kHead = "[tarvel] level: frame ";
    std::vector<LevelNote> notes;
    for (std::size_t at = output.find(kHead); at != std::string::npos; at = output.find(kHead, at + 1)) {
        const std::size_t end = output.find('\n', at);
        const std::string line = output.substr(at + kHead.size(), end == std::string::npos ? end : end - at - kHead.size());
        const std::size_t colon = line.find(": ");
        if (colon == std::string::npos) continue;
        notes.push_back({std::stoi(line.substr(0, colon)), line.substr(colon + 2)});
    }
    return notes;
}

// The texts of the notes that start with `prefix`.
inline std::vector<std::string> Texts(const std::vector<LevelNote>& notes, const std::string& prefix) {
    std::vector<std::string> out;
    for (const LevelNote& n : notes)
        if (n.text.rfind(prefix, 0) == 0) out.push_back(n.text);
    return out;
}

// Each text is a whole note, and they come in this order.
inline ::testing::AssertionResult NotesInOrder(const std::vector<LevelNote>& notes,
                                               const std::vector<std::string>& texts, const std::string& output) {
    std::size_t at = 0;
    for (const std::string& text : texts) {
        while (at < notes.size() && notes[at].text != text) ++at;
        if (at == notes.size()) return ::testing::AssertionFailure() << "missing in order: " << text << "\n" << output;
        ++at;
    }
    return ::testing::AssertionSuccess();
}

// The frame of the first note with this text, -1 when there is none.
inline int FrameOf(const std::vector<LevelNote>& notes, const std::string& text) {
    for (const LevelNote& n : notes)
        if (n.text == text) return n.frame;
    return -1;
}

// A tap at the shooter's x in frame 90, released two frames later: a shot straight up once
// the opening slide has ended.
inline const std::vector<std::string> kTapStraightUp{"90 touch 0 began 360 900", "92 touch 0 ended 360 900"};

class LevelRun : public ScratchRun {
protected:
    // Runs `--level PACKAGE:LEVEL:5` for `frames` frames on a fresh data directory with the
    // touches given as input lines, and `--seed` when `seed` is 0 or more.
    Result Run(int level, const std::vector<std::string>& touches, int frames = 300,
               const std::string& package = "demo", int seed = -1) {
        const std::filesystem::path input = mDir / "input.txt";
        {
            std::ofstream file(input);
            for (const std::string& line : touches) file << line << "\n";
        }
        std::filesystem::remove_all(Data());
        std::vector<std::string> args{"--frames", std::to_string(frames), "--data", Data(), "--log", "--level",
                                      package + ":" + std::to_string(level) + ":5", "--input", input.string()};
        if (seed >= 0) {
            args.push_back("--seed");
            args.push_back(std::to_string(seed));
        }
        return RunTarvel(args);
    }
};

}  // namespace e2e
