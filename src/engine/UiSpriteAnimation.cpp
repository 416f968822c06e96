/*
 * Turns elapsed time into sprite names: Update adds up the time, and once a whole frame step has
 * passed it moves the index and hands the new name to the sibling UiSprite. The matching names are
 * read from the atlas anew at each advance, so a changed atlas or prefix counts from the next one.
 */
#include "engine/UiSpriteAnimation.h"

#include "engine/FieldTable.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/UiSprite.h"

namespace engine {

void UiSpriteAnimation::Register() { FieldTable::RegisterComponent<UiSpriteAnimation>(kTypeName); }

void UiSpriteAnimation::RegisterFields(FieldTable& table) {
    table.Add("framesPerSecond", &UiSpriteAnimation::framesPerSecond);
    table.Add("namePrefix", &UiSpriteAnimation::namePrefix);
    table.Add("loop", &UiSpriteAnimation::loop);
}

std::vector<std::string> UiSpriteAnimation::Frames() const {
    std::vector<std::string> frames;
    const UiSprite* sprite = sceneObject().GetComponent<UiSprite>();
    if (!sprite || !sprite->atlas()) return frames;
    for (std::string& name : sprite->atlas()->spriteNames())
        if (name.compare(0, namePrefix.size(), namePrefix) == 0) frames.push_back(std::move(name));
    return frames;
}

void UiSpriteAnimation::Show(const std::vector<std::string>& frames) const {
    UiSprite* sprite = sceneObject().GetComponent<UiSprite>();
    if (!sprite) return;
    // The index can lie past the end when the list got shorter; the sprite then keeps its name.
    if (mFrame < static_cast<std::int32_t>(frames.size())) sprite->SetSpriteName(frames[mFrame]);
}

void UiSpriteAnimation::ResetToBeginning() {
    mFrame = 0;
    mDelta = 0;
    Show(Frames());
}

void UiSpriteAnimation::Update() {
    if (!mPlaying || framesPerSecond <= 0) return;
    mDelta += Time::deltaTime();
    const float step = 1.0f / static_cast<float>(framesPerSecond);
    if (mDelta < step) return;
    // The remainder carries over, and one call advances at most one frame, so a long delay is
    // caught up over later calls.
    mDelta -= step;
    const std::vector<std::string> frames = Frames();
    const std::int32_t count = static_cast<std::int32_t>(frames.size());
    if (count == 0) return;
    if (mFrame + 1 < count) {
        ++mFrame;
    } else if (loop) {
        mFrame = 0;
    } else {
        // The last frame stays shown; Play without ResetToBeginning stops again at the next step.
        mPlaying = false;
        return;
    }
    Show(frames);
}

}  // namespace engine
