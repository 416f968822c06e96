/*
 * Keeps the lists of registered farm actions and runs them from the engine's frame callbacks.
 * Adding and removing go through static functions that find the single dispatcher in sInstance, so
 * Init has to run before the first registration. Update, LateUpdate and FixedUpdate choose the
 * lists that may run under the current pause and hand them to Pass, which tolerates actions that
 * change the list while it is being walked.
 */
#include "farm/scene/CustrlUpdater.h"

#include <exception>
#include <utility>

#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "farm/scene/TrafficScene.h"
#include "foundation/log/FWDebugUtil.h"

TickFunc TickFunc::Make(std::function<void()> fn, const engine::Object* owner) {
    TickFunc f;
    if (fn) f.mFunction = std::make_shared<std::function<void()>>(std::move(fn));
    f.SetOwner(owner);
    return f;
}

void TickFunc::CallFunction() const {
    if (!mFunction) return;
    // The action may remove its own entry, which destroys this TickFunc and its pointer; the local
    // copy keeps the function object alive until the call returns.
    const std::shared_ptr<std::function<void()>> keep = mFunction;
    (*keep)();
}

// Function objects compare by identity, so two Make calls with the same lambda are unequal: to
// remove such an action, keep a copy of the registered TickFunc. The owner is not compared.
bool TickFunc::operator==(const TickFunc& other) const {
    if (mFunction || other.mFunction) return mFunction == other.mFunction;
    return mInvoke == other.mInvoke && mReceiver == other.mReceiver;
}

CustrlUpdater::CustrlUpdater() {
    OnLateUpdate.reserve(kInitialRoom);
    OnFixedUpdate.reserve(kInitialRoom);
    OnUpdate.reserve(kInitialRoom);
    OnUpdateIgnoreTime.reserve(kInitialRoom);
}

void CustrlUpdater::Init() {
    if (sInstance) return;
    engine::SceneObject* object = engine::SceneObject::Create("CustrlUpdater");
    sInstance = object->AddComponent<CustrlUpdater>();
}

// Appends to the dispatcher's list; without a dispatcher (a usage error) logs and drops.
void CustrlUpdater::Append(ActionList CustrlUpdater::*list, TickFunc tick, const char* operation) {
    CustrlUpdater* updater = mInstance();
    if (!updater) {
        FWDebugUtil::LogError("[CustrlUpdater] {0} before Init: the action is dropped", operation);
        return;
    }
    (updater->*list).push_back(std::move(tick));
}

void CustrlUpdater::AddUpdate(TickFunc tick, bool IgnoreTimeScale) {
    Append(IgnoreTimeScale ? &CustrlUpdater::OnUpdateIgnoreTime : &CustrlUpdater::OnUpdate, std::move(tick),
           "AddUpdate");
}

void CustrlUpdater::RemoveUpdate(const TickFunc& tick) {
    CustrlUpdater* updater = mInstance();
    if (!updater) return;
    // The caller does not say which list holds the action, so both are tried; one registered in
    // both loses an entry from each.
    RemoveFirst(updater->OnUpdate, tick);
    RemoveFirst(updater->OnUpdateIgnoreTime, tick);
}

void CustrlUpdater::AddLateUpdate(TickFunc tick) {
    Append(&CustrlUpdater::OnLateUpdate, std::move(tick), "AddLateUpdate");
}

void CustrlUpdater::RemoveLateUpdate(const TickFunc& tick) {
    if (CustrlUpdater* updater = mInstance()) RemoveFirst(updater->OnLateUpdate, tick);
}

bool CustrlUpdater::RemoveFirst(ActionList& list, const TickFunc& action) {
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (*it == action) {
            list.erase(it);
            return true;
        }
    }
    return false;
}

bool CustrlUpdater::Paused() { return TrafficScene::Paused(); }

float CustrlUpdater::delta() { return engine::Time::deltaTime(); }
float CustrlUpdater::deltaIgnoreTime() { return engine::Time::unscaledDeltaTime(); }
float CustrlUpdater::AliveTime() { return engine::Time::time(); }
float CustrlUpdater::unscaleAliveTime() { return engine::Time::unscaledTime(); }

void CustrlUpdater::Pass(ActionList& list) {
    std::size_t n = list.size();
    for (std::size_t i = 0; i < n && i < list.size();) {
        if (!list[i].Alive()) {
            // Its owner is gone: the entry goes uncalled, and the entries behind it keep
            // their turn in this pass.
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            --n;
            continue;
        }
        try {
            // An action that throws keeps its entry and is called again in the next pass.
            list[i]();
        } catch (const std::exception& e) {
            FWDebugUtil::Exception(e, "[CustrlUpdater] an action failed");
        }
        ++i;
    }
}

void CustrlUpdater::Update() {
    // This list runs before the pause is read, so an action here that pauses the farm already
    // stops OnUpdate in the same frame.
    if (!OnUpdateIgnoreTime.empty()) Pass(OnUpdateIgnoreTime);
    if (!Paused() && !OnUpdate.empty()) Pass(OnUpdate);
}

void CustrlUpdater::LateUpdate() {
    if (!OnLateUpdate.empty() && !Paused()) Pass(OnLateUpdate);
}

void CustrlUpdater::FixedUpdate() {
    if (!OnFixedUpdate.empty() && !Paused()) Pass(OnFixedUpdate);
}
