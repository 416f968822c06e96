/*
 * Runs one timed routine that sends up to three pooled stars onto their slots in turn and swaps
 * each slot's texture while its star is still in the air. Awake looks up the texture widgets once
 * and the routine reads them later, so a slot assigned after Awake does not change the widget
 * used. The spawned stars are gathered in a shared list and recycled together at the end, whether
 * the routine ran through or stopped early.
 */
#include "elements/StarEffectHandler.h"

#include <string>

#include "assets/RoutineTool.h"
#include "assets/RoutineToolX.h"
#include "assets/TemplatePoolExtensions.h"
#include "board/BubbleSound.h"
#include "engine/FieldTable.h"
#include "engine/PooledRef.h"
#include "engine/Tweens.h"
#include "foundation/GCOptimize.h"
#include "foundation/SharedList.h"

namespace {

// Twice the 0.05 s wait in CoAnimationEffect, so the texture changes and the sound starts about
// halfway through the flight.
constexpr float kStarFlight = 0.1f;
constexpr float kStarStartScale = 10.0f;
constexpr float kStartRise = 0.3f;
constexpr std::array<float, 3> kStartShift = {-0.3f, 0.0f, 0.3f};

WimbLazyTexture* TextureOf(const engine::Ref<engine::SceneObject>& slot) {
    engine::SceneObject* object = slot.Get();
    return object ? GCOptimize::X_GetComponent<WimbLazyTexture>(object) : nullptr;
}

}  // namespace

void StarEffectHandler::Awake() {
    mStar1Tex = TextureOf(kStar1);
    mStar2Tex = TextureOf(kStar2);
    mStar3Tex = TextureOf(kStar3);
}

void StarEffectHandler::Play(std::int32_t stars) {
    RoutineToolX::X_StartBoostRoutine(this, kRoutineName, CoAnimationEffect(stars));
}

engine::SceneObject* StarEffectHandler::CreateStar(engine::SceneObject* parent2) {
    return TemplatePoolExtensions::SpawnSceneObject(parent2, kStarTemplate);
}

void StarEffectHandler::StarFly(engine::Vector3 from, engine::Vector3 to, engine::SceneObject& obj) {
    ThreePointFlight::SetPoints(Vector3ArrayPath, from, to, {});
    engine::Sequence* sequence =
        ThreePointFlight::Start(obj, Vector3ArrayPath, kStarFlight, engine::Ease::InSine, kStarStartScale);
    // Inserted at time 0, so the shrinking runs alongside the path tween instead of after it.
    sequence->Insert(0, engine::Tweens::Scale(obj.transform(), 1.0f, kStarFlight));
}

engine::Routine StarEffectHandler::CoAnimationEffect(std::int32_t nGainStars) {
    const engine::Ref<engine::SceneObject>* slots[] = {&kStar1, &kStar2, &kStar3};
    const engine::Ref<WimbLazyTexture>* textures[] = {&mStar1Tex, &mStar2Tex, &mStar3Tex};
    for (std::size_t k = 0; k < 3; ++k) {
        const engine::SceneObject* slot = slots[k]->Get();
        // An unset slot leaves the target at the origin, and its star still flies there. A first
        // slot at (1, 2, 0) gives the start (0.7, 2.3, 0).
        const engine::Vector3 at = slot ? slot->transform().position() : engine::Vector3{};
        pos[k] = {at + engine::Vector3{kStartShift[k], kStartRise, 0}, at};
    }
    SharedList<engine::PooledRef<engine::SceneObject>>* stars = SharedList<engine::PooledRef<engine::SceneObject>>::GetList();
    const engine::PooledRef<StarEffectHandler> self(this);
    // A count of 5 still gives three stars; 0 or less gives none, and the empty list goes back all
    // the same.
    for (std::int32_t k = 0; k < 3 && k < nGainStars; ++k) {
        const auto i = static_cast<std::size_t>(k);
        if (engine::SceneObject* star = CreateStar(nullptr)) {
            StarFly(pos[i].first, pos[i].second, *star);
            stars->Add(engine::PooledRef<engine::SceneObject>(star));
        }
        co_await RoutineTool::waitForSeconds_0_05;
        // The handler may be gone after a wait, so this is tested before its members are used
        // again; break, not return, lets the recycling and PutList below still run.
        if (!self) break;
        if (WimbLazyTexture* texture = textures[i]->Get()) {
            texture->SetFileUri(file[0]);
            texture->MarkAsChanged();
        }
        BubbleSound::Play(kStarSounds[i]);
        co_await RoutineTool::waitForSeconds_0_37;
        if (!self) break;
    }
    for (std::int32_t i = 0; i < stars->Count(); ++i)
        if (engine::SceneObject* star = (*stars)[i].Get()) TemplatePoolExtensions::GreenRecycle(star);
    SharedList<engine::PooledRef<engine::SceneObject>>::PutList(stars);
}

void StarEffectHandler::Register() { engine::FieldTable::RegisterComponent<StarEffectHandler>(kTypeName); }

void StarEffectHandler::RegisterFields(engine::FieldTable& table) {
    table.Add("kStar1", &StarEffectHandler::kStar1);
    table.Add("kStar2", &StarEffectHandler::kStar2);
    table.Add("kStar3", &StarEffectHandler::kStar3);
}
