/*
 * Plays one chosen level from a component and logs what happens on the board. Update waits until
 * the asset list, the UI root and the touch input exist, then Begin installs the noting hooks,
 * builds the puzzle scene, and loads the package and the level. Play itself starts from the event
 * sink, when the puzzle raises its ready or tutorial event. After that NoteStates compares the
 * puzzle with the last seen values in each update and notes the differences. NoteEnd writes the
 * result once and puts back the sound player, the pop-up factories and the plain UI delivery.
 */
#include "player/LevelRunner.h"

#include <charconv>
#include <string>
#include <exception>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/shell/UiEvents.h"
#include "assets/AssetBundleManager.h"
#include "board/BubbleSound.h"
#include "board/BubblesFooter.h"
#include "board/CrossBoard.h"
#include "board/FlowParticleHandler.h"
#include "board/BubbleSoundAudio.h"
#include "elements/FruitBoxEffectHandler.h"
#include "engine/AudioRecorder.h"
#include "engine/PooledRef.h"
#include "engine/Resources.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "foundation/log/FWDebugUtil.h"
#include "foundation/log/FWStringBuilder.h"
#include "puzzle/BubbleGlobal.h"
#include "puzzle/BubblePuzzle.h"
#include "puzzle/PuzzlePopups.h"
#include "ui/root/M5UI2DParent.h"
#include "ui/tools/TouchInputProvider.h"
#include "ui/widgets/StretchedSticker.h"

namespace player {

namespace {

constexpr const char* kPuzzleTemplate = "templates/puzzle";

void Note(const std::string& text) {
    FWDebugUtil::LogNote("[tarvel] level: frame " + std::to_string(engine::Time::frameCount()) + ": " + text);
}

// Accepts only a whole number from 1 that fills the text, so "0", "-3", "2x" and an empty text are
// refused. A string_view need not end in a zero byte, so the end is passed explicitly. On false,
// out may already have been changed.
bool ParseWhole(std::string_view text, std::int32_t& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && ptr == end && out >= 1;
}

// The names go into the log as they stand. A value outside the enumerators gives "?" instead of
// stopping the run.
const char* StateName(BubblePuzzle::GAME_STATE state) {
    switch (state) {
    case BubblePuzzle::GAME_STATE::PENDING: return "PENDING";
    case BubblePuzzle::GAME_STATE::PLAY: return "PLAY";
    case BubblePuzzle::GAME_STATE::PAUSE: return "PAUSE";
    case BubblePuzzle::GAME_STATE::FINAL: return "FINAL";
    case BubblePuzzle::GAME_STATE::OVER: return "OVER";
    }
    return "?";
}

// The pop-ups over the board (compliments, the moves-left warning, the clear): the puzzle's
// factories are wrapped while a level runs, so that each pop-up is noted when it is made
// ("popup <template>") and when it is back in its pool ("popup <template> back").
struct NotedPopups {
    PuzzlePopups::ComplimentFactory compliment = nullptr;
    PuzzlePopups::ComplimentFactory movesLeft = nullptr;
    PuzzlePopups::ClearFactory clear = nullptr;
    // Pop-ups that are out of their pool. The name is kept beside the reference because it is
    // still needed for the note once the reference has become empty.
    std::vector<std::pair<engine::PooledRef<engine::SceneObject>, std::string>> out;
};

// The factories are plain function pointers and cannot carry state, so the wrappers find the saved
// originals here. This is one object for the whole program, so only one runner can have the
// factories wrapped at a time.
NotedPopups& Popups() {
    static NotedPopups popups;
    return popups;
}

// Notes a new pop-up, remembers it for NotePopupReturns and hands the same pointer back, so the
// puzzle sees no difference. A null pop-up passes through without a note.
template <class P>
P* NotePopup(P* popup) {
    if (!popup) return nullptr;
    engine::SceneObject& object = popup->PopupTransform().sceneObject();
    const std::string& name = object.name();
    // Keeps what follows the last slash: "a/b/Good" gives "Good". Without a slash rfind returns
    // npos, and npos + 1 wraps to 0, so the whole name is kept.
    std::string shortName = name.substr(name.rfind('/') + 1);
    Note("popup " + shortName);
    Popups().out.emplace_back(engine::PooledRef<engine::SceneObject>(&object), std::move(shortName));
    return popup;
}

// Calls the saved factory with the same arguments. If none was set, the result is null, which
// NotePopup passes on.
IComplimentPopup* NotedCompliment(engine::SceneObject* parent, std::int32_t grade) {
    return NotePopup(Popups().compliment ? Popups().compliment(parent, grade) : nullptr);
}
IComplimentPopup* NotedMovesLeft(engine::SceneObject* parent, std::int32_t shape) {
    return NotePopup(Popups().movesLeft ? Popups().movesLeft(parent, shape) : nullptr);
}
IClearPopup* NotedClear(engine::SceneObject* parent) {
    return NotePopup(Popups().clear ? Popups().clear(parent) : nullptr);
}

// Must not run twice without UnwrapPopups in between. The second run would save the wrappers as
// the originals, and each wrapper would then call itself without end.
void WrapPopups() {
    NotedPopups& p = Popups();
    p.compliment = std::exchange(PuzzlePopups::CreateCompliment, &NotedCompliment);
    p.movesLeft = std::exchange(PuzzlePopups::CreateMovesLeft, &NotedMovesLeft);
    p.clear = std::exchange(PuzzlePopups::CreateClear, &NotedClear);
}

void UnwrapPopups() {
    NotedPopups& p = Popups();
    // A factory is put back only where the wrapper is still in place, so one that was set by
    // someone else in the meantime is kept.
    if (PuzzlePopups::CreateCompliment == &NotedCompliment) PuzzlePopups::CreateCompliment = p.compliment;
    if (PuzzlePopups::CreateMovesLeft == &NotedMovesLeft) PuzzlePopups::CreateMovesLeft = p.movesLeft;
    if (PuzzlePopups::CreateClear == &NotedClear) PuzzlePopups::CreateClear = p.clear;
    // Pop-ups that are still out are forgotten here and get no "back" note.
    p.out.clear();
}

// A reference that has become empty means that its pop-up is back in the pool. The entry is
// dropped with the note, so each return is written once.
void NotePopupReturns() {
    std::erase_if(Popups().out, [](const auto& entry) {
        if (entry.first) return false;
        Note("popup " + entry.second + " back");
        return true;
    });
}

const char* ShooterName(ShooterState state) {
    switch (state) {
    case ShooterState::Wait: return "Wait";
    case ShooterState::Stay: return "Stay";
    case ShooterState::Move: return "Move";
    case ShooterState::Park: return "Park";
    case ShooterState::None: return "None";
    }
    return "?";
}

}  // namespace

// "farm:3:7" gives package "farm", level 3 and index 7, and "farm:3" uses 3 for both. A missing
// colon, an empty package name or an empty index as in "farm:3:" gives nullopt. The package ends
// at the first colon, so its name cannot contain one.
std::optional<LevelChoice> ParseLevelChoice(const std::string& text) {
    const std::size_t first = text.find(':');
    if (first == std::string::npos || first == 0) return std::nullopt;
    LevelChoice choice;
    choice.package = text.substr(0, first);
    const std::string_view rest = std::string_view(text).substr(first + 1);
    const std::size_t second = rest.find(':');
    // With no second colon, second is npos and substr takes the whole rest as the number.
    if (!ParseWhole(rest.substr(0, second), choice.number)) return std::nullopt;
    choice.index = choice.number;
    if (second != std::string_view::npos && !ParseWhole(rest.substr(second + 1), choice.index)) return std::nullopt;
    return choice;
}

// The choice is handed over after the component is made. Begin, which runs from Update, is what
// reads it.
LevelRunner* LevelRunner::Install(engine::SceneObject& root, LevelChoice choice) {
    LevelRunner* runner = root.AddComponent<LevelRunner>();
    runner->choice = std::move(choice);
    return runner;
}

void LevelRunner::Update() {
    if (!mStarted) {
        // Each of these is used once the level runs, so the start is put off to a later frame
        // until all three exist.
        if (!Plumo::AssetBundleManager::mPkgAssetInfosDic() || !M5UI2DParent::GetWimbRoot() ||
            !TouchInputProvider::instance)
            return;
        // Set before Begin, so a start that fails with an error is not tried again in the next
        // frame.
        mStarted = true;
        Begin();
    }
    NoteStates();
}

void LevelRunner::Begin() {
    // Every UI event is noted, then delivered as before; the ready and tutorial events start
    // play in the frame they are raised.
    engine::Ref<LevelRunner> self(this);
    // The sink holds a reference instead of a bare this and checks it at each event, because an
    // event may arrive when the runner is gone.
    UiEvents::SetSink([self](std::string_view name, UiEvents::Args args) {
        std::string line = "event " + std::string(name);
        for (const FormatArg& arg : args) line += " " + FWStringBuilder::Format("{0}", {&arg, 1});
        // A star event shows the score that reached it.
        if (name == "ZANDOR_GAINSTAR")
            if (auto* puzzle = self.Get() ? self.Get()->mPuzzle.Get() : nullptr)
                line += " (score " + std::to_string(puzzle->mComboScore.score) + ")";
        // The note is written before the delivery, so whatever the event sets off appears below it
        // in the log.
        Note(line);
        M5UI2DParent::CallOnEvent(name, args);
        // Play starts after the delivery, when the UI has already handled the event. An event that
        // comes before mPuzzle is set finds no puzzle here and starts nothing.
        if (name == "ZANDOR_PUZZLE_READY" || name == "ZANDOR_INIT_TUTORIAL") {
            LevelRunner* runner = self.Get();
            if (auto* puzzle = runner ? runner->mPuzzle.Get() : nullptr) {
                puzzle->GameStart();
                Note("GameStart");
            }
        }
    });
    // Every puzzle and bubble sound takes this one route; it is noted, then played.
    BubbleSound::SetPlayer([](std::int32_t id) {
        Note("sound " + std::to_string(id));
        BubbleSoundAudio::PlayOnAudio(id);
    });
    // The particle sets (the star bursts and trails among them): each play and return.
    FlowParticleHandler::SetNoteHook([](const FlowParticleHandler& set, std::string_view what) {
        Note("particles " + set.sceneObject().name() + " " + std::string(what));
    });
    // The fruit box's reward flight: its start and its return to the pool.
    FruitBoxEffectHandler::SetNoteHook([](const FruitBoxEffectHandler&, std::string_view what) {
        Note("fruit box " + std::string(what));
    });
    // The hooks and wrappers are in place before the scene is made, so what it raises while it is
    // built or loads its level is noted too.
    WrapPopups();

    engine::Template* tpl = engine::Resources::Load<engine::Template>(kPuzzleTemplate);
    engine::SceneObject* copy = tpl ? tpl->Instantiate(&sceneObject()) : nullptr;
    BubblePuzzle* puzzle = copy ? copy->GetComponent<BubblePuzzle>() : nullptr;
    // One check covers a missing template, a failed copy and a copy without a puzzle. mPuzzle then
    // stays empty, and NoteStates has only pop-up returns to look at.
    if (!puzzle) {
        FWDebugUtil::LogError("[tarvel] level: no puzzle scene {0}", kPuzzleTemplate);
        return;
    }
    // Has to be set before LoadLevel, since the event sink reaches the puzzle through it to start
    // play.
    mPuzzle = engine::Ref<BubblePuzzle>(puzzle);
    // The level screen lays the board out at its container's width.
    if (engine::SceneObject* container = copy->Find("Container"))
        if (auto* sticker = container->GetComponent<StretchedSticker>()) sticker->DoStretched();
    Note("puzzle scene " + std::string(kPuzzleTemplate) + " instantiated");

    // A package that cannot be read ends this level with an error in the log instead of letting
    // the exception leave Update.
    try {
        BubbleGlobal::LoadPackage(choice.package);
    } catch (const std::exception& e) {
        FWDebugUtil::LogError("[tarvel] level: package '{0}' cannot be read: {1}", choice.package,
                              FWDebugUtil::ExceptionText(e));
        return;
    }
    const std::int32_t count = BubbleGlobal::mPackage.GetCount();
    Note("package " + choice.package + ": " + std::to_string(count) + " levels");
    // Levels are counted from 1 in the choice and from 0 in the package, so level 1 is checked and
    // loaded as 0.
    if (!BubbleGlobal::mPackage.IsValidLevel(choice.number - 1)) {
        FWDebugUtil::LogError("[tarvel] level: package '{0}' has no level {1} ({2} levels)", choice.package,
                              choice.number, count);
        return;
    }
    // The index is passed on as given, without subtracting 1, and is in place before the level
    // loads.
    BubbleGlobal::LevelIndex = choice.index;
    Note("level " + std::to_string(choice.number) + " (index " + std::to_string(choice.index) + ")");
    puzzle->LoadLevel(choice.number - 1, false);
    // The values after loading are the starting point, so they are not reported as a shot or a
    // gain. With mBoardMoves equal to mLastMoves no board is written before the first shot.
    mLastMoves = puzzle->moveCount;
    mBoardMoves = mLastMoves;
    mLastScore = puzzle->mComboScore.score;
}

namespace {

// The bubbles on the board, row by row, each as "(x,y) t<type> c<colour>".
std::string BoardNote(const CrossBoard& board) {
    std::string note = "board:";
    const char* separator = " ";
    // The width is asked for each row, so rows may differ in length. Empty cells are left out, and
    // an empty board gives just "board:".
    for (std::int32_t y = 0; y < board.mBoardHeight; ++y)
        for (std::int32_t x = 0; x < BubblesFooter::coordinate.RowWidth(y); ++x) {
            const BubbleWidget* w = board.Get(x, y);
            if (!w) continue;
            note += separator;
            note += "(" + std::to_string(x) + "," + std::to_string(y) + ") t" + std::to_string(w->mBubbleInfo->t) +
                    " c" + std::to_string(w->mBubbleInfo->c);
            // The first bubble follows the colon after a space and later ones after a comma, as in
            // "board: (0,0) t1 c2, (1,0) t1 c3".
            separator = ", ";
        }
    return note;
}

}  // namespace

void LevelRunner::NoteStates() {
    // Comes before the puzzle check, so returning pop-ups are noted even when there is no puzzle.
    NotePopupReturns();
    auto* puzzle = mPuzzle.Get();
    if (!puzzle) return;
    // A shot that Park has booked: its landing cell, its path and the moves left.
    if (puzzle->moveCount != mLastMoves) {
        mLastMoves = puzzle->moveCount;
        Note(BubblePuzzle::ShotNote(puzzle->mParkingState.mParkingPoint, puzzle->mLeadMovePath.size(),
                                    puzzle->remainCount));
    }
    if (puzzle->mComboScore.score != mLastScore) {
        // The difference since the last update, so several gains in one frame appear as one sum:
        // 100 to 150 gives "score 150 (+50)". A loss brings its own minus sign.
        const std::int32_t added = puzzle->mComboScore.score - mLastScore;
        mLastScore = puzzle->mComboScore.score;
        Note("score " + std::to_string(mLastScore) + " (" + (added > 0 ? "+" : "") + std::to_string(added) + ")");
    }
    const int state = static_cast<int>(puzzle->mIsGameState);
    const int shooter = static_cast<int>(puzzle->mShooterState);
    // The board note below also depends on this, so it is considered only in an update where the
    // game state or the shooter has changed.
    if (state == mLastState && shooter == mLastShooter) return;
    mLastState = state;
    mLastShooter = shooter;
    Note(std::string("state ") + StateName(puzzle->mIsGameState) + ", shooter " + ShooterName(puzzle->mShooterState));
    // What a turn of play left on the board.
    if (puzzle->mShooterState == ShooterState::Stay && puzzle->mIsGameState == BubblePuzzle::GAME_STATE::PLAY &&
        mBoardMoves != mLastMoves) {
        // Allows one board note for each change of moveCount. If a shot takes it from 0 to 1, the
        // board is written when the shooter is back at Stay, and a pause and return after that
        // does not write it again.
        mBoardMoves = mLastMoves;
        if (const CrossBoard* board = puzzle->grid.Get()) Note(BoardNote(*board));
    }
}

// Called on quitting and on destruction, whichever comes first, and mEnded turns the second call
// into nothing. A runner that did not start has installed no hooks and writes no result.
void LevelRunner::NoteEnd() {
    if (mEnded || !mStarted) return;
    mEnded = true;
    auto* puzzle = mPuzzle.Get();
    if (puzzle && puzzle->mHasLevel)
        Note(std::string("end: state ") + StateName(puzzle->mIsGameState) + ", moves " +
             std::to_string(puzzle->remainCount) + ", score " + std::to_string(puzzle->mComboScore.score) + " \"" +
             BubblePuzzle::StrComboScore(puzzle->mComboScore, true) + "\"");
    else
        Note("end: no level played");
    // What the audio sources played, with the frame each started in.
    for (const engine::AudioRecord& record : engine::AudioRecorder::Records())
        if (record.kind == engine::AudioRecord::Kind::Start)
            FWDebugUtil::LogNote("[tarvel] level: recorded sound '{0}' at frame {1}", record.clip, record.frame);
    // Sounds keep playing after the runner has ended, only without a note.
    BubbleSound::SetPlayer(&BubbleSoundAudio::PlayOnAudio);
    // The original factories must return here, because the saved pointers are used only by the
    // wrappers.
    UnwrapPopups();
    // The UI root's own delivery again.
    UiEvents::SetSink([](std::string_view name, UiEvents::Args args) { M5UI2DParent::CallOnEvent(name, args); });
}

void LevelRunner::OnApplicationQuit() { NoteEnd(); }
void LevelRunner::OnDestroy() { NoteEnd(); }

}  // namespace player
