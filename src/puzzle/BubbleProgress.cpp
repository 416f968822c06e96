#include "puzzle/BubbleProgress.h"

#include <algorithm>
#include <cmath>

#include "foundation/shell/UiEvents.h"
#include "assets/TemplatePoolExtensions.h"
#include "board/BubbleSound.h"
#include "board/FlowParticleHandler.h"
#include "engine/FieldTable.h"
#include "engine/PathTween.h"
#include "engine/PooledRef.h"
#include "engine/Tweens.h"
#include "foundation/GCOptimize.h"
#include "puzzle/ComboPopScore.h"
#include "ui/tools/FPMath.h"
#include "ui/tools/M5UIPrefs.h"

namespace {

constexpr float kMarkerRadius = 60;

std::string StarChild(std::size_t index) { return "STAR-" + std::to_string(index + 1); }

// Spawns `name` without parent at `position`; none when the pool yields nothing.
engine::SceneObject* SpawnAt(std::string_view name, engine::Vector3 position) {
    engine::SceneObject* object = TemplatePoolExtensions::SpawnSceneObject(nullptr, name);
    if (!object) return nullptr;
    object->transform().SetPosition(position);
    object->transform().SetLocalScale(engine::Vector3{1, 1, 1});
    return object;
}

// Plays the particle set of a spawned effect and gives it back to its pool after `seconds`.
// An effect without a particle set still goes back then, so it never stays drawn.
void PlayAndRecycle(engine::SceneObject* object, float seconds) {
    if (FlowParticleHandler* set = object->GetComponent<FlowParticleHandler>()) {
        set->Play();
        set->DeadToGreenRecycle(seconds);
        return;
    }
    const engine::PooledRef<engine::SceneObject> ref(object);
    engine::Sequence* sequence = engine::Tweens::CreateSequence();
    sequence->AppendInterval(seconds);
    sequence->AppendCallback([ref] {
        if (engine::SceneObject* o = ref.Get()) TemplatePoolExtensions::GreenRecycle(o);
    });
}

}  // namespace

void BubbleProgress::Register() { engine::FieldTable::RegisterComponent<BubbleProgress>(kTypeName); }

void BubbleProgress::RegisterFields(engine::FieldTable& table) {
    table.Add("kPROGRESS", &BubbleProgress::kPROGRESS);
    table.Add("kStarBoard", &BubbleProgress::kStarBoard);
    table.Add("kGAINSTAR", &BubbleProgress::kGAINSTAR);
}

float BubbleProgress::MarkerAngle(std::int32_t threshold, std::int32_t top) {
    const float share = static_cast<float>(threshold) / static_cast<float>(std::max(1, top)) * 0.56f + 0.2f;
    return std::clamp(share, 0.2f, 0.75f) * 360.0f;
}

engine::Vector3 BubbleProgress::MarkerPosition(float degrees) {
    return engine::Vector3{-std::ceil(FPMath::Sin(degrees) * kMarkerRadius),
                           std::ceil(FPMath::Cos(degrees) * kMarkerRadius), 0};
}

void BubbleProgress::Init(const std::vector<std::int32_t>& scores) {
    if (scores.empty()) {
        // The bar stays as it was; the old level's thresholds must not raise stars.
        mScores.clear();
        return;
    }
    if (engine::UiProgressBar* bar = kPROGRESS.Get()) bar->SetValue(0);
    const std::size_t n = std::min<std::size_t>(3, scores.size());
    // Only the first three thresholds have a marker; the last of them is the full scale.
    mScores.assign(scores.begin(), scores.begin() + static_cast<std::ptrdiff_t>(n));
    mGainStars = 0;
    mSceneUniqueStarIDStr.clear();
    for (std::size_t i = 0; i < n; ++i)
        mSceneUniqueStarIDStr.push_back(GCOptimize::X_IntToString(sceneObject().GetInstanceID()) + "Progress-" +
                                        std::to_string(i));
    const std::int32_t top = std::max(1, mScores[n - 1]);
    mStars.assign(n, {});
    mStarEffects.assign(n, {});
    mGoStarEffects.assign(n, {});
    for (std::size_t i = 0; i < n; ++i) {
        if (engine::SceneObject* marker = M5UIPrefs::GO_FindCall_X(kGAINSTAR.Get(), StarChild(i))) {
            mStars[i] = marker->GetComponent<engine::UiSprite>();
            marker->transform().SetLocalPosition(MarkerPosition(MarkerAngle(mScores[i], top)));
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (engine::SceneObject* star = M5UIPrefs::GO_FindCall_X(kStarBoard.Get(), StarChild(i))) {
            mGoStarEffects[i] = star;
            mStarEffects[i] = star->GetComponent<engine::UiSprite>();
            star->SetActive(false);
        }
    }
}

void BubbleProgress::SetProgress(ComboPopScore& record) {
    if (mScores.empty()) return;
    const float last = static_cast<float>(std::max(1, mScores.back()));
    if (engine::UiProgressBar* bar = kPROGRESS.Get())
        bar->SetValue(std::clamp(static_cast<float>(record.score) / last * 0.6f + 0.2f, 0.2f, 0.8f));
    for (std::size_t i = 0; i < mScores.size(); ++i) {
        if (record.score < mScores[i]) continue;
        const std::int32_t star = static_cast<std::int32_t>(i) + 1;
        record.star = star;
        UiEvents::CallOnEvent("ZANDOR_GAINSTAR", star);
        engine::SceneObject* effect = i < mGoStarEffects.size() ? mGoStarEffects[i].Get() : nullptr;
        if (effect && !effect->activeSelf()) AnimationStar(static_cast<std::int32_t>(i));
    }
}

void BubbleProgress::AnimationStar(std::int32_t index) {
    const auto i = static_cast<std::size_t>(index);
    engine::SceneObject* star = i < mGoStarEffects.size() ? mGoStarEffects[i].Get() : nullptr;
    if (!star) return;
    const engine::TweenId id(mSceneUniqueStarIDStr[i]);
    engine::Tweens::Complete(id);
    star->SetActive(true);
    engine::Transform& trans = star->transform();
    trans.SetLocalScale(engine::Vector3{0, 0, 0});
    trans.SetLocalPosition(engine::Vector3{0, 0, 0});
    engine::UiSprite* sprite = mStarEffects[i].Get();
    if (sprite) sprite->SetColor(engine::Color{1, 1, 1, 0});
    const engine::Vector3 p0 = trans.position();
    engine::UiSprite* marker = mStars[i].Get();
    const engine::Vector3 p2 = marker ? marker->transform().position() : p0;
    const engine::Vector3 p1 = (p0 + p2) * 0.5f + engine::Vector3{0.05f, -0.05f, 0};
    const std::vector<engine::Vector3> path{p0, p1, p2};

    engine::Sequence* sequence = engine::Tweens::CreateSequence();
    sequence->SetId(id);
    sequence->Insert(0, engine::Tweens::Scale(trans, 1.0f, 0.2f)->SetEase(engine::Ease::InSine));
    if (sprite) {
        const engine::Ref<engine::UiSprite> ref(sprite);
        sequence->Insert(0, engine::Tweens::To(
                                [ref] { return ref ? ref->color() : engine::Color{1, 1, 1, 1}; },
                                [ref](engine::Color c) {
                                    if (ref) ref->SetColor(c);
                                },
                                engine::Color{1, 1, 1, 1}, 0.2f));
    }
    sequence->InsertCallback(0.5f, [path] { PlayPathTrailEffect(path, 0.5f); });
    sequence->Insert(0.5f, engine::Tweens::Path(trans, path, 0.5f, engine::PathType::CatmullRom, 10)
                               ->SetEase(engine::Ease::OutSine));
    sequence->Insert(0.5f, engine::Tweens::Scale(trans, 0.38f, 0.5f));
    sequence->Insert(0.5f, engine::Tweens::LocalRotate(trans, engine::Vector3{0, 0, -360}, 0.5f));
    sequence->InsertCallback(1.2f, [index, p2] {
        BubbleSound::Play(616 + index);
        if (engine::SceneObject* burst = Create(nullptr)) {
            burst->transform().SetPosition(p2);
            PlayAndRecycle(burst, 2);
        }
    });
    BubbleSound::Play(685);
}

engine::SceneObject* BubbleProgress::Create(engine::SceneObject* parent) {
    return TemplatePoolExtensions::SpawnSceneObject(parent, "addons/pembies/StarExplosion");
}

void BubbleProgress::PlayPathTrailEffect(const std::vector<engine::Vector3>& path, float duration) {
    if (path.empty()) return;
    engine::SceneObject* trail = SpawnAt("addons/pembies/PS_StarABTrail", path.front());
    if (!trail) return;
    trail->SetName("PS_StarABTrail");
    engine::Sequence* sequence = engine::Tweens::CreateSequence();
    sequence->SetId(engine::TweenId(GCOptimize::X_IntToString(trail->GetInstanceID())));
    sequence->Append(engine::Tweens::Path(trail->transform(), path, duration, engine::PathType::CatmullRom, 10)
                         ->SetEase(engine::Ease::OutSine));
    PlayAndRecycle(trail, 4);
}
