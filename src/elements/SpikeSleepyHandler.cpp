/*
 * Shows a spike whose blink animation replays after random pauses. Play and PlayTwinkle both go
 * through StartBlink and differ only in the frame prefix. The routine started there loops until it
 * finds the eyes object inactive, which is how BlinkHide and StopAnimation end it.
 */
#include "elements/SpikeSleepyHandler.h"

#include <string>

#include "assets/RoutineTool.h"
#include "board/BubblesFooter.h"
#include "elements/PembiesHandler.h"
#include "elements/SpikePinkHandler.h"
#include "engine/FieldTable.h"
#include "engine/Random.h"

SpikeSleepyHandler* SpikeSleepyHandler::Create(engine::SceneObject* parent2) {
    return PembiesHandler::Create<SpikeSleepyHandler>(parent2, kTemplate);
}

void SpikeSleepyHandler::Awake() {
    mTrans = &transform();
    mSpike = PembiesHandler::Child<engine::UiSprite>(*this, "BBL");
    mSpikeAnim = PembiesHandler::Child<engine::UiSpriteAnimation>(*this, "BScale/blink");
    mBlinkSprite = PembiesHandler::Child<engine::UiSprite>(*this, "BScale/blink");
    if (ScaleOnAwake) {
        // Read once at set-up, so a later change of zoomTree is not picked up here.
        const float z = BubblesFooter::zoomTree;
        mTrans->SetLocalScale({z, z, z});
    }
}

void SpikeSleepyHandler::OnEnable() {
    if (playOnAwake) PlayTwinkle();
}

void SpikeSleepyHandler::SetSprite(std::string_view file) {
    if (engine::UiSprite* s = mSpike.Get()) PembiesHandler::SetSprite(*s, file);
}

void SpikeSleepyHandler::SetSleepyDepth(std::int32_t value) {
    if (engine::UiSprite* s = PembiesHandler::Required(mSpike, *this, "BBL")) s->SetDepth(value);
    // The blink sits two depths above the spike: a value of 10 puts it at 12. Unlike the spike, it
    // may be absent without a log entry.
    if (engine::UiSprite* b = mBlinkSprite.Get()) b->SetDepth(value + 2);
}

void SpikeSleepyHandler::Play() { StartBlink(kEyePrefix); }

void SpikeSleepyHandler::PlayTwinkle() { StartBlink(kTwinklePrefix); }

void SpikeSleepyHandler::BlinkHide() { HideEyes(); }

void SpikeSleepyHandler::StopAnimation() { HideEyes(); }

void SpikeSleepyHandler::HideEyes() {
    if (engine::UiSpriteAnimation* eyes = mSpikeAnim.Get()) eyes->sceneObject().SetActive(false);
}

void SpikeSleepyHandler::StartBlink(const char* prefix) {
    engine::UiSpriteAnimation* eyes = mSpikeAnim.Get();
    if (!eyes) return;
    // Must come before the routine starts, because CoStartAnimation ends as soon as it sees the
    // eyes inactive. Pausing then holds the frames still until the first random wait is over.
    eyes->sceneObject().SetActive(true);
    eyes->Pause();
    PembiesHandler::Play(*this, kRoutineName, CoStartAnimation(prefix));
}

void SpikeSleepyHandler::EyeAnimation(engine::UiSpriteAnimation& eyeAnim, std::string_view prefix) {
    // Looping is off so that each pass of the routine gives one blink, with the random pause
    // between passes setting the rhythm.
    eyeAnim.loop = false;
    eyeAnim.namePrefix = std::string(prefix);
    eyeAnim.framesPerSecond = kBlinkFramesPerSecond;
    eyeAnim.ResetToBeginning();
    eyeAnim.Play();
}

engine::Routine SpikeSleepyHandler::CoStartAnimation(const char* animation) {
    co_await RoutineTool::waitForSeconds_0_12;
    for (;;) {
        engine::UiSpriteAnimation* eyes = mSpikeAnim.Get();
        // The only place where hiding is noticed. If the eyes are hidden during a pause, the
        // routine still waits out that pause, up to 3 s, and finishes the pass before it ends
        // here.
        if (!eyes || !eyes->sceneObject().activeSelf()) co_return;
        // Indices run from 0 to 4. The 2 s wait holds two of the five places, 0 and 4, so it has
        // twice the share of any other pause.
        const int index = engine::Random::Range(0, static_cast<int>(SpikePinkHandler::ArrayYieldWait.size()));
        co_await *SpikePinkHandler::ArrayYieldWait[static_cast<std::size_t>(index)];
        // Fetched afresh, since the pointer read before the pause may no longer be valid.
        if (engine::UiSpriteAnimation* e = mSpikeAnim.Get()) EyeAnimation(*e, animation);
        co_await RoutineTool::waitForEndOfFrame;
    }
}

void SpikeSleepyHandler::RegisterFields(engine::FieldTable& table) {
    table.Add("playOnAwake", &SpikeSleepyHandler::playOnAwake);
    table.Add("ScaleOnAwake", &SpikeSleepyHandler::ScaleOnAwake);
}

void SpikeSleepyHandler::Register() { engine::FieldTable::RegisterComponent<SpikeSleepyHandler>(kTypeName); }
