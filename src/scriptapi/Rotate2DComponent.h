// Turns its object continuously about the view (Z) axis, at YO_angleSpeed degrees per
// second of smoothed frame time: either from a frame-stepped routine that can be held for a
// number of seconds (Play, Wait), or once every frame (PlayUpdate). Scripts reach it
// through their scene-object functions. Main thread only.
//
// The routine turns once in its first frame and once in the frame in which a wait ends, and
// twice in every other frame: after its one-frame pause it turns, then finds nothing to wait
// for and turns again before pausing. Scripts are tuned to that speed; keep it.
#pragma once

#include <memory>
#include <variant>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "scriptapi/YieldObject.h"

namespace DovaZur {

class Rotate2DComponent : public engine::Component {
public:
    static constexpr const char* kTypeName = "Rotate2DComponent";

    // The context of one turning routine.
    class YORoutine {
    public:
        // A pending wait: none, one of ours, or one of the engine's.
        using PendingWait = std::variant<std::monostate, std::shared_ptr<YieldObject>, engine::Yield>;

        explicit YORoutine(Rotate2DComponent* owner) : GO_owner(owner) {}

        // Holds the routine for `seconds` of application time, replacing a pending wait.
        void Wait(float seconds);

        // The frame-stepped routine of a context.
        static engine::Routine Run(std::shared_ptr<YORoutine> context);

        engine::Ref<Rotate2DComponent> GO_owner;
        PendingWait GO_wait;
    };

    // The object's Rotate2DComponent, added when it has none; none for no object.
    static Rotate2DComponent* CheckArg(engine::SceneObject* object);

    // Starts one more turning routine (those running go on) and switches per-frame mode off.
    void Play();
    // Switches per-frame mode on and stops every routine of the component.
    void PlayUpdate();
    // Stops every routine of the component; per-frame mode stays as it is.
    void Stop();
    // Holds the newest routine for `seconds`; nothing when none was ever started.
    void Wait(float seconds);
    // One turn of YO_angleSpeed × the smoothed frame time, after the current local rotation.
    void RotatePerFrame();

    float YO_angleSpeed = 20.0f;
    std::shared_ptr<YORoutine> YO;
    bool YO_angleUpdate = false;

protected:
    void Update() override;

private:
    engine::Transform& Trans();

    engine::Transform* mTrans = nullptr;  // this object's own transform, found on first use
};

}  // namespace DovaZur
