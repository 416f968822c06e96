/*
 * Runs the level-clear congratulation as one timed routine. PlayHappyPop clears what an earlier
 * run left and starts CoHappyPop, which fades the picture in and returns the object to its pool.
 * Both find the fade by the same id, made from the scene object's instance id.
 */
#include "elements/ClearAnimationHandler.h"

#include "elements/PembiesHandler.h"
#include "engine/Ease.h"
#include "engine/FieldTable.h"
#include "engine/PooledRef.h"
#include "engine/Tween.h"
#include "engine/TweenPresets.h"
#include "engine/Tweens.h"
#include "foundation/GCOptimize.h"

namespace {

engine::TweenId ObjectId(const engine::SceneObject& object) {
    return engine::TweenId(GCOptimize::X_IntToString(object.GetInstanceID()));
}

}  // namespace

ClearAnimationHandler* ClearAnimationHandler::Create(engine::SceneObject* parent2) {
    return PembiesHandler::Create<ClearAnimationHandler>(parent2, kTemplate);
}

void ClearAnimationHandler::Awake() {
    mTrans = &transform();
    mGreatTex = PembiesHandler::Child<WimbLazyTexture>(*this, kGreatPath);
}

void ClearAnimationHandler::PlayHappyPop() {
    if (WimbLazyTexture* great = mGreatTex.Get()) {
        // A fade from an earlier call is killed before the alpha is reset; otherwise it would go
        // on raising the alpha during the new wait.
        engine::Tweens::Kill(ObjectId(sceneObject()), false);
        great->SetAlpha(0);
    }
    PembiesHandler::Play(*this, kRoutineName, CoHappyPop());
}

engine::Routine ClearAnimationHandler::CoHappyPop() {
    const engine::PooledRef<ClearAnimationHandler> self(this);
    co_await engine::WaitForSeconds{0.6f};
    // The object may have gone during the wait, so it and its picture are fetched again through
    // references.
    if (ClearAnimationHandler* h = self.Get()) {
        if (WimbLazyTexture* great = h->mGreatTex.Get()) {
            great->SetAlpha(0);
            engine::Sequence* fade = engine::Tweens::CreateSequence()->SetId(ObjectId(h->sceneObject()));
            fade->SetAutoKill(true);
            fade->Append(engine::TweenPresets::DOFade(*great, 1, 1.5f)->SetEase(engine::Ease::OutBack));
            fade->Play();
        }
    }
    // Counted from the start of the fade: 1.5 s of fading, then 1.5 s with the picture standing.
    // With the first 0.6 s this makes the 3.6 s of kPopTime, which is a separate constant and has
    // to be changed along with these waits.
    co_await engine::WaitForSeconds{3.0f};
    PembiesHandler::Return(self);
}

void ClearAnimationHandler::Register() { engine::FieldTable::RegisterComponent<ClearAnimationHandler>(kTypeName); }
