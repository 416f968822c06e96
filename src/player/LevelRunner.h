// `tarvel --level PACKAGE:N[:INDEX]`: stands in for the level screen's script. Once the load
// sequence has made the UI root and the touch dispatcher, it instantiates the puzzle scene
// "templates/puzzle", loads the package, sets BubbleGlobal::LevelIndex to INDEX (default N)
// and sets up level N (counted from 1). It starts play in the frame in which the ready or
// tutorial event is raised.
//
// It logs every UI event (wrapping the UI root's delivery, which stays as it was), every
// sound the puzzle and its bubbles play, each change of the game and shooter state, each
// shot once Park has booked it (landing cell, path points, moves left) and each change of
// the score, all with their frame, and at the end the final state, moves and score (also
// as the score label writes it). A package that cannot be read or a
// level it does not hold is logged as an error; the frames still run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/Component.h"

class BubblePuzzle;

namespace player {

struct LevelChoice {
    std::string package;
    std::int32_t number = 1;  // counted from 1
    std::int32_t index = 1;   // BubbleGlobal::LevelIndex
};

// PACKAGE:N[:INDEX] with a non-empty package and whole numbers N >= 1, INDEX >= 1.
std::optional<LevelChoice> ParseLevelChoice(const std::string& text);

class LevelRunner : public engine::Component {
public:
    LevelChoice choice;

    // Adds the runner to `root`; the puzzle's component types are registered by the caller.
    static LevelRunner* Install(engine::SceneObject& root, LevelChoice choice);

protected:
    void Update() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    void Begin();
    void NoteStates();
    void NoteEnd();

    bool mStarted = false;
    bool mEnded = false;
    engine::Ref<BubblePuzzle> mPuzzle;
    int mLastState = -1;
    int mLastShooter = -1;
    std::int32_t mLastMoves = 0;
    std::int32_t mLastScore = 0;
    // The moves count at the last board note.
    std::int32_t mBoardMoves = 0;
};

}  // namespace player
