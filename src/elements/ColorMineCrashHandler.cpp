/*
 * Draws the beam of a mine's burst and drives its far end with a tween of the handler's own
 * transform. Play passes its arguments to the routine, which puts the handler at the hitting
 * bubble, tweens it home and lets the update callback copy its position into the beam. The
 * routine's fixed 0.6 s wait, not the tween, decides when the handler returns.
 */
#include "elements/ColorMineCrashHandler.h"

#include "assets/RoutineTool.h"
#include "assets/TemplatePoolExtensions.h"
#include "elements/LightningCrashHandler.h"
#include "elements/PembiesHandler.h"
#include "engine/FieldTable.h"
#include "engine/PooledRef.h"
#include "engine/Tween.h"
#include "engine/Tweens.h"

ColorMineCrashHandler* ColorMineCrashHandler::Create(engine::SceneObject* parent2) {
    return PembiesHandler::Create<ColorMineCrashHandler>(parent2, kTemplate);
}

Zirk_LineBBParticle* ColorMineCrashHandler::CreateLightning(engine::SceneObject* parent2) {
    return TemplatePoolExtensions::Spawn<Zirk_LineBBParticle>(parent2, kLightningTemplate, {0, 0, 0});
}

void ColorMineCrashHandler::Play(engine::Vector3 from, float speed) {
    PembiesHandler::Play(*this, kRoutineName, CoStartAnimation(from, speed));
}

engine::Routine ColorMineCrashHandler::CoStartAnimation(engine::Vector3 from, float speed) {
    const engine::PooledRef<ColorMineCrashHandler> self(this);
    engine::PooledRef<Zirk_LineBBParticle> held;
    engine::TweenRef<> move;
    // Without a beam the handler is not moved either; it waits out the 0.6 s and returns.
    if (Zirk_LineBBParticle* beam = CreateLightning(nullptr)) {
        held = engine::PooledRef<Zirk_LineBBParticle>(beam);
        LightningCrashHandler::PlaceBeam(*beam, kLightningName);
        // Must be read before the handler is put at `from`; read afterwards, start and target
        // would be the same point.
        const engine::Vector3 target = mTrans->position();
        beam->mStartPos = from;
        beam->mEndPos = from;
        engine::Tweens::KillTarget(*mTrans);
        mTrans->SetPosition(from);
        engine::Transform* head = mTrans;
        // Speed-based, so the last argument is units per second: 3 units at speed 10 take 0.3 s.
        move = engine::Tweens::Move(*mTrans, target, speed)
                   ->SetSpeedBased()
                   ->OnUpdate([held, head] {
                       if (Zirk_LineBBParticle* b = held.Get()) b->mEndPos = head->position();
                   })
                   ->OnComplete([held] { PembiesHandler::Return(held); });
    }
    co_await RoutineTool::waitForSeconds_0_6;
    // A long move is still running here, for example 8 units at speed 10, which need 0.8 s.
    if (engine::Tween* tween = move.Get()) tween->Kill();
    PembiesHandler::Return(held);
    PembiesHandler::Return(self);
}

void ColorMineCrashHandler::Register() {
    Zirk_LineBBParticle::Register();
    engine::FieldTable::RegisterComponent<ColorMineCrashHandler>(kTypeName);
}
