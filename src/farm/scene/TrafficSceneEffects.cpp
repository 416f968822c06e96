// The farm scene's money label, its curves and the money, coin and trail effects.
#include <vector>

#include "assets/AudioSourceMgr.h"
#include "assets/TemplatePoolExtensions.h"
#include "board/FlowParticleHandler.h"
#include "engine/Tweens.h"
#include "farm/camera/Gestures.h"
#include "farm/save/MoneyChanger.h"
#include "farm/save/RiroriMoney.h"
#include "farm/scene/TrafficScene.h"
#include "foundation/GCOptimize.h"
#include "masterdata/MBData.h"

namespace {

// The tween id is built from the object's instance id, not from the effect's name, because spawns
// of one kind share that name and could not be told apart by it.
engine::TweenId IdOf(const engine::SceneObject& object) {
    return engine::TweenId(GCOptimize::X_IntToString(object.GetInstanceID()));
}

}  // namespace

void TrafficScene::CreateMoneyChanger(EntityScript* Source, std::int64_t RealMoney) {
    TrafficScene* scene = Live();
    if (!scene) return;
    engine::SceneObject* object = TemplatePoolExtensions::SpawnSceneObject(scene->ScrollContent(), kMoneyChangerUri);
    if (!object) return;
    object->SetName("MoneyChanger");
    if (MoneyChanger* label = object->GetComponent<MoneyChanger>()) label->Init(Source, RealMoney);
    // The sound depends on the enlarged view, the label does not: it is created either way.
    if (Gestures::GetIsEnlarge()) AudioSourceMgr::PlaySoundOnce(952);
}

engine::AnimationCurve* TrafficScene::GetMoneyChangerAnimation(std::int32_t curve) {
    // The curves are looked up on the first call only and kept in the list. Rows 100013, 100014
    // and 100015 give curves 0, 1 and 2. A row that is not found leaves its slot null, and later
    // calls return that null without searching again.
    if (mAnimationList.empty()) {
        AnimationData data;
        for (std::size_t i = 0; i < data.mCurves.size(); ++i)
            if (Plumo::mb_data_curve_list* row = Plumo::mb_data_curve_list::Find(100013 + static_cast<std::int32_t>(i)))
                data.mCurves[i] = row->GetCurve();
        mAnimationList.push_back(data);
    }
    // The index is tested while still signed, since a negative one cast to std::size_t would
    // become a huge position. With three curves, 2 is the last valid index and 3 gives none.
    if (curve < 0 || curve >= static_cast<std::int32_t>(mAnimationList.front().mCurves.size())) return nullptr;
    return mAnimationList.front().mCurves[static_cast<std::size_t>(curve)];
}

engine::SceneObject* TrafficScene::SpawnEffect(const char* uri, const char* name) {
    engine::SceneObject* effect = TemplatePoolExtensions::SpawnSceneObject(nullptr, uri);
    if (!effect) return nullptr;
    effect->SetName(name);
    effect->transform().SetLocalScale({1, 1, 1});
    return effect;
}

// The effect must not be null, so callers leave first when a spawn gives none. Without a particle
// handler there is nothing to wait for, and the object goes back at once whatever `secs` says.
void TrafficScene::PlayAndReturn(engine::SceneObject* effect, float secs) {
    if (FlowParticleHandler* set = effect->GetComponent<FlowParticleHandler>()) {
        set->Play();
        set->DeadToGreenRecycle(secs);
    } else {
        TemplatePoolExtensions::GreenRecycle(effect);
    }
}

void TrafficScene::PlayOfflineMoneyEffect(engine::Vector3 worldPos) {
    AudioSourceMgr::PlaySoundOnce(951);
    if (engine::SceneObject* slash = SpawnEffect("addons/pembies/PS_SpawnSlash", "PS_OfflineEffect")) {
        slash->transform().SetPosition(worldPos);
        PlayAndReturn(slash, 3);
    }
    // The flying cash does not depend on the slash: if the slash could not be spawned, the cash
    // still flies. Without the cash there is no closing burst either, as that is started by the
    // end of its flight.
    engine::SceneObject* cash = SpawnEffect("addons/pembies/PS_TrailCash", "PS_TrailCash");
    if (!cash) return;
    cash->transform().SetPosition(worldPos);
    // The flight takes 0.8 s and the object is returned after 2 s, so it is still out when the
    // tween ends. The callback captures nothing and calls a static function, so it holds no
    // pointer to the scene or the cash object.
    engine::Tweens::Move(cash->transform(), RiroriMoney::GetMoneyPosition(), 0.8f)
        ->SetId(IdOf(*cash))
        ->SetAutoKill(true)
        ->OnComplete([] { PlayAddMoneyEffect(); });
    PlayAndReturn(cash, 2);
}

void TrafficScene::PlayAddMoneyEffect() {
    engine::SceneObject* burst = SpawnEffect("addons/pembies/PS_GetMoney", "PS_GetMoney");
    if (!burst) return;
    burst->transform().SetPosition(RiroriMoney::GetMoneyPosition());
    PlayAndReturn(burst, 2);
}

void TrafficScene::PlayAddCoinsEffect(engine::Vector3 p) {
    engine::SceneObject* burst = SpawnEffect("addons/pembies/PS_GetCoins", "PS_GetCoins");
    if (!burst) return;
    // Parenting comes before placing, so the world position set next is the final one, whatever
    // the parent's own transform is.
    burst->SetParent(ScrollContent(), true);
    burst->transform().SetPosition(p);
    PlayAndReturn(burst, 2);
}

void TrafficScene::PlayTutorialPathTrailEffect(engine::Vector3 position1, engine::Vector3 endPosition,
                                               engine::Vector3 offset) {
    engine::SceneObject* trail = SpawnEffect("addons/pembies/PS_StarABTrail", "PS_StarABTrail");
    if (!trail) return;
    trail->SetParent(ScrollContent(), true);
    trail->transform().SetPosition(position1);
    // The path bends through the midpoint moved by `offset`. From (0, 0, 0) to (4, 0, 0) with
    // offset (0, 1, 0) the middle point is (2, 1, 0). A Catmull-Rom curve passes through its
    // points, so the trail really crosses it.
    std::vector<engine::Vector3> points{position1, (position1 + endPosition) * 0.5f + offset, endPosition};
    // The scene can be torn down during the one-second flight. A captured `this` would then
    // dangle, while the handle gives none and the coin burst is dropped.
    const engine::Ref<TrafficScene> self(this);
    engine::Sequence* sequence = engine::Tweens::CreateSequence();
    sequence->SetId(IdOf(*trail));
    sequence->SetAutoKill(true);
    sequence->Append(engine::Tweens::Path(trail->transform(), std::move(points), 1.0f, engine::PathType::CatmullRom, 10)
                         ->SetEase(engine::Ease::InSine));
    sequence->OnComplete([self, endPosition] {
        if (TrafficScene* scene = self.Get()) scene->PlayAddCoinsEffect(endPosition);
    });
    PlayAndReturn(trail, 4);
}
