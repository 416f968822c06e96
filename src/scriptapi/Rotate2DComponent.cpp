/*
 * Turns an object about Z, driven either by a coroutine or by the frame update. Play gives each
 * routine a fresh context and keeps the newest one in YO. Wait only puts a wait into that context,
 * and the routine takes it out at the top of its next pass.
 */
#include "scriptapi/Rotate2DComponent.h"

#include <utility>

#include "engine/Math.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "scriptapi/ComponentOf.h"

namespace DovaZur {

Rotate2DComponent* Rotate2DComponent::CheckArg(engine::SceneObject* object) {
    return ScriptApi::GetOrAddComponent<Rotate2DComponent>(object);
}

void Rotate2DComponent::Play() {
    auto context = std::make_shared<YORoutine>(this);
    // The routine holds its own share of the context, so replacing YO leaves earlier routines
    // running, out of reach of Wait.
    StartRoutine(YORoutine::Run(context), "YORoutine");
    YO_angleUpdate = false;
    YO = std::move(context);
}

void Rotate2DComponent::PlayUpdate() {
    YO_angleUpdate = true;
    StopAllRoutines();
}

void Rotate2DComponent::Stop() { StopAllRoutines(); }

void Rotate2DComponent::Wait(float seconds) {
    if (YO) YO->Wait(seconds);
}

void Rotate2DComponent::RotatePerFrame() {
    engine::Transform& trans = Trans();
    // At 20 degrees per second, a smoothed frame time of 0.05 s gives a turn of 1 degree.
    float degrees = YO_angleSpeed * engine::Time::smoothDeltaTime();
    trans.SetLocalRotation(trans.localRotation() * engine::Quaternion::AngleZ(degrees));
}

void Rotate2DComponent::Update() {
    if (YO_angleUpdate) RotatePerFrame();
}

engine::Transform& Rotate2DComponent::Trans() {
    if (!mTrans) mTrans = &transform();
    return *mTrans;
}

void Rotate2DComponent::YORoutine::Wait(float seconds) { GO_wait = std::make_shared<YOWaitSeconds>(seconds); }

engine::Routine Rotate2DComponent::YORoutine::Run(std::shared_ptr<YORoutine> context) {
    bool skip = true;
    for (;;) {
        // The slot is emptied before the wait begins, so a Wait made meanwhile is kept for the
        // next pass and does not cut this one short.
        PendingWait wait = std::exchange(context->GO_wait, PendingWait());
        if (auto* own = std::get_if<std::shared_ptr<YieldObject>>(&wait)) {
            const std::shared_ptr<YieldObject> object = *own;
            // An object that is already done leaves skip as it was, so the usual rhythm of pauses
            // goes on.
            while (object && !object->isDone()) {
                skip = true;
                co_await engine::WaitForNextFrame{};
            }
        } else if (auto* engineWait = std::get_if<engine::Yield>(&wait)) {
            skip = true;
            co_await std::move(*engineWait);
        }
        if (skip) {
            skip = false;
        } else {
            skip = true;
            co_await engine::WaitForNextFrame{};
        }
        if (Rotate2DComponent* owner = context->GO_owner.Get()) owner->RotatePerFrame();
    }
}

}  // namespace DovaZur
