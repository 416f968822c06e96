// The controller of a running puzzle level: a component on the puzzle screen's object.
// It loads a level onto the board, turns touches into an aim and a shot, flies and lands
// the shot, and resolves each turn through the turn steps until the level clears or fails,
// reporting to the scripts through UI events.
//
// One class, its operations spread over several files by concern:
//   BubblePuzzle.cpp         life, level set-up, frame dispatch, hooks, the turn loop
//   BubblePuzzleBoard.cpp    board scroll and title panels
//   BubblePuzzleTouch.cpp    touch control and aiming (CONTROL_T, the guide dots)
//   BubblePuzzlePath.cpp     the flight path and the landing cell
//   BubblePuzzleShoot.cpp    shot flight and landing
//   BubblePuzzleShooter.cpp  the shooter queue and colour choice
//   BubblePuzzleTypes.cpp    the bubble kind predicates
//   BubblePuzzleMatchFind.cpp, BubblePuzzleMatch.cpp   match finding and resolution
//   BubblePuzzleDrop.cpp     unconnected bubbles and the drop
//   BubblePuzzleCombo.cpp    combos and the turn score
//   BubblePuzzleEnd.cpp      clear, bonus time, fail and continue
//   BubblePuzzleBoss.cpp     the boss operations on the board and the wing flights
//   BubblePuzzleLater.cpp    the operations of boosters, tutorials, wheels, clouds and
//                            creators, in their least form
//
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "board/BlockPoint.h"
#include "board/Bubble.h"
#include "board/BubbleType.h"
#include "board/BubbleWidget.h"
#include "board/BubblesFooter.h"
#include "board/CrossBoard.h"
#include "board/IPuzzleContext.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/PooledRef.h"
#include "engine/Routine.h"
#include "engine/Tween.h"
#include "engine/SceneObject.h"
#include "engine/UiCamera.h"
#include "engine/UiLabel.h"
#include "engine/UiSprite.h"
#include "puzzle/BubbleData.h"
#include "puzzle/BubbleProgress.h"
#include "puzzle/ComboPopScore.h"
#include "puzzle/GamePump.h"
#include "ui/tools/ITouchEvent.h"

namespace engine {
class FieldTable;
}

// The state of the shooter slot.
enum class ShooterState : std::uint8_t { Wait = 0, Stay = 1, Move = 2, Park = 3, None = 4 };
// Whether a shooter-queue animation runs.
enum class BallChangeState : std::uint8_t { None = 0, Change = 1 };

// The wheel drop record (filled by the rotary wheels).
struct RotaryWheelPump {
    puzzle::DropMap mDropBubbles;
    puzzle::WidgetList mWingBubbles;
    puzzle::WidgetList mItemPlusBubbles;
};

class BubblePuzzle : public engine::Component {
public:
    static constexpr const char* kTypeName = "BubblePuzzle";
    static constexpr const char* libName = "BubblePuzzle";
    using GAME_STATE = IPuzzleContext::GAME_STATE;
    using ItemAnchor = IPuzzleContext::ItemAnchor;
    using WidgetRef = puzzle::WidgetRef;
    using WidgetList = puzzle::WidgetList;
    using SceneRef = engine::Ref<engine::SceneObject>;
    using TimeCallback = std::function<void(float)>;

    // The live controller, or null.
    static inline BubblePuzzle* main = nullptr;
    static constexpr std::array<std::int32_t, 10> d_RadishRoll{21001, 21002, 21003, 21003, 21003,
                                                                21003, 21003, 21003, 21003, 21003};
    static inline std::array<engine::Vector3, 3> array3{};
    static constexpr float EffectSpace = 0.12f;
    static constexpr float P_EffectSpace2 = 0.1f;

    // The touch listener: tracks one finger and keeps the aiming zone.
    class CONTROL_T : public ITouchEvent {
    public:
        explicit CONTROL_T(BubblePuzzle* puzzle) : mPuzzle(puzzle) {}
        engine::Vector2 mLastPos{0, 0};
        std::int32_t mTouchIndex = -1;
        BubblePuzzle* mPuzzle = nullptr;
        PuzzleRect mTouchBoard;  // the aiming zone: the drawing area without its bottom band
        PuzzleRect mTouchArea;   // the whole drawing area
        bool mIsTouchArea = false;

        bool OnTouchBegin(int fingerId, engine::Vector2 pos) override;
        void OnTouchMove(int fingerId, engine::Vector2 pos) override;
        void OnTouchEnd(int fingerId, engine::Vector2 pos) override;
        // Whether the tracked finger is `fingerId`.
        bool GetIsMouseButtonDown(std::int32_t fingerId) const { return mTouchIndex == fingerId; }
    };

    BubblePuzzle();
    ~BubblePuzzle() override;

    static void Register();
    static void RegisterFields(engine::FieldTable& table);
    // Registers the component types of a puzzle screen's templates: the board, its bubble
    // widgets and placement parts, the controller and its star bar, the match effect holder
    // and the score label.
    static void RegisterSceneTypes();

    // ---- Life, level set-up, frame dispatch, hooks (BubblePuzzle.cpp) ------------------
    SceneRef kShooterBoard;
    SceneRef kGreatBoard;
    SceneRef kSpinnerBoard;
    SceneRef kComboControl;
    SceneRef kGainStarBoard;
    SceneRef kGoldBoard;
    SceneRef kCrossControl;
    WidgetList mClearBubbles;
    engine::Ref<CrossBoard> grid;
    std::vector<std::pair<engine::RoutineHandle, WidgetRef>> mDropRoutines;
    std::vector<std::pair<engine::RoutineHandle, WidgetRef>> mClearRoutines;
    engine::RoutineHandle mBoardRoutine;
    std::int32_t remainCount = 0;
    std::int32_t mClearRemainCount = 0;
    bool mIsStart = false;
    bool mIsEnabledPump = false;
    GAME_STATE mIsGameState = GAME_STATE::PLAY;
    GamePump* mCurrentPump = nullptr;
    std::unique_ptr<IdlePump> mIdlePump;
    std::unique_ptr<MatchPump> mMatchPump;
    std::unique_ptr<CreateBubblePump> mCreatePump;
    std::unique_ptr<CloudPump> mCloudPump;
    std::unique_ptr<EndPump> mEndPump;
    std::unique_ptr<ClearStatePump> mClearPump;
    std::unique_ptr<FailPump> mFailPump;
    SceneRef itemForm;
    SceneRef itemCancel;
    SceneRef itemChange;
    BubbleData::LEVEL mCurrentLevel;
    bool mHasLevel = false;  // whether mCurrentLevel holds a loaded level
    std::int32_t mBoardHighY = 0;
    bool mIsTryBoardPosition = false;
    std::function<void(std::int32_t)> OnRemainCount, OnMoveLeft, OnClearRemainCount;
    std::function<void(std::function<void()>)> OnPuzzleClearStart;
    std::function<void(ComboPopScore&)> OnPuzzleClear;
    std::function<void()> OnPuzzleFail, OnPuzzleReady, OnItemReset;
    SceneRef kEffectBoard;
    SceneRef kBallCount;
    SceneRef kRibbonControl;
    SceneRef RECYCLE;
    engine::Ref<engine::UiLabel> mRemainCount;
    std::vector<std::int32_t> mBossIDList;
    RotaryWheelPump mRotaryWheelPump;
    bool mIsRotaryWheelPump = false;
    SceneRef kDropPosition, kCurrentPosition, kLeftPosition, kNextPosition, kThirdPosition;
    std::int32_t moveCount = 0;
    std::int32_t mInitCount = 0;
    engine::Ref<engine::UiSprite> mComboGateKeeper;

    void LoadLevel(std::int32_t index, bool isTuto);
    void BoardHighYInit();
    void Init();
    void InitBoard();
    void InitEffectBoard();
    void InitClearBubbles();
    void GenerateBoard();
    void CheckGateKeeperSprite(const BubbleData::Bubble& bubble);
    engine::Routine CoGenerateBoard(std::function<void()> callback);
    void CoGenerateBoardCompleteFunc();
    void GameGoMatch();
    // Stops and starts the turn loop "CoPump" (clearing the flag the stopped one held) and
    // the wheel routine "CoRotaryWheelPump".
    void RestartTurnLoops();
    void GameStart();
    bool GetIsGameStart() const { return mIsGameState == GAME_STATE::PLAY; }
    bool GetIsGamePending() const { return mIsGameState == GAME_STATE::PENDING; }
    bool IsFailLevel() const { return remainCount <= 0; }
    bool IsOverMove() const { return remainCount <= 0; }
    void SetShine();
    void SetReadyEffect(BubbleWidget* bubble, bool isActive);
    engine::Routine CoAnimationWaitDropOver(float offsetTime, std::function<void()> callback);
    void ShowTutorial(std::int32_t step);
    void GameStartTutorial() { ShowTutorial(0); }
    // The turn loop "CoPump".
    engine::Routine CoPump();
    // Takes the score panel's label, gatekeeper sprite and star bar, and the moves label.
    void BubbleWingInit();
    // Binds the eight hooks to the callbacks below.
    void BubbleEventScriptInit();
    void OnRemainCountCallback(std::int32_t value);
    void OnMoveLeftCallback(std::int32_t count);
    void OnClearRemainCountCallback(std::int32_t value);
    void OnPuzzleReadyCallback();
    void OnClearStartCallback(std::function<void()> next);
    void OnPuzzleClearCallback(ComboPopScore& score);
    void OnPuzzleFailCallback();
    // Plays a sound row the way every puzzle sound plays: through the bubble sounds' route
    // (BubbleSound::Play), which ends in the audio manager's (id, false, -1, -1, 0).
    static void PlaySound(std::int32_t id);

    // The board's view of this controller (registered while it lives).
    class Context final : public IPuzzleContext {
    public:
        explicit Context(BubblePuzzle* puzzle) : mPuzzle(puzzle) {}
        engine::SceneObject* kEffectBoard() const override;
        engine::SceneObject* kGreatBoard() const override;
        GAME_STATE mIsGameState() const override;
        PuzzleRect mTouchBoard() const override;
        engine::SceneObject* GetItemAnchor(ItemAnchor anchor) const override;
        CrossBoard* grid() const override;
        BubbleWidget* moveShooter() const override;
        void CallOnEvent(const char* name) override;
        void BossAIBubble_DeadGrid(BubbleWidget* widget) override;

    private:
        BubblePuzzle* mPuzzle;
    };
    Context mContext{this};
    CrossBoard* Board() const { return grid.Get(); }

    // ---- Board scroll and title panels (BubblePuzzleBoard.cpp) ---------------------------
    // Slides the board to its place; `isStart` is the opening slide.
    void BoardPosition(bool isStart, TimeCallback callback);
    engine::Routine CoBoardPosition(bool isStart, TimeCallback callback);
    // The board panel's clipping: 3 soft clipping at the edges, 4 constrain without clipping.
    static constexpr std::int32_t kClipSoft = 3;
    static constexpr std::int32_t kClipConstrain = 4;
    std::int32_t mBoardClipping = 0;  // the mode last set (0: none yet)
    void SetBoardPanelClipping(std::int32_t value);
    // Fades the three title panels out while a finger is down, back in when it lifts.
    void AnimateTitleBoardFade(bool isFadeIn);
    // The target row y of a slide: the ceiling of m with its lowest bit cleared.
    static float SlideTargetY(float m);
    // The wait after a slide of d seconds before its completion.
    static float SlideWait(float d);

    // ---- Touch control and aiming (BubblePuzzleTouch.cpp) --------------------------------
    engine::Vector3 prevShooterDirection{0, 0, 0};
    engine::Vector3 prev2ShooterDirection{0, 0, 0};
    float mFlowOffset = 0;
    SceneRef kDIRECTION;
    float mTouchTime = 0;
    engine::Ref<engine::UiCamera> mCam;
    std::vector<SceneRef> mLeadDirections;
    std::int32_t mDirectionCount = 0;
    std::int32_t minX = -5, maxX = 5, minY = -5, maxY = 5;
    std::unique_ptr<CONTROL_T> mTouchCtrl;
    SceneRef kShooterUpDown;
    ShooterState mShooterState = ShooterState::Stay;
    engine::Vector3 mShooterDirection{0, 1, 0};

    static constexpr std::int32_t kGuideDotCount = 40;
    static constexpr const char* kGuideTemplate = "addons/pembies/ColorGuide";

    void BubbleControlInit();
    // Makes the touch listener and registers it with the touch dispatcher, once.
    void EnsureTouchCtrl();
    // A guide dot from its pool under `parent`.
    static engine::SceneObject* CreateGuideBall(engine::SceneObject* parent);
    void ConstraitTouchBoard();
    // A screen point in the board-top frame with the board's scroll taken out, z 0.
    engine::Vector3 ScreenPointToLocal(engine::Vector2 screen) const;
    // The touch reaction of a tracked finger's begin.
    void OnMouseButtonDown();
    void MouseTouch();
    void SetShooterDirection(engine::Vector3 target, engine::Vector3 start);
    // Degrees between two unit vectors.
    static float GetAngle(engine::Vector3 a, engine::Vector3 b);
    // The shot in flight, or the shooter the next shot flies: the armed booster or mShooter.
    BubbleWidget* AimShooter() const;
    void DirectionMove();
    void DirectionActive(bool isActive);
    void ExternalSetShooterState(ShooterState state) {
        if (mShooterState != ShooterState::Wait) mShooterState = state;
    }
    // The one-line state setter the turn steps use (not during a landing booking).
    void ExcludeParkSetShooterState(ShooterState state);

    // ---- Flight path and landing cell (BubblePuzzlePath.cpp) -----------------------------
    ParkingStateInfo mParkingState;
    std::int32_t reflectCount = 0;
    std::vector<engine::Vector3> mLeadMovePath;
    std::vector<std::int32_t> mBounceSound;

    std::vector<BlockPoint> mLeadMoveCells;  // the cell of each path point while the path is laid

    void SetParkingPosition();
    // The board-top frame (TopSticker's transform), or none.
    const engine::Transform* TopFrame() const;
    // Where segment p-e crosses the vertical wall at x from y0 to y1, when it does at a
    // point other than p and the origin.
    static bool CrossWall(engine::Vector3 p, engine::Vector3 e, float x, float y0, float y1, engine::Vector3& at);

    // ---- Shot flight and landing (BubblePuzzleShoot.cpp) ---------------------------------
    WidgetRef moveShooter;
    std::int32_t commonShootCount = 0;

    static constexpr float kPointsPerSecond = 90;
    static constexpr std::int32_t kMaxBounces = 20;

    void Shoot();
    engine::Routine CoShoot(float parkTime);
    void Park();
    void BounceBubbles();
    void Bounce(BubbleWidget* bubble, engine::Vector3 offset, float offsetFloat);
    void MoveFast();
    // The runner's note of a booked shot: landing cell, path points, moves left.
    static std::string ShotNote(BlockPoint cell, std::size_t pathPoints, std::int32_t movesLeft);

    // ---- Shooter queue and colour choice (BubblePuzzleShooter.cpp) -----------------------
    BallChangeState mBallChangeState = BallChangeState::None;
    WidgetRef mNextShooter;
    BubbleData::Bubble mShooterBubble;
    BubbleData::Bubble mNextShooterBubble;
    WidgetRef mShooter;
    std::int32_t mShooterBubbleCreateCount = 0;
    std::int32_t mCalculateColorLineCount = 8;
    std::vector<std::int32_t> mColorList;
    float mNextScale = 0.8f;

    std::vector<std::int32_t> mCandidates;  // the colour candidates of one fill
    bool mLoggedNoColor = false;  // the "no shooter colour" warning was logged this level

    static float GetIsShootScale();
    float GetIsNextScale() const;
    void InitShooter();
    void GenerateShooter(bool startGame, bool isChangeBallState);
    void CreateShooter(bool startGame, const std::vector<std::int32_t>& colors, bool isChangeBallState);
    void CreateNextShooter(bool startGame, const std::vector<std::int32_t>& colors, bool bEdge);
    void CheckRemainColorShooter();
    void CheckActiveShooter();
    void PushShooter(const BubbleData::Bubble& record);
    void BallChange(bool isForce);
    void CoBallChangeCompleteCallback();
    void CoPushShooterCompleteCallback();
    void CoAnimationBackCompleteCallback();
    void CoAppearShooterCompleteCallback();
    void CoAppearItemShooterCompleteCallback();
    // The colour of a new record: the next start colour, else a random candidate
    // (`avoid`, when not negative, is drawn again while another candidate exists).
    std::int32_t NextShooterColor(const std::vector<std::int32_t>& colors, std::int32_t avoid);
    std::int32_t RandomColor(const std::vector<std::int32_t>& colors, std::int32_t avoid);
    // A new pooled bubble named "shooter" under kShooterBoard with a Normal (or given) record.
    BubbleWidget* MakeShooter(const BubbleData::Bubble& record);
    // Moves `bubble` from `from` to `to` along the three-point path bent by `bend`, scaling
    // it to `scale`, in 0.3 s, inside `sequence`.
    static void AppendMove(engine::Sequence* sequence, BubbleWidget* bubble, engine::Vector3 from, engine::Vector3 to,
                           engine::Vector2 bend, float scale, bool join);

    // ---- Bubble kind predicates (BubblePuzzleTypes.cpp) ----------------------------------
    static bool IsWoodBubble(std::int32_t type);
    static bool IsIceCubeBubble(std::int32_t type);
    static bool IsRocketBubble(std::int32_t type);
    static bool IsRainbowBubble(std::int32_t type);
    static bool IsBombBubble(std::int32_t type);
    static bool IsLightningType(std::int32_t type);
    static bool IsLargeBalloon(std::int32_t type);
    static bool IsLargeWormBubble(std::int32_t type);
    static bool IsLargeTreeBalloon(std::int32_t type);
    static bool IsLargeOwlBubble(std::int32_t type);
    static bool IsLargeSnakeBubble(std::int32_t type);
    static bool IsItemBubble(std::int32_t type);
    static bool IsChargingBubble(std::int32_t type);
    static bool IsSpecialBubble(std::int32_t type);
    static bool IsItemPlusBubble(std::int32_t type);
    static bool IsAroundMatchBubble(std::int32_t type);
    static bool IsMatchableWithoutColor(std::int32_t type);
    static bool IsDestroyType(std::int32_t type);
    static bool IsDeleteCover(const BubbleWidget* cover, const BubbleWidget* bubble);

    // ---- Match finding and resolution (BubblePuzzleMatchFind.cpp, BubblePuzzleMatch.cpp) -
    // A search result: levels of bubbles, read in order (level 0 starts with the start bubble).
    using MatchLevels = std::vector<std::vector<BubbleWidget*>>;
    using BubbleVec = std::vector<BubbleWidget*>;

    // Holds the colour an index search over a colour list looks for.
    class ColorArrayFinder {
    public:
        ColorArrayFinder() = delete;
        static inline std::int32_t c = 0;
        static bool CompareColor(std::int32_t value) { return value == c; }
    };

    // Whether the bubble carries colour k and matches by colour (Normal, Morph,
    // LargeBalloon, Wing, large-balloon placeholder).
    static bool IsMatchTarget(const BubbleWidget* bubble, std::int32_t matchColor);
    // Whether a neighbour joins a colour group of colour k (its cover, its kind, its colour).
    bool IsJoinable(const BubbleWidget* bubble, std::int32_t matchColor) const;
    // Whether the landed bubble and its connected bubbles of its colour number three or more
    // (large-balloon placeholders join without counting).
    bool IsMatchable(const BubbleWidget* bubble) const;
    // The colour flood from `bubble`: level w holds the bubbles of wave w (the first wave
    // shares level 0 with the start); delays w x EffectSpace + d x P_EffectSpace2.
    MatchLevels GetWaveMatchBubble(BubbleWidget* bubble, std::int32_t matchColor, bool isContainCopyBubble);
    // The flood by each colour of a (two-colour) bubble, merged by level.
    MatchLevels GetColorTypeWaveMatchBubbles(bool isMatch, BubbleWidget* targetBubble, float offsetTime);
    // The area of the start bubble's kind; `pending` is read only.
    MatchLevels GetMatchArea(BubbleWidget* bubble, std::int32_t matchColor, float offsetTime,
                             bool isContainCopyBubble, const BubbleVec& pending);
    // The bubble in a cell, none when empty or off the board.
    BubbleWidget* GetGridPointSceneObject(BlockPoint point) const;
    // Appends the scene object of each cell's bubble, (-1, -1) standing for mShooter.
    void GetGridPointsSceneObject(std::vector<engine::SceneObject*>& list, std::span<const BlockPoint> points) const;
    // The distance from c to the line through a and b (Heron's formula).
    static float CalcDistance(engine::Vector3 a, engine::Vector3 b, engine::Vector3 c);
    // (belongs with the boosters) The cells a rocket takes: none until the boosters exist.
    void GetRocketArea(std::vector<BlockPoint>& cells, BubbleWidget* rocket) const;

    // The match of the landed shot (the match step runs it once per turn).
    void Match();
    // True once the turn's bursts have all reported.
    bool IsAllBubbleStable() const { return mComboScore.matchBubbles.empty(); }
    // Pops the shot that landed by a spike, without score.
    engine::Routine CoSpikeBubble();
    // Resolves every pending bubble in its first step (filling `matched`), then ends.
    engine::Routine CoMatchEffect(BubbleVec& WaveMatchBubbles, std::int32_t efxSoundIndex, float offsetTime,
                                  BubbleVec& matchBubbles);
    bool MatchCover(BubbleWidget* bubble, std::int32_t x, std::int32_t y);
    void MatchCreator(BubbleWidget* bubble, std::int32_t x, std::int32_t y);
    static bool IsAroundMatchState(const BubbleWidget* bubble);
    void SetGridDyeingLargeBalloon(BubbleWidget* bubble, std::int32_t matchedColor);
    void SetGridUnlinkLargeBalloon(BubbleWidget* bubble);
    void SetGridUnlinkWood(BubbleWidget* bubble);
    void SetGridUnlinkIceCube(BubbleWidget* bubble);
    void AnimationMatchCopyBubble(BubbleWidget* copyBubble);
    // Sorts by ascending effectTime; equal delays keep their order.
    static void SortByEffectTime(BubbleVec& list);
    void CoAnimationMatchCompleteFunc(BubbleWidget* handler, std::int32_t score);
    void CoAnimationMatch2CompleteFunc(BubbleWidget* handler, std::int32_t score);
    void CoAnimationMatch3CompleteFunc(BubbleWidget* handler, std::int32_t score);
    void CoAnimationLeavesCompleteFunc(BubbleWidget* handler, std::int32_t score);
    // A burst's completion that calls `fn` on this controller while it lives.
    using CompleteFunc = void (BubblePuzzle::*)(BubbleWidget*, std::int32_t);
    BubbleWidget::Completion BindComplete(CompleteFunc fn);
    static void NonFunction(float) {}
    // (belongs with the morph, ghost and spike changes) Nothing until they exist.
    void ChangeMorphBubble(TimeCallback callback);
    void ChangeGhostBubble(TimeCallback callback);
    void ChangeSpikeBubble(TimeCallback callback);
    // The award tick: milliseconds of the steady clock, 64-bit (compared with mRadishAwardTick).
    static std::int64_t AwardTickNow();

private:
    // Visited marks of the colour searches: a stamp per board cell, a fresh epoch per search.
    struct VisitMarks;
    mutable std::vector<std::uint32_t> mMatchStamps;
    mutable std::uint32_t mMatchEpoch = 0;
    mutable std::vector<BlockPoint> mMatchVisit;
    mutable std::vector<BlockPoint> mMatchNext;

public:

    // ---- Unconnected bubbles and the drop (BubblePuzzleDrop.cpp) -------------------------
    // Finds the bubbles no longer hanging from the ceiling, takes them off the grid at once
    // and hands them, sorted, to the match step (MatchPump::SetUnlinkBubbles).
    void SetUnlinkBubbles();
    // Appends the unconnected bubbles to `list`, each in play state Drop; the shooter
    // becomes None unless it waits and something falls.
    void GetUnlinkBubbles(CrossBoard::BubbleList& list);
    // Drops the turn's unlinked bubbles; `returnTime` reports when the fall is under way.
    void Drop(puzzle::DropMap& dropBubbles, puzzle::WidgetList& wingBubbles,
              puzzle::WidgetList& itemPlusBubbles, TimeCallback returnTime);
    // The fall of a drop map: each key with its riders, 0.01 s apart from 0.1 s; reports
    // the last start offset at the end of its first frame, then plays the count sound.
    engine::Routine CoDropBubble(puzzle::DropMap& dropBubbles, TimeCallback returnTime);
    // The fall of a plain list (the level clear), each bubble with the cover and creator of
    // its cell; reports the last fall's end less 0.1 s; no sound; the bubbles' own cells
    // stay to the caller.
    engine::Routine CoDropBubble(puzzle::WidgetList dropBubbles, TimeCallback returnTime);
    // Runs one bubble's fall as a routine of this controller, listed in mDropRoutines
    // while it runs.
    engine::Routine CoDropRoutine(engine::Routine dropRoutine, WidgetRef dropBubble);
    // Starts `routine` on this controller and lists it with its bubble in `list` until it
    // ends (mDropRoutines, mClearRoutines).
    using ListedRoutines = std::vector<std::pair<engine::RoutineHandle, WidgetRef>>;
    engine::Routine CoListedRoutine(engine::Routine routine, WidgetRef bubble, ListedRoutines& list);
    // The count-graded sound of a fall: 604 above 11, 603 above 6, 601 above 0, else 0.
    static std::int32_t CountSound(std::int32_t count);
    // A fall's end: adds the score unless the game is PENDING; the bubble goes back to its
    // pool in every state.
    void CoDropBubbleCompleteFunc(BubbleWidget* handler, std::int32_t score);

    // ---- Boss operations on the board (BubblePuzzleBoss.cpp) -----------------------------
    // The tree's eyes follow the aim: called with the tree creature's handler and the
    // normalised aim. Installed by the tree creature; none installed: the eyes stay.
    using TreeEyeHook = std::function<void(EntityAIHandler&, engine::Vector3 direction)>;
    static void SetTreeEyeHook(TreeEyeHook hook);

    static bool BossAIBubble_IsBoxing(std::int32_t t) { return t == BubbleType::BoxingAI; }
    // Knocks the boss off the board: 800 units along the reflection at `InNormal` of the
    // shot's last path segment (the aim when the path has one point or none), in 1.8 s;
    // then back to its pool while it is still the same active object.
    void BossAIBubble_Bouncing(BubbleWidget* bubble, engine::Vector3 InNormal);
    // Pushes the bubbles and covers within four rings of the boss outward by `expo` pitches,
    // the nearer ones further; the boss stays.
    void BossAIBubble_Expo(BubbleWidget* bubble, float expo);
    // Out to home - offset x amplitude and home + offset x amplitude (0.2 s each, in-quad),
    // then back home in 0.3 s in whole units; `distance` is not used.
    static void SinkBounce(BubbleWidget* bubble, engine::Vector3 offset, float offsetFloat, float distance = 0);
    // Takes a dead boss off the board: its placeholders pop, its cell's cover and creator
    // go back to their pools, its cell is cleared and it leaves the board's boss list.
    void BossAIBubble_DeadGrid(BubbleWidget* bubble);
    // The worm's three rows (above, below, own), any other boss's six neighbours.
    void BossAIBubble_SetGridUnlink(BubbleWidget* bubble);
    // Pops the placeholders among `cells` with the boss's hit and play state, no score.
    void DoMatchBoxingAIBubble(BubbleWidget* bubble, const CrossBoard::PointList& cells);
    // The colours left near the bottom; the level's colours when there are none.
    void BossAIBubble_GetRemainColor(CrossBoard::ColorList& list);
    // The two bubbles swap cells and fly there in 0.56 s, Left over the top, Right below.
    void BossAIBubble_Replacement(BubbleWidget* Left, BubbleWidget* Right);
    // true: every creature's board set-up; false: creatures whose square overlaps the aiming
    // zone cast, the others skip.
    void BossAIBubble_CheckRound(bool initOrRound);
    // The boss jumps to a random free edge cell on screen; it stays when there is none
    // but its own.
    void BossAIBubble_Wing(BubbleWidget* bubble);
    // Turns the trees' eyes to the aim while guide dots show.
    void BossAIBubble_EyeFromShoot();
    // Files each wing balloon and live boss in a random cell of `points` (refilled with the
    // free edge cells on screen when it runs out) and flies it there; one that finds no
    // cell even then goes back to its pool. Sound 684 plays once at the end.
    void AnimationWing(CrossBoard::PointList& points, puzzle::WidgetList& wingBubbles);
    // Files `bubble` at `cell` keeping its world position (SetRotaryToWheel, or Set with
    // `set`) and flies it there under "CoFly" along start, a jittered midpoint and the
    // cell's centre.
    void FlyToCell(BubbleWidget* bubble, BlockPoint cell, bool set);
    // Calls push(bubble, cover, offset, d) for each bubble of `cells` at a distance d > 0
    // from `centre` (board frame): offset is the unit vector from centre to it times
    // zoom x PixelSizeF / d, so nearer bubbles move further. Shared by the landing's
    // bounce and the boss's push.
    template <class F>
    void PushAround(const CrossBoard::PointList& cells, engine::Vector3 centre, F&& push) const;
    // The cell's cover and creator off the board and back to their pools.
    static void ClearRiders(CrossBoard& board, BlockPoint cell);
    // A placeholder of `anchor` pops with it: damage state Damage, the anchor's hit bubble
    // and play state, its match animation under "CoAnimationMatch" without score, ending
    // in `complete`. The caller clears its cell.
    void PopPlaceholder(const BubbleWidget& anchor, BubbleWidget& placeholder, CompleteFunc complete);
    // The tween snaps the transform's x and y to whole units on every update.
    static void SnapToWholeUnits(engine::Tween* tween, engine::Transform& transform);

    // ---- Combos and the turn score (BubblePuzzleCombo.cpp) -------------------------------
    ComboPopScore mComboScore;
    engine::Ref<BubbleProgress> mBubProgress;
    engine::Ref<engine::UiLabel> mComboText;
    std::int32_t mBoosterComboCount = 7;
    std::int32_t mBoosterDropCount = 20;
    SceneRef kCoinsPosition;
    SceneRef kPackboxPosition;

    void InitComboScore();
    void SetPopCombo();
    void SetDropCombo(float offsetTime);
    engine::Routine CoPopComboAnimation(TimeCallback returnTime);
    engine::Routine CoDropComboAnimation(float offsetTime);
    // The compliment grade of a bonus by its bubble count; -1 below 6.
    static std::int32_t ComplimentGrade(std::int32_t count);
    // The bonus as a combo number ("BubbleCombo") under kGreatBoard at `position`, scale one.
    void ShowComboNumber(engine::Vector3 position, std::int32_t bonus);
    // The compliment of `grade` (none below 0) under kGreatBoard with sound 701: its text at
    // local (0, textY, 0), the pop-up at `position` (scale one when `unitScale`), played.
    void ShowCompliment(std::int32_t grade, engine::Vector3 position, float textY, bool unitScale);
    static engine::Vector3 GetComboPosition(const std::vector<engine::Vector3>& positions);
    static std::string StrComboScore(const ComboPopScore& record, bool endPopScore);
    void CheckComboBooster() { GenerateShooter(false, true); }
    // The score label and the star bar after a change of mComboScore.score.
    void RefreshScore();

    // ---- Clear, bonus time, fail and continue (BubblePuzzleEnd.cpp) ----------------------
    // Whether the level counts as cleared; `isPump` also arms the clear step.
    bool IsClear(bool isPump);
    void ForEachToTaskBossKill();
    void ExecuteBonusTime();
    void ExecuteFail();
    // Back to play after a fail: the idle step, PLAY, the turn loops restarted.
    void ContinueGame(std::int32_t moves, std::int32_t rockets);
    // Adds moves while the shooter stays; makes the shooters the new moves need.
    void AddMove(std::int32_t count);
    // Pushes one rocket per booster, at most two, each adding a move.
    engine::Routine CoContinueAddItem(std::int32_t count);
    void EndGame();
    // Ends the bonus show at once, scoring what was still due.
    void Skip();
    static void FadeOut(engine::UiWidget* widget, float duration);
    engine::Routine CoClearStart(std::function<void()> next);
    engine::Routine CoClearAnimation();
    engine::Routine CoClearRoutine(engine::Routine routine, WidgetRef bubble);
    engine::Routine CoExecuteFail();
    engine::Routine CoAnimationMirelFadeOut();
    void CoClearAnimationCompleteFunc(BubbleWidget* bubble, std::int32_t score);
    void CoClearAnimation2CompleteFunc(BubbleWidget* bubble, std::int32_t score);
    // The sound of the first flying bubble by the moves left.
    static std::int32_t ClearFlightSound(std::int32_t moves);
    // The next bubble to fly out: the current shooter, the next shooter, else a new one.
    BubbleWidget* TakeClearBubble();
    // Whether a bonus show runs: set by ExecuteBonusTime, cleared by EndGame and Skip, so
    // the show ends once and nothing of it runs afterwards.
    bool mIsClearShow = false;

    // ---- Boosters, tutorials, wheels, clouds, creators (BubblePuzzleLater.cpp) -----------
    SceneRef kBombItemPosition, kRocketItemPosition, kRainbowItemPosition, kSilverItemPosition;
    SceneRef kBallChangePosition;
    SceneRef kRadishBoard;
    WidgetRef mItemShooter;
    bool mIsUnlockBomb = false, mIsUnlockRainbow = false, mIsUnlockRocket = false;
    std::int32_t mShooterAwardCount = 0;
    std::int64_t mRadishAwardTick = 0;  // milliseconds

    void CheckUnlockItem();
    void SetItemActiveCallback();
    bool UseItem(std::int32_t type);
    void ItemCancel();
    void ShowGuideArea();
    void GuideAreaActive(bool isActive);
    void ShowAwardRadishBoard(bool isShow);
    void ShowItemPopupTutorial();
    void SetRotaryUnlinkHitBubble(BubbleWidget* shot);
    // Drops the bubbles a wheel's turn or a creature's jump left unconnected: nothing until
    // the rotary wheels fill it.
    void SetRotaryUnlinkBubbles() {}
    void SetRemainCloudState();
    void CloudBubble(TimeCallback callback);
    void CreateBubble(std::int32_t type, std::int32_t limit, TimeCallback callback);
    engine::Routine CoRotaryWheelPump();

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
};

template <class F>
void BubblePuzzle::PushAround(const CrossBoard::PointList& cells, engine::Vector3 centre, F&& push) const {
    const CrossBoard* board = Board();
    if (!board) return;
    const float s = BubblesFooter::zoom * BubblesFooter::PixelSizeF;
    for (std::int32_t i = 0; i < cells.Count(); ++i) {
        const BlockPoint cell = cells[i];
        BubbleWidget* bubble = board->Get(cell);
        if (!bubble) continue;
        const engine::Vector3 delta = bubble->transform().localPosition() - centre;
        const float d = delta.Magnitude();
        if (!(d > 0)) continue;
        push(bubble, board->GetCover(cell), delta / d * s / d, d);
    }
}
