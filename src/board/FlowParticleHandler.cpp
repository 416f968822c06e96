/*
 * Drives the particle systems of one pooled effect as a set and times its return to the pool.
 * Awake collects the systems and builds two tween ids from the instance id; the other methods rely
 * on both. DeadToGreenRecycle schedules the return as a tween under the second id, while Dead
 * cancels and returns at once; both end in DeadToTweenCallBack.
 */
#include "board/FlowParticleHandler.h"

#include <utility>

#include "assets/TemplatePoolExtensions.h"
#include "engine/FieldTable.h"
#include "engine/PooledRef.h"
#include "engine/Tweens.h"
#include "foundation/GCOptimize.h"

void FlowParticleHandler::Awake() {
    mIsLoop = false;
    mTransformCache = &transform();
    for (engine::ParticleSystem* system : sceneObject().GetComponentsInChildren<engine::ParticleSystem>())
        array.emplace_back(system);
    if (!array.empty()) mIsLoop = array.front()->loop;
    mSceneObjectUniqueIDStr = GCOptimize::X_IntToString(sceneObject().GetInstanceID());
    // Instance 42 gets "42" for the object's own tweens and "42Flow" for the timed return, so
    // OnDisable can kill the timer without touching the others.
    mGameMonoUniqueIDStr = mSceneObjectUniqueIDStr + "Flow";
}

void FlowParticleHandler::OnDisable() {
    // Back in the pool by whatever path (the pool switches the object itself off): a pending
    // timed return must not reach a later use. A parent being hidden keeps the return due.
    if (!sceneObject().activeSelf()) engine::Tweens::Kill(engine::TweenId(mGameMonoUniqueIDStr));
}

// A function-local static is built on first use, so the hook is ready whatever the order of static
// initialisation; all instances share it.
FlowParticleHandler::NoteHook& FlowParticleHandler::Notes() {
    static NoteHook hook;
    return hook;
}

void FlowParticleHandler::SetNoteHook(NoteHook hook) { Notes() = std::move(hook); }

void FlowParticleHandler::Play() {
    if (const NoteHook& note = Notes()) note(*this, "play");
    for (const auto& system : array)
        if (engine::ParticleSystem* s = system.Get()) s->Play(true);
}

void FlowParticleHandler::Stop() {
    for (const auto& system : array)
        if (engine::ParticleSystem* s = system.Get()) s->Stop(true);
}

void FlowParticleHandler::SetLoop(bool isLoop) {
    for (const auto& system : array)
        if (engine::ParticleSystem* s = system.Get()) {
            s->Clear(true);
            s->loop = isLoop;
        }
    // Set even when the array is empty, so it then records the request rather than the state of a
    // system.
    mIsLoop = isLoop;
}

void FlowParticleHandler::DeadToGreenRecycle(float secs) {
    const engine::TweenId id(mGameMonoUniqueIDStr);
    // Calling with 5 and then with 1 leaves just the 1 s timer, because the first sequence dies
    // here.
    engine::Tweens::Kill(id);
    // The callback holds a pooled handle instead of a raw pointer, so it does nothing if this use
    // of the instance has ended by then.
    const engine::PooledRef<FlowParticleHandler> self(this);
    engine::Sequence* sequence = engine::Tweens::CreateSequence();
    sequence->SetId(id);
    sequence->SetAutoKill(true);
    sequence->AppendInterval(secs);
    sequence->OnComplete([self] {
        if (FlowParticleHandler* handler = self.Get()) handler->DeadToTweenCallBack();
    });
}

void FlowParticleHandler::Dead() {
    engine::Tweens::Kill(engine::TweenId(mSceneObjectUniqueIDStr));
    engine::Tweens::Kill(engine::TweenId(mGameMonoUniqueIDStr));
    DeadToTweenCallBack();
}

void FlowParticleHandler::DeadToTweenCallBack() {
    // The hook is told before the recycle, while the instance is still in use.
    if (const NoteHook& note = Notes()) note(*this, "back");
    TemplatePoolExtensions::GreenRecycle(&sceneObject());
}

void FlowParticleHandler::Register() { engine::FieldTable::RegisterComponent<FlowParticleHandler>(kTypeName); }
