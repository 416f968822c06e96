/*
 * Shows a short combo text that pops, rises, fades and then returns itself to the template pool.
 * Create spawns the label, SetData fills in the text and starts the tween sequence, and the end of
 * the sequence calls Callback to recycle it. Awake must run before SetData, because the animation
 * uses the transform cached there.
 */
#include "board/BubbleComboHandler.h"

#include <utility>

#include "assets/TemplatePoolExtensions.h"
#include "engine/Ease.h"
#include "engine/FieldTable.h"
#include "engine/PooledRef.h"
#include "engine/Tween.h"
#include "engine/TweenPresets.h"
#include "engine/Tweens.h"
#include "foundation/GCOptimize.h"

BubbleComboHandler* BubbleComboHandler::Create(engine::SceneObject* parent) {
    return TemplatePoolExtensions::Spawn<BubbleComboHandler>(parent, kTemplate, {0, 0, 0});
}

void BubbleComboHandler::Awake() {
    mTrans = &transform();
    mComboText = GCOptimize::X_GetComponent<engine::UiLabel>(sceneObject().Find("TEXT"));
}

void BubbleComboHandler::SetData(std::string message) {
    if (engine::UiLabel* label = mComboText.Get()) label->SetText(std::move(message));
    DoDataExchange();
}

void BubbleComboHandler::DoDataExchange() {
    engine::UiLabel* label = mComboText.Get();
    // A reused label may still be at alpha 0 from its last fade.
    if (label) label->SetColor(engine::Color{1, 1, 1, 1});
    engine::Transform& t = *mTrans;
    const engine::Vector3 position = t.position();
    const engine::TweenId id(GCOptimize::X_IntToString(GetInstanceID()));
    engine::Tweens::Complete(id, false);  // an earlier pop jumps to its end and does not return the label
    // In seconds: scale to 1.2 until 0.2, back to 1 until 0.4, rise by 0.05 until 0.7, fade from
    // 0.6 to 0.9, then recycle.
    engine::Sequence* pop = engine::Tweens::CreateSequence()->SetId(id);
    pop->Insert(0.0f, engine::Tweens::Scale(t, 1.2f, 0.2f)->SetEase(engine::Ease::InBack));
    pop->Insert(0.2f, engine::Tweens::Scale(t, 1.0f, 0.2f));
    pop->Insert(0.4f, engine::Tweens::Move(t, position + engine::Vector3{0, 0.05f, 0}, 0.3f));
    if (label)
        pop->Insert(0.6f, engine::TweenPresets::DOFade(*label, 0, 0.3f));
    else
        pop->InsertCallback(kPopTime, [] {});  // the pop keeps its length without the fade
    // Looked up again on completion, so nothing is recycled when the handler is gone by then.
    const engine::PooledRef<BubbleComboHandler> self(this);
    pop->OnComplete([self] {
        if (BubbleComboHandler* handler = self.Get()) handler->Callback();
    });
    pop->Play();
}

void BubbleComboHandler::Callback() { TemplatePoolExtensions::GreenRecycle(&sceneObject()); }

void BubbleComboHandler::Register() { engine::FieldTable::RegisterComponent<BubbleComboHandler>(kTypeName); }
