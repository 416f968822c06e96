// A sprite-frame animation on a sprite widget: the frames are the atlas sprites whose names
// begin with `namePrefix`, in bytewise order, shown at `framesPerSecond`, once or looping.
//
// This is the least record the board's creatures need: its settings and its play state
// are exact and tested; each frame advance sets the sibling sprite's name.
//
// Template fields: "framesPerSecond", "namePrefix", "loop".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {

class FieldTable;

class UiSpriteAnimation : public Component {
public:
    static constexpr const char* kTypeName = "UiSpriteAnimation";

    std::int32_t framesPerSecond = 30;
    std::string namePrefix;
    bool loop = true;

    bool isPlaying() const { return mPlaying; }
    // The frame shown, from 0.
    std::int32_t frameIndex() const { return mFrame; }

    void Play() { mPlaying = true; }
    void Pause() { mPlaying = false; }
    // Back to the first frame (the play state is kept).
    void ResetToBeginning();

    static void Register();
    static void RegisterFields(FieldTable& table);

protected:
    void Update() override;

private:
    // The frame names of the sibling sprite's atlas; empty without one.
    std::vector<std::string> Frames() const;
    // Shows the current frame of `frames` (the sprite names of the animation).
    void Show(const std::vector<std::string>& frames) const;

    bool mPlaying = true;
    std::int32_t mFrame = 0;
    float mDelta = 0;
};

}  // namespace engine
