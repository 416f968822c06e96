/*
 * Runs the dog's spell as one timed routine: pick a colour and a target, fly a drool to it,
 * recolour it. Cast restarts that routine by name, and mIsSpellCast stays up until the routine
 * ends, each early exit after raising it lowering it again. The drool and the target are fetched
 * again through their refs after a wait, since either may be gone by then. With a drool, a full
 * spell waits 0.3 + 0.12 + 0.42 + 0.2 + 0.6 = 1.64 s, plus the first frame's end.
 */
#include "elements/DogAIHandler.h"

#include "assets/RoutineTool.h"
#include "assets/TemplatePoolExtensions.h"
#include "board/BubbleSound.h"
#include "board/BubbleWidget.h"
#include "board/CrossBoard.h"
#include "board/ScopedList.h"
#include "engine/PooledRef.h"
#include "engine/Random.h"
#include "engine/TweenPresets.h"
#include "engine/Tweens.h"
#include "engine/UiPanel.h"
#include "puzzle/BubblePuzzle.h"
#include "ui/tools/TweenExtension.h"

namespace {

constexpr float kDroolFlight = 0.3f;
constexpr float kDroolGrowAt = 0.1f;
constexpr float kDroolGrow = 0.12f;
constexpr float kDroolGrowTo = 2;
constexpr float kDroolFade = 0.2f;

// The drool for one spell: it goes back to its pool when the lease ends, however the
// routine ends.
class DroolLease {
public:
    explicit DroolLease(engine::SceneObject* drool) : mDrool(drool) {}
    ~DroolLease() { Return(); }
    DroolLease(const DroolLease&) = delete;
    DroolLease& operator=(const DroolLease&) = delete;

    engine::SceneObject* Get() const { return mDrool.Get(); }
    // Clearing the ref makes a second call do nothing, so after the routine's explicit Return the
    // destructor finds nothing left to recycle.
    void Return() {
        if (engine::SceneObject* drool = mDrool.Get()) TemplatePoolExtensions::GreenRecycle(drool);
        mDrool = nullptr;
    }

private:
    engine::PooledRef<engine::SceneObject> mDrool;
};

}  // namespace

engine::SceneObject* DogAIHandler::CreateDrool(engine::SceneObject* parent) {
    return TemplatePoolExtensions::SpawnSceneObject(parent, kDroolTemplate);
}

void DogAIHandler::Cast() {
    StopRoutine(kSpellRoutine);
    StartRoutine(CoDogAnimation(), kSpellRoutine);
}

engine::Routine DogAIHandler::CoDogAnimation() {
    if (!mAnimCtrl) co_return;
    mIsSpellCast = true;
    co_await RoutineTool::waitForEndOfFrame;
    CrossBoard::BossAIBubble_PlayAnimation(mAnimCtrl.Get(), kSpellPrefix, false, kSpellFps);
    co_await RoutineTool::waitForSeconds_0_3;
    BubbleSound::Play(kSpellSound);

    std::int32_t color = 0;
    engine::PooledRef<BubbleWidget> target;
    {
        // Both scratch lists live in this block so that they are released before the routine waits
        // again; just the colour and the target ref outlive it.
        ScopedList<std::int32_t> colors;
        if (BubblePuzzle* puzzle = CrossBoard::PC() ? BubblePuzzle::main : nullptr)
            puzzle->BossAIBubble_GetRemainColor(*colors);
        // With no colour remaining, 0 stays and is still used to look for a target.
        if (colors->Count() > 0) color = colors->Item(engine::Random::Range(0, colors->Count()));
        ScopedList<BubbleWidget*> bubbles;
        const IPuzzleContext* pc = CrossBoard::PC();
        if (const CrossBoard* board = pc ? pc->grid() : nullptr)
            board->GetRemainNormalBubbles(*bubbles, kSpellRowOffset, color, true);
        if (bubbles->Count() > 0) target = bubbles->Item(engine::Random::Range(0, bubbles->Count()));
    }
    if (!target) {
        mIsSpellCast = false;
        co_return;
    }
    const BubbleWidget* own = BubbleParentWidget();
    DroolLease drool(CreateDrool(own ? own->mEffectBoard.Get() : nullptr));
    engine::SceneObject* shape = drool.Get();
    if (!shape) {
        co_await RoutineTool::waitForSeconds_0_6;
        mIsSpellCast = false;
        co_return;
    }
    engine::Transform& t = shape->transform();
    t.SetPosition(mTrans->position());
    // Has to follow SetPosition, which would overwrite the drop; the drop itself is in the
    // parent's local units.
    t.SetLocalPosition(t.localPosition() - engine::Vector3{0, kSpellDrop, 0});
    t.SetLocalScale({1, 1, 1});
    const engine::Ref<engine::UiPanel> panel = shape->GetComponent<engine::UiPanel>();
    if (engine::UiPanel* p = panel.Get()) p->SetAlpha(1);
    const engine::TweenId id(engine::TweenPresets::IdText(*shape));
    // The drool is pooled and its id comes from the object, so tweens left from an earlier use
    // would otherwise act on this flight.
    engine::Tweens::Kill(id);
    co_await RoutineTool::waitForSeconds_0_12;

    if (engine::SceneObject* flying = drool.Get()) {
        engine::Transform& ft = flying->transform();
        // With the target gone, the drool is sent to its own position: it stays put but still
        // grows and fades.
        const BubbleWidget* aim = target.Get();
        engine::Sequence* flight = engine::Tweens::CreateSequence()->SetId(id);
        flight->Append(engine::Tweens::Move(ft, aim ? aim->transform().position() : ft.position(), kDroolFlight));
        // The growth runs from 0.1 s to 0.22 s, inside the 0.3 s flight, and the 0.42 s wait below
        // lets both finish before the hit.
        flight->Insert(kDroolGrowAt, engine::Tweens::Scale(ft, engine::Vector3{kDroolGrowTo, kDroolGrowTo, kDroolGrowTo}, kDroolGrow));
        flight->Play();
    }
    co_await RoutineTool::waitForSeconds_0_42;

    if (drool.Get())
        if (engine::UiPanel* p = panel.Get()) {
            p->SetAlpha(1);
            TweenExtension::DOFade(p, 0, kDroolFade);
        }
    if (BubbleWidget* hit = target.Get()) {
        const IPuzzleContext* pc = CrossBoard::PC();
        if (CrossBoard* board = pc ? pc->grid() : nullptr) {
            board->CreateVaryBubble(hit, color);
            hit->AnimationWaterBombPang();
        }
    }
    // As long as kDroolFade, so the panel has had time to fade before the drool goes back.
    co_await RoutineTool::waitForSeconds_0_2;
    drool.Return();
    co_await RoutineTool::waitForSeconds_0_6;
    mIsSpellCast = false;
}
