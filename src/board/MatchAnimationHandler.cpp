/*
 * Plays one-shot burst effects at the place of a pooled holder object. Each Play method restarts a
 * named routine on the holder; the routine spawns an effect without a parent, moves it to the
 * holder's position, waits, and finally returns the holder to its pool. The effect has its own way
 * back, through HeldEffect or its FlowParticleHandler, so the two can return at different times.
 */
#include "board/MatchAnimationHandler.h"

#include "assets/RoutineTool.h"
#include "assets/RoutineToolX.h"
#include "assets/TemplatePoolExtensions.h"
#include "board/CrossBoard.h"
#include "board/FlowParticleHandler.h"
#include "engine/FieldTable.h"
#include "engine/PooledRef.h"
#include "foundation/GCOptimize.h"

namespace {

void Recycle(const engine::PooledRef<engine::SceneObject>& object) {
    if (engine::SceneObject* o = object.Get()) TemplatePoolExtensions::GreenRecycle(o);
}

// A spawned effect held by a play: it goes back to its pool when the play gives it back,
// and also when the play ends early (a replay under the same name, or the holder returned
// by another way), so that no effect is left standing out of its pool.
class HeldEffect {
public:
    explicit HeldEffect(engine::SceneObject* effect) : mEffect(effect) {}
    // Two copies would each try to return the same effect, so a play has exactly one owner for it.
    HeldEffect(const HeldEffect&) = delete;
    HeldEffect& operator=(const HeldEffect&) = delete;
    // Destroying a suspended routine destroys its locals, which is how an effect gets back when a
    // play is cut short.
    ~HeldEffect() { Release(); }

    void Release() {
        // The field is emptied before the recycle, so the destructor running after an explicit
        // Release finds nothing left to return.
        const engine::PooledRef<engine::SceneObject> effect = mEffect;
        mEffect = nullptr;
        Recycle(effect);
    }
    // The effect returns itself: the play no longer holds it.
    void Forget() { mEffect = nullptr; }

private:
    engine::PooledRef<engine::SceneObject> mEffect;
};

}  // namespace

MatchAnimationHandler* MatchAnimationHandler::Create(engine::SceneObject* parent) {
    return TemplatePoolExtensions::Spawn<MatchAnimationHandler>(parent, kTemplate, {0, 0, 0});
}

engine::SceneObject* MatchAnimationHandler::CreateExplosion(std::int32_t color, engine::SceneObject* parent) {
    // Colour 6 still gives the juice explosion and 7 the bubble one; CoStartAnimation tests the
    // same limit before colouring the splash, so the two must change together.
    return TemplatePoolExtensions::SpawnSceneObject(parent, color > 6 ? kBubbleExplosion : kJuiceExplosion);
}

engine::SceneObject* MatchAnimationHandler::CreateCloudEffect(engine::SceneObject* parent) {
    return TemplatePoolExtensions::SpawnSceneObject(parent, kCloudExplosion);
}

engine::SceneObject* MatchAnimationHandler::CreateWoodEffect(engine::SceneObject* parent) {
    return TemplatePoolExtensions::SpawnSceneObject(parent, kWoodExplosion);
}

engine::SceneObject* MatchAnimationHandler::CreateStoneEffect(engine::SceneObject* parent) {
    return TemplatePoolExtensions::SpawnSceneObject(parent, kStoneExplosion);
}

void MatchAnimationHandler::Play(std::int32_t color) {
    RoutineToolX::X_RestartBoostRoutine(this, "CoStartAnimation", CoStartAnimation(color));
}

void MatchAnimationHandler::PlayCloudEffect() {
    RoutineToolX::X_RestartBoostRoutine(this, "CoStartCloudEffect",
                                        CoStartEffect(&CreateCloudEffect, RoutineTool::waitForSeconds_0_8));
}

void MatchAnimationHandler::PlayWoodEffect() {
    RoutineToolX::X_RestartBoostRoutine(this, "CoStartWoodExplosion",
                                        CoStartEffect(&CreateWoodEffect, RoutineTool::waitForSeconds_0_8));
}

void MatchAnimationHandler::PlayStoneEffect() {
    RoutineToolX::X_RestartBoostRoutine(this, "CoStartStoneExplosion",
                                        CoStartEffect(&CreateStoneEffect, RoutineTool::waitForSeconds_2));
}

void MatchAnimationHandler::Place(engine::SceneObject& effect) const {
    // The effect has no parent to take its place from, so the holder's world position is copied
    // once; it does not follow later moves.
    effect.transform().SetPosition(transform().position());
    effect.transform().SetLocalScale({1, 1, 1});
}

engine::Routine MatchAnimationHandler::CoStartAnimation(std::int32_t color) {
    const engine::PooledRef<engine::SceneObject> self(&sceneObject());
    if (engine::SceneObject* explosion = CreateExplosion(color, nullptr)) {
        HeldEffect held(explosion);
        Place(*explosion);
        if (color <= 6)
            if (IBubbleEffects* effects = CrossBoard::BE()) effects->InitJuiceSplash(*explosion, color);
        co_await RoutineTool::waitForSeconds_1;
        held.Release();
    }
    // With an explosion the holder returns after 1 + 2 = 3 s; when none could be spawned, after 2
    // s.
    co_await RoutineTool::waitForSeconds_2;
    Recycle(self);
}

// The routine keeps finalWait as a reference across its waits, so the argument must outlive it;
// the callers pass the shared RoutineTool objects, and a temporary would dangle.
engine::Routine MatchAnimationHandler::CoStartEffect(Factory spawn, const engine::WaitForSeconds& finalWait) {
    const engine::PooledRef<engine::SceneObject> self(&sceneObject());
    if (engine::SceneObject* effect = spawn(nullptr)) {
        HeldEffect held(effect);
        Place(*effect);
        if (FlowParticleHandler* set = GCOptimize::X_GetComponent<FlowParticleHandler>(effect)) {
            set->DeadToGreenRecycle(1);
            // Without this, held would go out of scope just below and recycle the effect at once
            // instead of after its 1 s timer.
            held.Forget();
        } else {
            co_await RoutineTool::waitForSeconds_1;
            held.Release();
        }
    }
    // For cloud and wood (0.8 s) the holder leaves after 0.8 s when the effect times itself,
    // before the effect's own 1 s is up, and after 1.8 s otherwise.
    co_await finalWait;
    Recycle(self);
}

void MatchAnimationHandler::Register() { engine::FieldTable::RegisterComponent<MatchAnimationHandler>(kTypeName); }
