// An animation clip: a sprite-frame animation (the sprite names it switches through),
// its length, frame rate and looping, and its source JSON for anything else it drives.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Asset.h"

namespace engine {

class AnimationClip : public Asset {
public:
    AnimationClip() = default;

    // A clip owned by the asset registry, from its document: {"length": s, "frameRate":
    // fps, "loop": bool, "frames": [sprite name, ...]}, every member optional (0, 60,
    // false, none); the whole document stays in data(). Throws std::runtime_error (with the
    // reason) for a member of the wrong kind; nothing is made then.
    static AnimationClip* FromJson(nlohmann::json doc);

    // Seconds.
    float length() const { return mLength; }
    void SetLength(float seconds) { mLength = seconds; }
    float frameRate() const { return mFrameRate; }
    void SetFrameRate(float fps) { mFrameRate = fps; }
    bool isLooping() const { return mLooping; }
    void SetLooping(bool looping) { mLooping = looping; }
    // The sprite names shown one after the other, one per frame.
    const std::vector<std::string>& frames() const { return mFrames; }
    void SetFrames(std::vector<std::string> frames) { mFrames = std::move(frames); }
    // The whole document the clip was read from (an empty object when made in code).
    const nlohmann::json& data() const { return mData; }
    void SetData(nlohmann::json data) { mData = std::move(data); }

private:
    float mLength = 0;
    float mFrameRate = 60;
    bool mLooping = false;
    std::vector<std::string> mFrames;
    nlohmann::json mData = nlohmann::json::object();
};

}  // namespace engine
