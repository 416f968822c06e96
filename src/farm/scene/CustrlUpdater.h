// The farm's update dispatcher: the one object that ticks the farm's agents. Each agent's
// state-machine owner registers one parameterless action (a TickFunc) and the dispatcher
// calls every registered action once a frame, in registration order, from its own frame
// callbacks. While the farm is paused only the time-ignoring list runs.
//
//   CustrlUpdater::AddUpdate(TickFunc::Of<&CustomerFsm::Tick>(fsm, agent), false);
//   ...
//   CustrlUpdater::RemoveUpdate(TickFunc::Of<&CustomerFsm::Tick>(fsm, agent));
//
// A pass over a list reads the count at its start and walks the entries by index: an
// entry appended during the pass waits for the next one, and a removal closes the gap (an
// entry that moves into an index already reached waits for the next pass too). Each
// action is called on its own: one that throws is logged and the pass goes on with the
// next entry. An action holds its owner weakly; once the owner is gone its entry is
// dropped without being called.
//
// Made once while loading (Init, at the top of the engine's scene: no scene switch ends
// it). Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"

// One registered action: a member function bound to its receiver, or a function object.
// Two actions are equal when they are the same function object (copies of one TickFunc),
// or when they bind the same operation to the same receiver.
class TickFunc {
public:
    TickFunc() = default;

    // receiver->Method(), owned by `owner` (the receiver itself when it is an engine
    // object and no owner is given).
    template <auto Method, class T>
    static TickFunc Of(T* receiver, const engine::Object* owner = nullptr) {
        TickFunc f;
        f.mReceiver = receiver;
        f.mInvoke = [](void* r) { (static_cast<T*>(r)->*Method)(); };
        if constexpr (std::is_base_of_v<engine::Object, T>)
            f.SetOwner(owner ? owner : receiver);
        else
            f.SetOwner(owner);
        return f;
    }
    // A function object owned by `owner` (none: it lives until removed).
    static TickFunc Make(std::function<void()> fn, const engine::Object* owner = nullptr);

    // Whether the action can still be called: its owner, when it has one, is alive.
    bool Alive() const { return mOwner.IsUnset() || mOwner.Get() != nullptr; }
    // What the call needs is read first: the action may remove its own entry, and so this
    // object, while it runs.
    void operator()() const {
        if (auto invoke = mInvoke)
            invoke(mReceiver);
        else
            CallFunction();
    }
    bool operator==(const TickFunc& other) const;
    explicit operator bool() const { return mInvoke != nullptr || mFunction != nullptr; }

private:
    void CallFunction() const;
    void SetOwner(const engine::Object* owner) { mOwner = const_cast<engine::Object*>(owner); }

    engine::Ref<engine::Object> mOwner;
    void* mReceiver = nullptr;
    void (*mInvoke)(void*) = nullptr;
    std::shared_ptr<std::function<void()>> mFunction;
};

class CustrlUpdater : public engine::Component {
public:
    using ActionList = std::vector<TickFunc>;
    static constexpr std::size_t kInitialRoom = 16;

    CustrlUpdater();

    ActionList OnLateUpdate;        // every late frame; honours the pause
    ActionList OnFixedUpdate;       // every fixed step; honours the pause; nothing fills it
    ActionList OnUpdate;            // every frame; honours the pause
    ActionList OnUpdateIgnoreTime;  // every frame, before OnUpdate; runs while paused too

    // The dispatcher, or none (before Init, or once its object is gone).
    static CustrlUpdater* mInstance() { return sInstance.Get(); }

    // Makes the object "CustrlUpdater" at the top of the scene with the dispatcher on it,
    // unless a dispatcher lives already.
    static void Init();
    // Appends to OnUpdateIgnoreTime when IgnoreTimeScale, else to OnUpdate; no test for
    // duplicates. Without a dispatcher (a usage error) it logs and drops the action.
    static void AddUpdate(TickFunc tick, bool IgnoreTimeScale);
    // The first equal entry of OnUpdate, then the first of OnUpdateIgnoreTime; nothing
    // without a dispatcher.
    static void RemoveUpdate(const TickFunc& tick);
    static void AddLateUpdate(TickFunc tick);
    static void RemoveLateUpdate(const TickFunc& tick);

    // The farm's pause (TrafficScene::Paused), read at every pass.
    static bool Paused();

    // Clock readings in seconds: the frame time scaled and unscaled, and the time since
    // the start scaled and unscaled.
    static float delta();
    static float deltaIgnoreTime();
    static float AliveTime();
    static float unscaleAliveTime();

    // One pass over a list (what every frame does for each list that runs).
    static void Pass(ActionList& list);

protected:
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;

private:
    static void Append(ActionList CustrlUpdater::*list, TickFunc tick, const char* operation);
    static bool RemoveFirst(ActionList& list, const TickFunc& action);

    static inline engine::Ref<CustrlUpdater> sInstance;
};
