/*
 * Spawns short pop-ups from the pool, plays one timed tween sequence on each and recycles the
 * pop-up when that ends. Both create calls go through one bounds-checked spawn; the pop-up is then
 * started by Play or, with playOnAwake, by its enable. Awake looks up the optional text child,
 * whose presence decides whether the sequence has a fade and so how long it lasts.
 */
#include "elements/Zirk_COMPLIMENT.h"

#include <cstddef>
#include <string_view>

#include "assets/TemplatePoolExtensions.h"
#include "engine/Ease.h"
#include "engine/FieldTable.h"
#include "engine/Tween.h"
#include "engine/TweenPresets.h"
#include "engine/Tweens.h"
#include "foundation/GCOptimize.h"
#include "ui/tools/M5UIPrefs.h"

namespace {

// N comes from the table passed in, so the range check follows that table's length: shape 2 is
// valid for FileUri but yields null for MovesLeftUri.
template <std::size_t N>
Zirk_COMPLIMENT* SpawnFrom(const std::array<const char*, N>& uris, engine::SceneObject* parent, std::int32_t shape) {
    if (shape < 0 || static_cast<std::size_t>(shape) >= N) return nullptr;
    return TemplatePoolExtensions::Spawn<Zirk_COMPLIMENT>(parent, uris[static_cast<std::size_t>(shape)], {0, 0, 0});
}

}  // namespace

Zirk_COMPLIMENT* Zirk_COMPLIMENT::Create(engine::SceneObject* parent2, std::int32_t shape) {
    return SpawnFrom(FileUri, parent2, shape);
}

Zirk_COMPLIMENT* Zirk_COMPLIMENT::CreateMovesLeft(engine::SceneObject* parent2, std::int32_t shape) {
    return SpawnFrom(MovesLeftUri, parent2, shape);
}

void Zirk_COMPLIMENT::Awake() {
    mTrans = &transform();
    if (engine::SceneObject* text = M5UIPrefs::GO_FindCall_X(&sceneObject(), "TEXT")) {
        mComboTex = GCOptimize::X_GetComponent<WimbLazyTexture>(text);
        mComboTrans = &text->transform();
    }
}

void Zirk_COMPLIMENT::OnEnable() {
    if (playOnAwake) DoDataExchange();
}

void Zirk_COMPLIMENT::DoDataExchange() {
    engine::Transform& t = mTrans ? *mTrans : transform();
    // The id is built from the instance ID, so the kill below stops this pop-up's own earlier
    // sequence and not another pop-up's.
    const engine::TweenId id(GCOptimize::X_IntToString(GetInstanceID()));
    engine::Tweens::Kill(id, false);
    // The target of the rise is fixed from this position, so the pop-up must be placed before it
    // is played.
    const engine::Vector3 p = t.position();
    WimbLazyTexture* text = mComboTex.Get();
    if (text) text->SetColor(engine::Color{1, 1, 1, 1});
    engine::Sequence* pop = engine::Tweens::CreateSequence()->SetId(id);
    pop->Insert(0.0f, engine::Tweens::Scale(t, 1.2f, 0.1f)->SetEase(engine::Ease::InBack));
    pop->Insert(0.1f, engine::Tweens::Move(t, p + engine::Vector3{0, 0.05f, 0}, 0.5f));
    if (text) pop->Insert(0.6f, engine::TweenPresets::DOFade(*text, 0, 0.4f));
    // A play on enable runs before the pool counts the new use, so the end holds the
    // component itself: a pop-up that went back earlier is inactive, and a reuse kills this
    // sequence with its own play.
    const engine::Ref<Zirk_COMPLIMENT> self(this);
    pop->OnComplete([self] {
        Zirk_COMPLIMENT* popup = self.Get();
        if (popup && popup->sceneObject().activeSelf()) popup->Callback();
    });
    pop->Play();
}

void Zirk_COMPLIMENT::Callback() { TemplatePoolExtensions::GreenRecycle(&sceneObject()); }

void Zirk_COMPLIMENT::RegisterFields(engine::FieldTable& table) {
    table.Add("playOnAwake", &Zirk_COMPLIMENT::playOnAwake);
}

void Zirk_COMPLIMENT::Register() { engine::FieldTable::RegisterComponent<Zirk_COMPLIMENT>(kTypeName); }
