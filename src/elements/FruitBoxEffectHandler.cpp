/*
 * Plays a one-shot reward animation as a single tween sequence that ends by returning its own
 * object to the pool. PlayEffect resets the box, works out the path and chains every step, and the
 * sequence then drives CreateEffect and GreenRecycle through callbacks. The id string made in
 * Awake links the two halves: the flight runs under it and StopEffect kills by it. PlayEffect
 * kills nothing itself, so a reused effect needs StopEffect first.
 */
#include "elements/FruitBoxEffectHandler.h"

#include <utility>

#include "assets/TemplatePoolExtensions.h"
#include "board/BubblesFooter.h"
#include "board/FlowParticleHandler.h"
#include "elements/PembiesHandler.h"
#include "engine/FieldTable.h"
#include "engine/PooledRef.h"
#include "engine/Random.h"
#include "engine/Tweens.h"
#include "foundation/GCOptimize.h"
#include "puzzle/BubblePuzzle.h"
#include "ui/tools/TweenExtension.h"

namespace {

constexpr const char* kBoxChild = "PACKBOX";
constexpr float kFlight = 0.6f;
constexpr float kStep = 0.2f;
// An absolute position in the sequence, equal to kFlight + kStep (0.6 + 0.2), so it has to move
// when either of those changes.
constexpr float kFadeAt = 0.8f;
constexpr float kFadeDelay = 0.12f;

// A burst at `at`, named, scale 1, played and given back after `life` seconds.
void SpawnBurst(const char* templatePath, const char* name, engine::Vector3 at, float life) {
    // Not parented to the effect, which shrinks and goes back to its pool while the burst is still
    // playing.
    engine::SceneObject* burst = TemplatePoolExtensions::SpawnSceneObject(nullptr, templatePath);
    if (!burst) return;
    burst->SetName(name);
    burst->transform().SetLocalScale(engine::Vector3{1, 1, 1});
    burst->transform().SetPosition(at);
    if (FlowParticleHandler* particles = burst->GetComponent<FlowParticleHandler>()) {
        particles->Play();
        particles->DeadToGreenRecycle(life);
    }
}

}  // namespace

FruitBoxEffectHandler* FruitBoxEffectHandler::Create(engine::SceneObject* effectParent) {
    return PembiesHandler::Create<FruitBoxEffectHandler>(effectParent, kTemplate);
}

void FruitBoxEffectHandler::Awake() {
    mTransformCache = &transform();
    pr2 = PembiesHandler::Child<engine::SpriteRenderer>(*this, kBoxChild);
    if (engine::SpriteRenderer* box = pr2.Get()) {
        const float s = BubblesFooter::PixSpriteScale * 1.2f;
        box->transform().SetLocalScale(engine::Vector3{s, s, s});
    }
    // Taken from the instance id, so two boxes in flight have different tween ids and stopping one
    // leaves the other flying.
    mSceneObjectUniqueIDStr = GCOptimize::X_IntToString(sceneObject().GetInstanceID());
}

// Takes three kills because the tweens are filed under different keys: the flight under the
// effect's id, the box's own under the renderer or under the id text of its scene object.
void FruitBoxEffectHandler::StopEffect() {
    engine::Tweens::Kill(engine::TweenId(mSceneObjectUniqueIDStr));
    if (engine::SpriteRenderer* box = pr2.Get()) {
        engine::Tweens::KillIdOrTarget(box);
        engine::Tweens::Kill(engine::TweenId(TweenExtension::IdText(box->sceneObject())));
    }
}

void FruitBoxEffectHandler::PlayEffect() {
    Note("play");
    engine::SpriteRenderer* box = pr2.Get();
    if (box) {
        // The last play faded the box to alpha 0, so without this a reused box would fly unseen.
        box->SetColor(engine::Color{1, 1, 1, 1});
        TweenExtension::DOShakeRoundZAxis(&box->sceneObject());
    }
    const auto a = static_cast<float>(engine::Random::Range(-1, 2));
    const engine::Vector3 from = mTransformCache->position();
    engine::Vector3 to = from + engine::Vector3{0.12f * a, -0.2f, 0};
    if (BubblePuzzle* puzzle = BubblePuzzle::main)
        if (engine::SceneObject* slot = puzzle->kPackboxPosition.Get()) to = slot->transform().position();
    // The path is shared by every effect, so it is filled again right before the flight starts.
    // From (0, 0, 0) with a = 1 and no slot, the end is (0.12, -0.2, 0) and the middle (0.06,
    // -0.1, 0) + (0.08, 0.2, 0) = (0.14, 0.1, 0).
    ThreePointFlight::SetPoints(Vector3PathArray, from, to, engine::Vector3{0.08f * a, 0.2f, 0});

    // The flight keeps the start scale; its id is the effect's SceneObjectUniqueIDStr.
    const float scale = mTransformCache->localScale().x;
    engine::Sequence* sequence =
        ThreePointFlight::Start(sceneObject(), Vector3PathArray, kFlight, engine::Ease::OutSine, scale);
    sequence->Append(engine::Tweens::Scale(*mTransformCache, 1.2f, kStep)->SetEase(engine::Ease::OutSine));
    // The callbacks hold a pooled handle instead of this, so one that fires after the effect went
    // back to its pool finds none and does nothing.
    const engine::PooledRef<FruitBoxEffectHandler> self(this);
    sequence->AppendCallback([self] {
        if (FruitBoxEffectHandler* h = self.Get()) h->CreateEffect();
    });
    sequence->Append(engine::Tweens::Scale(*mTransformCache, 0.5f, kStep)->SetEase(engine::Ease::InSine));
    if (box)
        if (engine::Tween* fade = TweenExtension::DOColorFade(box, engine::Color{1, 1, 1, 0}, kStep, kFadeDelay))
            sequence->Insert(kFadeAt, fade);
    sequence->OnComplete([self] {
        if (FruitBoxEffectHandler* h = self.Get()) h->GreenRecycle();
    });
}

void FruitBoxEffectHandler::CreateEffect() {
    // Read once, so both bursts start from the same point.
    const engine::Vector3 at = mTransformCache->position();
    SpawnBurst(kConfetti, "PS_Confetti2DEffect", at, 4);
    SpawnBurst(kGetFruitBox, "PS_GetFruitBox", at, 2);
}

void FruitBoxEffectHandler::GreenRecycle() {
    // Told before the recycle, while the effect is still out of its pool.
    Note("back");
    TemplatePoolExtensions::GreenRecycle(&sceneObject());
}

void FruitBoxEffectHandler::Register() { engine::FieldTable::RegisterComponent<FruitBoxEffectHandler>(kTypeName); }
