#include "puzzle/BubblePuzzle.h"
#include "puzzle/PuzzleHelpers.h"

#include <algorithm>
#include <set>
#include <string>

#include "foundation/shell/UiEvents.h"
#include "assets/RoutineToolX.h"
#include "assets/TemplatePoolExtensions.h"
#include "board/BubbleComboHandler.h"
#include "board/BubbleSound.h"
#include "board/BubbleType.h"
#include "board/FlowParticleHandler.h"
#include "board/MatchAnimationHandler.h"
#include "board/BubblesFooter.h"
#include "board/ScopedList.h"
#include "engine/FieldTable.h"
#include "engine/ParticleSystem.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"
#include "farm/GameDefine.h"
#include "foundation/log/FWDebugUtil.h"
#include "puzzle/BubbleGlobal.h"
#include "puzzle/PuzzleRecordCheck.h"
#include "ui/tools/TouchInputProvider.h"
#include "ui/tools/TweenExtension.h"
#include "ui/scroll/UiScrollParts.h"

namespace {

constexpr engine::Color kWhite{1, 1, 1, 1};
constexpr engine::Color kRed{1, 0, 0, 1};

}  // namespace

BubblePuzzle::BubblePuzzle()
    : mIdlePump(std::make_unique<IdlePump>()),
      mMatchPump(std::make_unique<MatchPump>()),
      mCreatePump(std::make_unique<CreateBubblePump>()),
      mCloudPump(std::make_unique<CloudPump>()),
      mEndPump(std::make_unique<EndPump>()),
      mClearPump(std::make_unique<ClearStatePump>()),
      mFailPump(std::make_unique<FailPump>()) {
    mDropRoutines.reserve(10);
    mClearRoutines.reserve(10);
    mBossIDList.reserve(2);
}

BubblePuzzle::~BubblePuzzle() {
    if (main == this) main = nullptr;
}

void BubblePuzzle::Register() { engine::FieldTable::RegisterComponent<BubblePuzzle>(kTypeName); }

void BubblePuzzle::RegisterSceneTypes() {
    BubbleWidget::Register();
    CrossBoard::Register();
    UiScrollParts::Register();
    Register();
    BubbleProgress::Register();
    engine::ParticleSystem::Register();
    FlowParticleHandler::Register();
    MatchAnimationHandler::Register();
    BubbleComboHandler::Register();
}

void BubblePuzzle::RegisterFields(engine::FieldTable& table) {
    table.Add("kShooterBoard", &BubblePuzzle::kShooterBoard);
    table.Add("kGreatBoard", &BubblePuzzle::kGreatBoard);
    table.Add("kSpinnerBoard", &BubblePuzzle::kSpinnerBoard);
    table.Add("kComboControl", &BubblePuzzle::kComboControl);
    table.Add("kGainStarBoard", &BubblePuzzle::kGainStarBoard);
    table.Add("kGoldBoard", &BubblePuzzle::kGoldBoard);
    table.Add("kCrossControl", &BubblePuzzle::kCrossControl);
    table.Add("itemForm", &BubblePuzzle::itemForm);
    table.Add("itemCancel", &BubblePuzzle::itemCancel);
    table.Add("itemChange", &BubblePuzzle::itemChange);
    table.Add("kEffectBoard", &BubblePuzzle::kEffectBoard);
    table.Add("kBallCount", &BubblePuzzle::kBallCount);
    table.Add("kRibbonControl", &BubblePuzzle::kRibbonControl);
    table.Add("RECYCLE", &BubblePuzzle::RECYCLE);
    table.Add("kDropPosition", &BubblePuzzle::kDropPosition);
    table.Add("kCurrentPosition", &BubblePuzzle::kCurrentPosition);
    table.Add("kLeftPosition", &BubblePuzzle::kLeftPosition);
    table.Add("kNextPosition", &BubblePuzzle::kNextPosition);
    table.Add("kThirdPosition", &BubblePuzzle::kThirdPosition);
    table.Add("kDIRECTION", &BubblePuzzle::kDIRECTION);
    table.Add("kShooterUpDown", &BubblePuzzle::kShooterUpDown);
    table.Add("kCoinsPosition", &BubblePuzzle::kCoinsPosition);
    table.Add("kPackboxPosition", &BubblePuzzle::kPackboxPosition);
    table.Add("kBombItemPosition", &BubblePuzzle::kBombItemPosition);
    table.Add("kRocketItemPosition", &BubblePuzzle::kRocketItemPosition);
    table.Add("kRainbowItemPosition", &BubblePuzzle::kRainbowItemPosition);
    table.Add("kSilverItemPosition", &BubblePuzzle::kSilverItemPosition);
    table.Add("kBallChangePosition", &BubblePuzzle::kBallChangePosition);
    table.Add("kRadishBoard", &BubblePuzzle::kRadishBoard);
}

// ---- Life -----------------------------------------------------------------------------

void BubblePuzzle::Awake() {
    main = this;
    if (engine::SceneObject* control = kCrossControl.Get()) {
        grid = engine::Ref<CrossBoard>(control->GetComponent<CrossBoard>());
        if (CrossBoard* board = grid.Get()) board->mIsEditorBoard = false;
    }
    CrossBoard::RegisterPuzzleContext(&mContext, this);
    BubbleWingInit();
    BubbleControlInit();
    BubbleEventScriptInit();
}

void BubblePuzzle::BubbleWingInit() {
    if (engine::SceneObject* combo = kComboControl.Get()) {
        if (engine::SceneObject* text = combo->Find("TEXT"))
            mComboText = engine::Ref<engine::UiLabel>(text->GetComponent<engine::UiLabel>());
        if (engine::SceneObject* gate = combo->Find("GATE")) {
            mComboGateKeeper = engine::Ref<engine::UiSprite>(gate->GetComponent<engine::UiSprite>());
            if (engine::UiSprite* sprite = mComboGateKeeper.Get()) {
                sprite->SetSpriteName("FRUITS");
                sprite->MakePixelPerfect();
            }
        }
        if (engine::SceneObject* progress = combo->Find("PROGRESS"))
            mBubProgress = engine::Ref<BubbleProgress>(progress->GetComponent<BubbleProgress>());
    }
    if (engine::SceneObject* count = kBallCount.Get())
        if (engine::SceneObject* text = count->Find("TEXT"))
            mRemainCount = engine::Ref<engine::UiLabel>(text->GetComponent<engine::UiLabel>());
}

void BubblePuzzle::BubbleEventScriptInit() {
    OnRemainCount = [this](std::int32_t value) { OnRemainCountCallback(value); };
    OnPuzzleClearStart = [this](std::function<void()> next) { OnClearStartCallback(std::move(next)); };
    OnClearRemainCount = [this](std::int32_t value) { OnClearRemainCountCallback(value); };
    OnPuzzleClear = [this](ComboPopScore& score) { OnPuzzleClearCallback(score); };
    OnPuzzleReady = [this] { OnPuzzleReadyCallback(); };
    OnPuzzleFail = [this] { OnPuzzleFailCallback(); };
    OnMoveLeft = [this](std::int32_t count) { OnMoveLeftCallback(count); };
    OnItemReset = [this] { SetItemActiveCallback(); };
}

void BubblePuzzle::OnDisable() {
    if (mBoardRoutine) StopRoutine(mBoardRoutine);
    mBoardRoutine = {};
}

void BubblePuzzle::OnDestroy() {
    if (main == this) main = nullptr;
    if (CrossBoard::PC() == &mContext) CrossBoard::RegisterPuzzleContext(nullptr, nullptr);
    if (mTouchCtrl) TouchInputProvider::UnregisterTouch(mTouchCtrl.get());
    mTouchCtrl.reset();
}

// ---- Hooks ----------------------------------------------------------------------------

void BubblePuzzle::OnRemainCountCallback(std::int32_t value) {
    engine::UiLabel* label = mRemainCount.Get();
    if (!label) return;
    label->SetText(std::to_string(value));
    if (GameDefine::GetInt(521) < remainCount) {
        label->SetColor(kWhite);
    } else {
        label->SetColor(kRed);
        TweenExtension::DOPopScale(kBallCount.Get(), 1.2f);
    }
}

void BubblePuzzle::OnMoveLeftCallback(std::int32_t count) {
    if (count != GameDefine::GetInt(521) || count == mInitCount) return;
    if (engine::UiLabel* label = mRemainCount.Get()) label->SetColor(kRed);
    PlaySound(641);
    // The moves-left pop-up belongs to the board effects, which are not part of this build.
}

void BubblePuzzle::OnClearRemainCountCallback(std::int32_t value) {
    engine::UiLabel* label = mRemainCount.Get();
    if (!label) return;
    label->SetText(std::to_string(value));
    TweenExtension::DOPopScale(kBallCount.Get(), 1.2f);
}

void BubblePuzzle::OnPuzzleReadyCallback() { ShowTutorial(0); }

void BubblePuzzle::OnClearStartCallback(std::function<void()> next) {
    UiEvents::CallOnEvent("ZANDOR_PUZZLE_CLEARSTART");
    RoutineToolX::X_StartBoostRoutine(this, "CoClearStart", CoClearStart(std::move(next)));
}

void BubblePuzzle::OnPuzzleClearCallback(ComboPopScore&) {
    UiEvents::CallOnEvent("ZANDOR_PUZZLE_CLEARED");
    RoutineToolX::X_StartBoostRoutine(this, "CoAnimationRabbitFadeOut", CoAnimationMirelFadeOut());
}

void BubblePuzzle::OnPuzzleFailCallback() { UiEvents::CallOnEvent("ZANDOR_PUZZLE_FAIL"); }

void BubblePuzzle::ShowTutorial(std::int32_t step) {
    // No level has an in-level tutorial record yet: every level opens with the ready event.
    const bool hasTutorial = false;
    if (hasTutorial) {
        if (step == 0) PlaySound(655);
        UiEvents::CallOnEvent("ZANDOR_INIT_TUTORIAL", step);
        return;
    }
    PlaySound(655);
    UiEvents::CallOnEvent("ZANDOR_PUZZLE_READY", static_cast<std::int32_t>(700));
}

// ---- Level set-up ---------------------------------------------------------------------

void BubblePuzzle::LoadLevel(std::int32_t index, bool) {
    const BubbleData::LEVEL* level = BubbleGlobal::mPackage.At(index);
    if (!level) return;
    mCurrentLevel = *level;
    mHasLevel = true;
    PuzzleRecordCheck::CheckLevel(mCurrentLevel);
    if (mCurrentLevel.boardCondition.moveCount < 1)
        FWDebugUtil::LogWarning("level {0}: moveCount {1} allows no shot; no turn runs", mCurrentLevel.num + 1,
                                mCurrentLevel.boardCondition.moveCount);
    BoardHighYInit();
    Init();
}

void BubblePuzzle::BoardHighYInit() {
    mBoardHighY = 0;
    if (!mHasLevel) return;
    for (const BubbleData::Bubble& b : mCurrentLevel.bubbles) {
        const bool tall = (b.t == BubbleType::Wood && (b.c == 3 || b.c == 4)) ||
                          (b.t == BubbleType::IceCube && (b.c == 2 || b.c == 3));
        mBoardHighY = std::max(mBoardHighY, tall ? b.y + 1 : b.y);
    }
    BubblesFooter::coordinate.mIsEven = (mBoardHighY % 2) != 0;
}

void BubblePuzzle::Init() {
    for (auto* routines : {&mDropRoutines, &mClearRoutines}) {
        for (auto& [handle, bubble] : *routines) {
            if (handle) StopRoutine(handle);
            puzzle::Recycle(bubble.Get());
        }
        routines->clear();
    }
    mComboScore = ComboPopScore{};
    if (engine::UiLabel* label = mComboText.Get()) label->SetText(StrComboScore(mComboScore, false));
    reflectCount = 0;
    moveCount = 0;
    commonShootCount = 0;
    mShooterAwardCount = 0;
    ShowAwardRadishBoard(false);
    mRadishAwardTick = AwardTickNow();
    mShooterBubbleCreateCount = 0;
    mLoggedNoColor = false;  // the queue's warning is logged once per level
    mBallChangeState = BallChangeState::None;
    mIsGameState = GAME_STATE::PENDING;
    mIsRotaryWheelPump = false;
    remainCount = mCurrentLevel.boardCondition.moveCount;
    mInitCount = remainCount;
    mIsStart = true;
    mIsEnabledPump = false;
    if (OnRemainCount) OnRemainCount(remainCount);
    ConstraitTouchBoard();
    if (CrossBoard* board = grid.Get()) {
        minX = board->mDrawArea.x;
        maxX = board->mDrawArea.x + board->mDrawArea.width;
        minY = board->mDrawArea.y;
        maxY = board->mDrawArea.y + board->mDrawArea.height;
    }
    CheckUnlockItem();
    SetItemActiveCallback();
    if (engine::SceneObject* figure = RECYCLE.Get()) figure->SetActive(true);
    if (BubbleProgress* progress = mBubProgress.Get()) progress->Init(mCurrentLevel.boardCondition.starScore);
    mColorList.clear();
    SetShooterDirection({0, 1, 0}, {0, 0, 0});
    InitEffectBoard();
    InitShooter();
    InitBoard();
    RoutineToolX::X_StartBoostRoutine(this, "CoGenerateBoard",
                                      CoGenerateBoard([this] { CoGenerateBoardCompleteFunc(); }));
}

void BubblePuzzle::InitEffectBoard() {
    engine::SceneObject* effects = kEffectBoard.Get();
    if (!effects) return;
    // A child that is not pooled stays where it is; the loop then stops at it.
    for (int guard = effects->childCount(); guard > 0 && effects->childCount() > 0; --guard) {
        engine::SceneObject* child = effects->GetChild(0);
        TemplatePoolExtensions::GreenRecycle(child);
        if (effects->childCount() > 0 && effects->GetChild(0) == child) break;
    }
}

void BubblePuzzle::InitBoard() {
    if (engine::SceneObject* spinner = kSpinnerBoard.Get()) {
        spinner->transform().SetLocalPosition({0, 0, 0});
        spinner->transform().SetLocalRotation(engine::Quaternion::Identity());
        if (CrossBoard* board = grid.Get()) {
            engine::SceneObject& object = board->sceneObject();
            object.SetParent(spinner->parent(), false);
            object.transform().SetLocalRotation(engine::Quaternion::Identity());
            object.transform().SetLocalPosition({0, 0, 0});
        }
    }
    if (engine::SceneObject* great = kGreatBoard.Get()) great->transform().SetLocalPosition({0, 0, 0});
    for (const SceneRef* marker : {&kDropPosition, &kNextPosition, &kThirdPosition, &kCurrentPosition, &kLeftPosition})
        if (engine::SceneObject* object = marker->Get())
            if (auto* renderer = object->GetComponent<engine::SpriteRenderer>()) renderer->SetEnabled(false);
}

void BubblePuzzle::InitClearBubbles() {
    for (WidgetRef& bubble : mClearBubbles)
        puzzle::Recycle(bubble.Get());
    mClearBubbles.clear();
}

engine::Routine BubblePuzzle::CoGenerateBoard(std::function<void()> callback) {
    InitClearBubbles();
    if (CrossBoard* board = grid.Get()) board->Init();
    co_await engine::WaitForNextFrame{};
    GenerateBoard();
    if (callback) callback();
}

void BubblePuzzle::GenerateBoard() {
    mBossIDList.clear();
    CrossBoard* board = grid.Get();
    if (!board || !mHasLevel) return;
    const std::vector<std::int32_t>& colors = mCurrentLevel.boardCondition.color;
    std::int32_t silverKeys = BubbleGlobal::SilverKeyCount;
    const std::int32_t silverCap = GameDefine::GetInt(522);
    std::set<std::int32_t> creaturesNoted;
    for (const BubbleData::Bubble& record : mCurrentLevel.bubbles) {
        const std::int32_t row = mBoardHighY - record.y;
        if (CrossBoard::IsBossAIBubble(record)) {
            mBossIDList.push_back(record.t);
            if (creaturesNoted.insert(record.t).second)
                FWDebugUtil::LogWarning("level {0}: creature {1} has no behaviour yet", mCurrentLevel.num + 1,
                                        record.t);
        }
        if (CrossBoard::IsGateKeeperType(record.t)) {
            CheckGateKeeperSprite(record);
            board->Create(record, colors, false, 0, row);
        } else if (record.t != BubbleType::JuiceCupItem) {
            board->Create(record, colors, false, 0, row);
        } else if (silverKeys < silverCap) {
            board->Create(record, colors, false, 0, row);
            ++silverKeys;
        }
    }
    for (const BubbleData::Bubble& record : mCurrentLevel.covers)
        board->Create(record, colors, false, 4, mBoardHighY - record.y);
    for (const BubbleData::Bubble& record : mCurrentLevel.creators)
        board->Create(record, colors, false, 6, mBoardHighY - record.y);
    // The gatekeepers the board holds: a record the board refused, or one a later record
    // displaced from its cell, is none. A level whose gatekeepers all went plays as a level
    // without them instead of counting as cleared from the start.
    ScopedList<BubbleWidget*> placed;
    board->GetRemainBubbles(*placed, 0, false);
    std::int32_t gateKeepers = 0;
    for (std::int32_t i = 0; i < placed->Count(); ++i)
        if (const BubbleWidget* b = placed->Item(i); b && CrossBoard::IsGateKeeperType(b->mBubbleInfo->t)) ++gateKeepers;
    mCurrentLevel.rubberDuckCount = gateKeepers;
}

void BubblePuzzle::CheckGateKeeperSprite(const BubbleData::Bubble& bubble) {
    engine::UiSprite* sprite = mComboGateKeeper.Get();
    if (!sprite) return;
    const char* name = "FRUITS";
    switch (bubble.t) {
    case BubbleType::Tree: name = "TREE"; break;
    case BubbleType::Owl: name = "OWL"; break;
    case BubbleType::Snake: name = "SNAKE"; break;
    default: break;
    }
    sprite->SetSpriteName(name);
    sprite->MakePixelPerfect();
}

void BubblePuzzle::CoGenerateBoardCompleteFunc() {
    if (engine::SceneObject* cancel = itemCancel.Get()) cancel->SetActive(false);
    if (engine::SceneObject* form = itemForm.Get()) form->SetActive(true);
    if (engine::SceneObject* change = itemChange.Get()) change->SetActive(true);
    GenerateShooter(true, true);
    BoardPosition(mIsStart, nullptr);
    GameGoMatch();
}

void BubblePuzzle::GameGoMatch() {
    DirectionActive(false);
    GuideAreaActive(false);
    mIdlePump->ResetPump();
    mFailPump->ResetPump();
    mMatchPump->Init();
    mCurrentPump = mIdlePump.get();
    RestartTurnLoops();
}

void BubblePuzzle::RestartTurnLoops() {
    StopRoutine("CoPump");
    mIsEnabledPump = false;  // the loop just stopped held it
    StartRoutine(CoPump(), "CoPump");
    StopRoutine("CoRotaryWheelPump");
    StartRoutine(CoRotaryWheelPump(), "CoRotaryWheelPump");
}

void BubblePuzzle::GameStart() { mIsGameState = GAME_STATE::PLAY; }

void BubblePuzzle::SetShine() {}
void BubblePuzzle::SetReadyEffect(BubbleWidget* bubble, bool isActive) {
    if (!bubble) return;
    const std::int32_t type = bubble->mBubbleInfo->t;
    if (type == BubbleType::Bomb || type == BubbleType::Rainbow) {
        if (engine::SceneObject* etc = bubble->mBubbleEtc.Get()) etc->SetActive(isActive);
    } else if (type == BubbleType::Rocket) {
        if (engine::Animator* animator = bubble->animator.Get()) animator->sceneObject().SetActive(isActive);
    }
}

engine::Routine BubblePuzzle::CoAnimationWaitDropOver(float offsetTime, std::function<void()> callback) {
    co_await engine::WaitForSeconds{offsetTime};
    if (callback) callback();
}

// ---- The turn loop --------------------------------------------------------------------

engine::Routine BubblePuzzle::CoPump() {
    if (mIsEnabledPump) co_return;  // another loop runs
    mIsEnabledPump = true;
    for (;;) {
        if (mIsGameState == GAME_STATE::OVER) {
            mIsEnabledPump = false;
            co_return;
        }
        co_await engine::WaitForNextFrame{};
        if (mIsGameState == GAME_STATE::PLAY && mCurrentPump) mCurrentPump = mCurrentPump->Next();
    }
}

// ---- Frame dispatch -------------------------------------------------------------------

void BubblePuzzle::Update() {
    // No moves (also a level that never had any), a ball change, or a cleared level.
    if (remainCount <= 0 || mBallChangeState != BallChangeState::None || IsClear(false)) return;
    const bool fingerZero = mTouchCtrl && mTouchCtrl->GetIsMouseButtonDown(0);
    switch (mShooterState) {
    case ShooterState::Wait: break;
    case ShooterState::Stay:
        if (!mShooter) break;
        if (mShooterDirection == prevShooterDirection) mTouchTime += engine::Time::deltaTime();
        MouseTouch();
        break;
    case ShooterState::Move:
        if (mShooter && mTouchCtrl && mTouchCtrl->mIsTouchArea)
            Shoot();
        else
            mShooterState = mShooter ? ShooterState::Stay : ShooterState::None;
        break;
    case ShooterState::Park: Park(); break;
    case ShooterState::None:
        if (mIsGameState == GAME_STATE::PENDING && fingerZero)
            MoveFast();
        else if (engine::Time::timeScale() > 1)
            engine::Time::SetTimeScale(1);
        break;
    }
}

void BubblePuzzle::PlaySound(std::int32_t id) { BubbleSound::Play(id); }

// ---- The board's view -----------------------------------------------------------------

engine::SceneObject* BubblePuzzle::Context::kEffectBoard() const { return mPuzzle->kEffectBoard.Get(); }
engine::SceneObject* BubblePuzzle::Context::kGreatBoard() const { return mPuzzle->kGreatBoard.Get(); }
IPuzzleContext::GAME_STATE BubblePuzzle::Context::mIsGameState() const { return mPuzzle->mIsGameState; }
PuzzleRect BubblePuzzle::Context::mTouchBoard() const {
    return mPuzzle->mTouchCtrl ? mPuzzle->mTouchCtrl->mTouchBoard : PuzzleRect{};
}
engine::SceneObject* BubblePuzzle::Context::GetItemAnchor(ItemAnchor anchor) const {
    switch (anchor) {
    case ItemAnchor::Coins: return mPuzzle->kCoinsPosition.Get();
    case ItemAnchor::SilverItem: return mPuzzle->kSilverItemPosition.Get();
    case ItemAnchor::BombItem: return mPuzzle->kBombItemPosition.Get();
    case ItemAnchor::RocketItem: return mPuzzle->kRocketItemPosition.Get();
    case ItemAnchor::RainbowItem: return mPuzzle->kRainbowItemPosition.Get();
    }
    return nullptr;
}
CrossBoard* BubblePuzzle::Context::grid() const { return mPuzzle->grid.Get(); }
BubbleWidget* BubblePuzzle::Context::moveShooter() const { return mPuzzle->moveShooter.Get(); }
// Through the event bus, as every other event of the puzzle.
void BubblePuzzle::Context::CallOnEvent(const char* name) { UiEvents::CallOnEvent(name); }
void BubblePuzzle::Context::BossAIBubble_DeadGrid(BubbleWidget* widget) { mPuzzle->BossAIBubble_DeadGrid(widget); }
