// The runner's level notes of a run ("[tarvel] level: frame N: text") and a runner of a
// package level with scripted touches, for the e2e tests of played levels.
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

// The notes of a run, in order.
inline std::vector<LevelNote> Notes(const std::string& output) {
    static const std::string kHead = "[tarvel] level: frame ";
    std::vector<LevelNote> notes;
    for (std::size_t at = output.find(kHead); at != std::string::npos; at = output.find(kHead, at + 1)) {
        const std::size_t end = output.find('\n', at);
        const std::string line =
            output.substr(at + kHead.size(), end == std::string::npos ? end : end - at - kHead.size());
        const std::size_t colon = line.find(": ");
        if (colon == std::string::npos) continue;
        notes.push_back({std::stoi(line.substr(0, colon)), line.substr(colon + 2)});
    }
    return notes;
}

// The notes whose text begins with `prefix`.
inline std::vector<LevelNote> NotesWith(const std::vector<LevelNote>& notes, const std::string& prefix) {
    std::vector<LevelNote> out;
    for (const LevelNote& n : notes)
        if (n.text.rfind(prefix, 0) == 0) out.push_back(n);
    return out;
}

// The frames of the notes with exactly this text.
inline std::vector<int> FramesOf(const std::vector<LevelNote>& notes, const std::string& text) {
    std::vector<int> frames;
    for (const LevelNote& n : notes)
        if (n.text == text) frames.push_back(n.frame);
    return frames;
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

// A tap (touch began at `frame`, ended two frames later) at screen (x, y).
inline std::vector<std::string> Tap(int frame, int x, int y) {
    const std::string at = " " + std::to_string(x) + " " + std::to_string(y);
    return {std::to_string(frame) + " touch 0 began" + at, std::to_string(frame + 2) + " touch 0 ended" + at};
}

// A run of `--level PACKAGE:LEVEL:5` with the touches as input lines, in a scratch
// directory, seeded.
class LevelRun : public ScratchRun {
protected:
    // The arguments of the run; the touches are written to the input file.
    std::vector<std::string> Args(const std::string& package, int level, const std::vector<std::string>& touches,
                                  int frames, int seed = 1) {
        const std::filesystem::path input = mDir / "input.txt";
        {
            std::ofstream file(input);
            for (const std::string& line : touches) file << line << "\n";
        }
        return {"--frames", std::to_string(frames), "--data", Data(), "--log", "--seed", std::to_string(seed),
                "--level", package + ":" + std::to_string(level) + ":5", "--input", input.string()};
    }
    Result Run(const std::vector<std::string>& args) {
        std::filesystem::remove_all(Data());
        return RunTarvel(args);
    }
};

}  // namespace e2e
