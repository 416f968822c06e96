/*
 * Keeps one record, mGlowList, of the bubbles the creature has changed, and uses it to undo the
 * change later. A turn goes through SpellCast to Jump or Cast. Jump unlinks and then flies, while
 * Cast starts a routine that hands CoSwap an unlink callback and a link callback. Linking fills
 * the list and unlinking or death empties it, so linking has an effect only after one of these.
 * The eye routine runs beside this and shares no state with the list.
 */
#include "elements/FireflyAIHandler.h"

#include "assets/RoutineTool.h"
#include "board/BubbleType.h"
#include "board/CrossBoard.h"
#include "elements/BossAICreators.h"
#include "elements/CreatureMoves.h"
#include "elements/CreatureTurns.h"
#include "elements/SpikePinkHandler.h"
#include "engine/Random.h"
#include "ui/widgets/WimbLazyTexture.h"

namespace {

constexpr engine::Color kWhite{1, 1, 1, 1};

}  // namespace

// A template without the eye or glow child leaves those references empty, which the depth and
// colour code below tests for.
void FireflyAIHandler::Awake() {
    SetUpParts(kBodyName);
    if (engine::SceneObject* eye = sceneObject().Find(kEyeName)) {
        mEyeSprite = eye->GetComponent<engine::UiSprite>();
        mEyeCtrl = eye->GetComponent<engine::UiSpriteAnimation>();
    }
    if (engine::SceneObject* glow = sceneObject().Find(kGlowName)) mGlowSpr = glow->GetComponent<WimbLazyTexture>();
}

// Keeps the parts stacked in a fixed order: for depth 10 the eye gets 11 and the glow 12.
void FireflyAIHandler::OnSetSpriteDepth(std::int32_t depth) {
    if (engine::UiSprite* eye = mEyeSprite.Get()) eye->SetDepth(depth + 1);
    if (WimbLazyTexture* glow = mGlowSpr.Get()) glow->SetDepth(depth + 2);
}

void FireflyAIHandler::OnHitted() {
    CreatureMoves::HitFlash(*this, kHitSound);
    if (!IsDead()) return;
    mCastRoundCount = 0;
    // ReleaseTies rather than FireflyAIUnlink: the noted colours are dropped without any board
    // call, so nothing can recolour these bubbles afterwards.
    ReleaseTies();
}

void FireflyAIHandler::SpellCast() {
    CreatureTurns::CastOnlyTurn(*this, [this] { Jump(); }, [this] { Cast(); });
}

// Forgets a bubble that was hit, so a later unlink neither recolours it nor plays the burst on it.
// The loop returns right after RemoveAt, so the shifted indices do no harm.
void FireflyAIHandler::OnMatchHitted(BubbleWidget* bubble) {
    for (std::int32_t i = 0; i < mGlowList->Count(); ++i) {
        if (mGlowList->Item(i).mBubble.Get() != bubble) continue;
        mGlowList->RemoveAt(i);
        return;
    }
}

void FireflyAIHandler::OnDataExchange() {
    BossAICreators::ReadMonsterRow(*this, kBubbleType, BossAICreators::Tuning{100, 3, 0, 0});
    SetHitRound(1);
    if (engine::UiSprite* eye = mEyeSprite.Get()) eye->SetColor(kWhite);
    mGlowList->Clear();
    // Stopping the old blink loop first keeps a reused creature from running two at once.
    StopRoutine(kEyeRoutine);
    if (isActiveAndEnabled()) StartRoutine(CoFireflyEye(), kEyeRoutine);
}

void FireflyAIHandler::Jump() {
    const BubbleWidget* bubble = BubbleParentWidget();
    // A bubble in flight returns before the unlink, so its ties and noted colours stay as they
    // are.
    if (!CreatureTurns::Puzzle() || !bubble || bubble->GetIsFly()) return;
    FireflyAIUnlink();
    CreatureMoves::Jump(*this, CreatureMoves::kSilent);
}

void FireflyAIHandler::Cast() {
    if (!CreatureTurns::Puzzle() || !BubbleParentWidget()) return;
    CreatureTurns::Restart(*this, CoFireflyWing(), kWingRoutine);
}

// Only builds the routine; the list changes when CoSwap calls the two lambdas. They capture this,
// so the component has to outlive the routine.
engine::Routine FireflyAIHandler::CoFireflyWing() {
    return CreatureTurns::CoSwap(*this, CreatureTurns::Swap{false, kSwapSound, [this] { FireflyAIUnlink(); },
                                                            [this] { FireflyAIGlowLink(); }});
}

engine::Routine FireflyAIHandler::CoFireflyEye() {
    while (sceneObject().activeInHierarchy()) {
        const auto& waits = SpikePinkHandler::ArrayYieldWait;
        // Range leaves out its upper bound, so the index runs from 0 to size - 1. The active check
        // is made only at the top of the loop, not between the pause and the blink.
        co_await *waits[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(waits.size())))];
        CrossBoard::BossAIBubble_PlayAnimation(mEyeCtrl.Get(), kEyePrefix, false, kEyeFps);
        co_await RoutineTool::waitForSeconds_0_6;
    }
}

void FireflyAIHandler::FireflyAIGlowLink() {
    // Entries still in the list mean the last link has not been undone, and the call leaves them
    // untouched.
    if (mGlowList->Count() > 0) return;
    CrossBoard* board = CreatureTurns::Board();
    const BubbleWidget* own = BubbleParentWidget();
    if (!board || !own) return;
    const BlockPoint cell = own->GetIsPoint();
    ScopedList<BubbleWidget*> neighbours;
    board->GetNeighborBubbles(*neighbours, cell.x, cell.y);
    for (std::int32_t i = 0; i < neighbours->Count(); ++i) {
        BubbleWidget* bubble = neighbours->Item(i);
        if (!bubble || bubble->mBubbleInfo->t != BubbleType::Normal) continue;
        // The colour is noted before CreateCopyBubble changes the bubble, as it is needed to undo
        // the change. With Normal neighbours of colours 2 and 5 and one of another type, the list
        // gets two entries, and unlinking gives back 2 and 5.
        mGlowList->Add(GlowColor{bubble, bubble->mBubbleInfo->c});
        board->CreateCopyBubble(bubble);
        bubble->AnimationCopy();
        bubble->mBossAIObj = this;
    }
}

void FireflyAIHandler::FireflyAIUnlink() {
    if (mGlowList->Count() == 0) return;
    if (CrossBoard* board = CreatureTurns::Board()) {
        for (std::int32_t i = 0; i < mGlowList->Count(); ++i) {
            const GlowColor entry = mGlowList->Item(i);
            BubbleWidget* bubble = entry.mBubble.Get();
            // A bubble that has become another type since the link keeps that type and only loses
            // its tie below.
            if (!bubble || bubble->mBubbleInfo->t != BubbleType::Copy) continue;
            board->CreateVaryBubble(bubble, entry.color);
            bubble->AnimationBurningSmall();
        }
    }
    // Runs without a board too, so the ties and the list are cleared even when no colour could be
    // given back.
    ReleaseTies();
}

// Compares each tie with this first, so a bubble that another creature has tied in the meantime
// keeps that newer tie.
void FireflyAIHandler::ReleaseTies() {
    for (std::int32_t i = 0; i < mGlowList->Count(); ++i)
        if (BubbleWidget* bubble = mGlowList->Item(i).mBubble.Get())
            if (bubble->mBossAIObj.Get() == this) bubble->mBossAIObj = nullptr;
    mGlowList->Clear();
}

FireflyAIHandler* FireflyAIHandler::Create(engine::SceneObject* parent) {
    return CreateFrom<FireflyAIHandler>(parent, kTemplate);
}
