// The one driver of a particle effect that lives in a pooled template: it plays, loops and
// stops all particle systems of the instance as one set, and gives the instance back to its
// template pool at once or after a delay.
//
// Set-up, when the object is created: the transform; the particle systems of the object and
// its active descendants, in hierarchy order (never changed afterwards); the looping flag of
// the first of them (false without any); the id texts "<instance id>" and
// "<instance id>Flow". A reuse from the pool changes nothing: the systems keep the looping
// flags the last user set, and the ids stay.
//
// At most one timed return is pending: a new one replaces it, Dead cancels it, and so does
// every other way back to the pool (the instance disabled), so an old timer never returns a
// later use of the same instance.
//
// Main thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ParticleSystem.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"

class FlowParticleHandler : public engine::Component {
public:
    static constexpr const char* kTypeName = "FlowParticleHandler";

    engine::Transform* mTransformCache = nullptr;
    std::vector<engine::Ref<engine::ParticleSystem>> array;
    bool mIsLoop = false;

    // The tween id of the pending timed return, and the one of the object's own tweens.
    const std::string& GameMonoUniqueIDStr() const { return mGameMonoUniqueIDStr; }
    void SetGameMonoUniqueIDStr(std::string id) { mGameMonoUniqueIDStr = std::move(id); }
    const std::string& SceneObjectUniqueIDStr() const { return mSceneObjectUniqueIDStr; }
    void SetSceneObjectUniqueIDStr(std::string id) { mSceneObjectUniqueIDStr = std::move(id); }

    // Every system plays (stops emitting), in array order, with its child systems.
    void Play();
    void Stop();
    // For each system in array order: its live particles cleared, then its looping flag
    // set; then mIsLoop = isLoop. It clears even when the flag does not change.
    void SetLoop(bool isLoop);
    // The instance goes back to its pool after `secs` (at the tweening library's next
    // update for 0), replacing a pending timed return.
    void DeadToGreenRecycle(float secs);
    // Cancels a pending timed return and the object's own tweens (killed, not completed),
    // then returns the instance at once.
    void Dead();
    // The return itself: the object goes back to its template pool (an object of no pool
    // is destroyed there).
    void DeadToTweenCallBack();

    static void Register();

    // Told of every Play ("play") and every return ("back") of a set; for the runner's
    // log. An empty function removes it.
    using NoteHook = std::function<void(const FlowParticleHandler& set, std::string_view what)>;
    static void SetNoteHook(NoteHook hook);

protected:
    void Awake() override;
    void OnDisable() override;

private:
    static NoteHook& Notes();

    std::string mGameMonoUniqueIDStr;
    std::string mSceneObjectUniqueIDStr;
};
