/*
 * Runs a mine's glow as a loop between a frame counter and a tween sequence. Update counts mTime
 * while mIsAnimation is down, then starts the shine and raises the flag; the sequence's completion
 * calls StartAnimation, which lowers it and hands control back to Update. StartShine and StopShine
 * use one tween id, so each kills what the other left running.
 */
#include "elements/ColorMineHandler.h"

#include "elements/PembiesHandler.h"
#include "engine/Ease.h"
#include "engine/FieldTable.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "engine/Tweens.h"
#include "foundation/GCOptimize.h"
#include "ui/tools/TweenExtension.h"

ColorMineHandler* ColorMineHandler::Create(engine::SceneObject* parent2) {
    return PembiesHandler::Create<ColorMineHandler>(parent2, kTemplate);
}

void ColorMineHandler::Awake() {
    mColorMine = PembiesHandler::Child<engine::UiSprite>(*this, "BBL");
    mGlow = PembiesHandler::Child<engine::UiSprite>(*this, "GLOW");
    if (engine::UiSprite* glow = PembiesHandler::Required(mGlow, *this, "GLOW")) glow->SetAlpha(0);
    mTransformCache = &transform();
}

void ColorMineHandler::OnEnable() {
    if (engine::UiSprite* glow = mGlow.Get()) glow->SetAlpha(0);
    // A mine put away while it shone starts its count afresh, like a new one; one put away
    // while counting goes on from its count.
    if (mIsAnimation) {
        mIsAnimation = false;
        mTime = 0;
    }
    // The fade's completion zeroes mTime about 1 s after enabling, while Update is counting too.
    // If it lands before the count passes 1, the dark second starts over and the first glow comes
    // nearly 2 s after enabling; if the shine starts first, it kills this fade.
    StopShine();
}

void ColorMineHandler::Update() {
    if (mIsAnimation) return;
    if (mTime <= kDarkTime) {
        mTime += engine::Time::deltaTime();
        return;
    }
    StartShine();
    mIsAnimation = true;
}

std::string ColorMineHandler::TweenIdText() const { return GCOptimize::X_IntToString(GetInstanceID()); }

void ColorMineHandler::SetSprite(std::string_view file) { PembiesHandler::SetSprite(mColorMine, *this, "BBL", file); }

void ColorMineHandler::StartShine() {
    const std::string id = TweenIdText();
    engine::Tweens::Kill(id);
    engine::UiSprite* glow = mGlow.Get();
    // Without a glow no sequence is made, so no completion calls StartAnimation and the flag
    // raised by Update stays up: the cycle halts.
    if (!glow) return;
    engine::Sequence* shine = engine::Tweens::CreateSequence();
    shine->SetId(id);
    shine->Insert(0, TweenExtension::DOFade(glow, 1, kFadeTime)->SetEase(engine::Ease::Linear));
    // Inserted at 4 s, the fade-out ends at 5 s, which is when the sequence completes.
    shine->Insert(kFadeOutAt, TweenExtension::DOFade(glow, 0, kFadeTime)->SetEase(engine::Ease::Linear));
    const engine::Ref<ColorMineHandler> self(this);
    shine->OnComplete([self] {
        if (ColorMineHandler* h = self.Get()) h->StartAnimation();
    });
}

void ColorMineHandler::StopShine() {
    const std::string id = TweenIdText();
    engine::Tweens::Kill(id);
    engine::UiSprite* glow = mGlow.Get();
    if (!glow) return;
    engine::Sequence* fade = engine::Tweens::CreateSequence();
    fade->SetId(id);
    fade->Append(TweenExtension::DOFade(glow, 0, kFadeTime)->SetEase(engine::Ease::Linear));
    const engine::Ref<ColorMineHandler> self(this);
    fade->OnComplete([self] {
        if (ColorMineHandler* h = self.Get()) h->StopShineCallback();
    });
}

void ColorMineHandler::StartAnimation() {
    mTime = 0;
    mIsAnimation = false;
}

void ColorMineHandler::StopAnimation() {
    // Stays up after the fade, because StopShineCallback resets just mTime; the next OnEnable
    // clears it and the cycle resumes.
    mIsAnimation = true;
    StopShine();
}

void ColorMineHandler::StopShineCallback() { mTime = 0; }

void ColorMineHandler::Register() { engine::FieldTable::RegisterComponent<ColorMineHandler>(kTypeName); }
