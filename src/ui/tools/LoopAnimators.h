// The looping widget animators that scripts start and stop through their scene-object
// functions: a bob up and down and a squash. The components that implement them come with
// the game's element animations; the scene-object functions find them on an object by
// these interfaces and do nothing on an object that has none.
#pragma once

class IAnimateUpDown {
public:
    virtual ~IAnimateUpDown() = default;
    // The bob's duration and the pause before it, in seconds.
    virtual void SetTiming(float p_duration, float p_delay) = 0;
    virtual void StartAnimation() = 0;
    virtual void StopAnimation() = 0;
};

class IAnimatePudding {
public:
    virtual ~IAnimatePudding() = default;
    // True: squash without random variation.
    virtual void SetPlayNotRandom(bool playNotRandom) = 0;
    virtual void StartAnimation() = 0;
    virtual void StopAnimation() = 0;
};
