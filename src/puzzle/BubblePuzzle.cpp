#include "puzzle/BubblePuzzle.h"

#include "assets/AudioSourceMgr.h"
#include "engine/FieldTable.h"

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
void BubblePuzzle::RegisterFields(engine::FieldTable&) {}

void BubblePuzzle::Awake() { main = this; }
void BubblePuzzle::OnDisable() {}
void BubblePuzzle::OnDestroy() {
    if (main == this) main = nullptr;
}
void BubblePuzzle::Update() {}

void BubblePuzzle::LoadLevel(std::int32_t, bool) {}
void BubblePuzzle::BoardHighYInit() {}
void BubblePuzzle::Init() {}
void BubblePuzzle::InitBoard() {}
void BubblePuzzle::InitEffectBoard() {}
void BubblePuzzle::InitClearBubbles() {}
void BubblePuzzle::GenerateBoard() {}
void BubblePuzzle::CheckGateKeeperSprite(const BubbleData::Bubble&) {}
engine::Routine BubblePuzzle::CoGenerateBoard(std::function<void()> callback) {
    if (callback) callback();
    co_return;
}
void BubblePuzzle::CoGenerateBoardCompleteFunc() {}
void BubblePuzzle::GameGoMatch() {}
void BubblePuzzle::GameStart() { mIsGameState = GAME_STATE::PLAY; }
void BubblePuzzle::SetShine() {}
void BubblePuzzle::SetReadyEffect(BubbleWidget*, bool) {}
engine::Routine BubblePuzzle::CoAnimationWaitDropOver(float offsetTime, std::function<void()> callback) {
    co_await engine::WaitForSeconds{offsetTime};
    if (callback) callback();
}
void BubblePuzzle::ShowTutorial(std::int32_t) {}
engine::Routine BubblePuzzle::CoPump() { co_return; }

void BubblePuzzle::PlaySound(std::int32_t id) {
    if (AudioSourceMgr* audio = AudioSourceMgr::mInstance.Get()) audio->PlaySound(id, false, -1, -1, 0);
}

engine::SceneObject* BubblePuzzle::Context::kEffectBoard() const { return mPuzzle->kEffectBoard.Get(); }
engine::SceneObject* BubblePuzzle::Context::kGreatBoard() const { return mPuzzle->kGreatBoard.Get(); }
IPuzzleContext::GAME_STATE BubblePuzzle::Context::mIsGameState() const { return mPuzzle->mIsGameState; }
PuzzleRect BubblePuzzle::Context::mTouchBoard() const {
    return mPuzzle->mTouchCtrl ? mPuzzle->mTouchCtrl->mTouchBoard : PuzzleRect{};
}
engine::SceneObject* BubblePuzzle::Context::GetItemAnchor(ItemAnchor) const { return nullptr; }
CrossBoard* BubblePuzzle::Context::grid() const { return mPuzzle->grid.Get(); }
void BubblePuzzle::Context::BossAIBubble_DeadGrid(BubbleWidget*) {}
