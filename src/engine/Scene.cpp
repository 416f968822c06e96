/*
 * Makes the lifecycle calls on components and carries out the destruction of objects. Register
 * puts a component in the creation-order list and in the queue for Start; Activate and Deactivate
 * pair OnEnable with OnDisable, and the frame passes call only components that are started and
 * enabled. Callbacks may add, disable or destroy anything, so the code holds Ref handles across
 * them, and a removed component leaves a null slot until no pass is running. Queued destroys wait
 * for FlushDestroys.
 */
#include "engine/Scene.h"

#include <algorithm>
#include <exception>

#include "engine/Log.h"
#include "engine/RoutineScheduler.h"
#include "engine/Runtime.h"
#include "engine/Time.h"

namespace engine {

namespace {

// The first scene constructed holds this place until it is destroyed; one made meanwhile does not
// replace it.
Scene* gCurrent = nullptr;

// One faulty component never stops the frame: its exception is logged and the loop goes on.
template <class F>
void Guarded(Component* c, const char* method, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Write(LogType::Exception,
                   c->TypeName() + "." + method + " failed on '" + c->name() + "': " + e.what());
    }
}

// The components of a tree, parents before children, as handles: callbacks may change it.
void CollectTree(SceneObject* object, std::vector<Ref<Component>>& out) {
    for (int i = 0; i < object->componentCount(); ++i) out.emplace_back(object->GetComponentAt(i));
    for (int i = 0; i < object->childCount(); ++i) CollectTree(object->GetChild(i), out);
}

// Plain pointers are enough here because the caller uses the list before any callback can run.
void CollectObjects(SceneObject* object, std::vector<SceneObject*>& out) {
    out.push_back(object);
    for (int i = 0; i < object->childCount(); ++i) CollectObjects(object->GetChild(i), out);
}

}  // namespace

Scene::Scene() {
    if (!gCurrent) gCurrent = this;
}

Scene::~Scene() {
    // Runs while gCurrent is still set, so callbacks made during the teardown can still find the
    // scene.
    Clear();
    if (gCurrent == this) gCurrent = nullptr;
}

Scene* Scene::Current() { return gCurrent; }

SceneObject* Scene::Find(std::string_view path) const {
    std::size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    for (auto& root : mRoots) {
        if (root->name() != rootName) continue;
        if (slash == std::string_view::npos) return root.get();
        // Root names need not be unique: when one root lacks the rest of the path, the next of
        // that name is tried. For "a/b/c", each root "a" is asked for "b/c".
        if (SceneObject* found = root->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

SceneObject* Scene::AddRoot(std::unique_ptr<SceneObject> object) {
    SceneObject* raw = object.get();
    raw->mParent = nullptr;
    mRoots.push_back(std::move(object));
    return raw;
}

// Hands ownership to the caller, who must attach the object again or let it die. Gives null when
// the object is not in the list where its parent pointer says it should be.
std::unique_ptr<SceneObject> Scene::Detach(SceneObject* object) {
    auto& list = object->mParent ? object->mParent->mChildren : mRoots;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == object; });
    if (it == list.end()) return nullptr;
    std::unique_ptr<SceneObject> owned = std::move(*it);
    list.erase(it);
    if (object->mParent) object->mParent->ClearSubtreeBounds();
    object->mParent = nullptr;
    return owned;
}

void Scene::Attach(SceneObject* object, SceneObject* parent, std::unique_ptr<SceneObject> owned) {
    object->mParent = parent;
    parent->mChildren.push_back(std::move(owned));
    parent->ClearSubtreeBounds();
}

void Scene::Register(Component* c) {
    // The remembered slot lets Unlist find the component without a search; Compact must keep it up
    // to date.
    c->mOrderIndex = mOrder.size();
    mOrder.push_back(c);
    mPendingStart.emplace_back(c);
    ++mLiveComponents;
}

void Scene::Unlist(Component* c) {
    // Comparing the slot with the component makes a second call harmless: the slot is then null or
    // holds another component, and the live count is not lowered twice.
    if (c->mOrderIndex < mOrder.size() && mOrder[c->mOrderIndex] == c) {
        mOrder[c->mOrderIndex] = nullptr;
        mHoles = true;
        --mLiveComponents;
    }
}

// Awake runs once in a component's life, even when the component itself is disabled; OnEnable also
// needs it enabled, in an active object and not about to be destroyed. Both flags are set before
// their callback, so a call that comes back here does not repeat it.
void Scene::Activate(Component* c) {
    Ref<Component> alive(c);
    if (!c->mAwoken) {
        c->mAwoken = true;
        Guarded(c, "Awake", [&] { c->Awake(); });
        // Awake may have destroyed its own component, and nothing of it may be touched then.
        if (!alive) return;
    }
    if (c->mEnabled && !c->mOnEnableCalled && c->mOwner->activeInHierarchy() && !c->IsDestroyPending()) {
        c->mOnEnableCalled = true;
        Guarded(c, "OnEnable", [&] { c->OnEnable(); });
    }
}

void Scene::Deactivate(Component* c) {
    if (!c->mOnEnableCalled) return;
    c->mOnEnableCalled = false;
    // Routines are stopped before OnDisable, so one that OnDisable itself starts is not caught by
    // this stop.
    if (Runtime* runtime = Runtime::Current()) runtime->routines().StopHost(c);
    Guarded(c, "OnDisable", [&] { c->OnDisable(); });
}

void Scene::ActivateTree(SceneObject* object) {
    std::vector<Ref<Component>> components;
    CollectTree(object, components);
    // The state is checked again for each component, since an earlier callback may have switched
    // part of the tree off.
    for (auto& ref : components)
        if (Component* c = ref.Get(); c && c->mOwner->activeInHierarchy()) Activate(c);
}

void Scene::DeactivateTree(SceneObject* object) {
    std::vector<Ref<Component>> components;
    CollectTree(object, components);
    for (auto& ref : components)
        if (Component* c = ref.Get(); c && !c->mOwner->activeInHierarchy()) Deactivate(c);
}

// In the passes below, "OnEnable ran and OnDisable has not" stands for "active and enabled":
// it is the same thing, kept on the component itself.
template <class F>
void Scene::ForEachComponent(F&& f) {
    // Passes can nest when a callback starts another one. Only the outermost may compact, because
    // moving entries would make an outer loop skip components.
    ++mIterating;
    // Only components that exist when the pass begins take part in it.
    std::size_t count = mOrder.size();
    for (std::size_t i = 0; i < count; ++i)
        if (Component* c = mOrder[i]) f(c);
    --mIterating;
    if (mIterating == 0 && mHoles) Compact();
}

void Scene::FixedUpdate() {
    ForEachComponent([](Component* c) {
        if (c->mStarted && c->mOnEnableCalled) Guarded(c, "FixedUpdate", [&] { c->FixedUpdate(); });
    });
}

void Scene::Update() {
    // Start for those due; components added meanwhile wait for the next frame.
    std::vector<Ref<Component>> due;
    // Swapping leaves an empty queue, so Start callbacks can add components without disturbing
    // this loop.
    due.swap(mPendingStart);
    for (auto& ref : due) {
        Component* c = ref.Get();
        if (!c || c->mStarted) continue;
        if (!c->isActiveAndEnabled()) {
            // An inactive component stays queued and gets its Start in the first Update that finds
            // it active.
            mPendingStart.push_back(ref);
            continue;
        }
        // Set before the call: a Start that throws is not repeated, and the component still gets
        // its updates.
        c->mStarted = true;
        Guarded(c, "Start", [&] { c->Start(); });
    }
    ForEachComponent([](Component* c) {
        if (c->mStarted && c->mOnEnableCalled) Guarded(c, "Update", [&] { c->Update(); });
    });
}

void Scene::LateUpdate() {
    ForEachComponent([](Component* c) {
        if (c->mStarted && c->mOnEnableCalled) Guarded(c, "LateUpdate", [&] { c->LateUpdate(); });
    });
}

void Scene::ApplicationPause(bool paused) {
    ForEachComponent([&](Component* c) {
        // Asks only for Awake, so disabled components hear of application events too.
        if (c->mAwoken) Guarded(c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
    });
}

void Scene::ApplicationFocus(bool focused) {
    ForEachComponent([&](Component* c) {
        if (c->mAwoken) Guarded(c, "OnApplicationFocus", [&] { c->OnApplicationFocus(focused); });
    });
}

void Scene::ApplicationQuit() {
    ForEachComponent([](Component* c) {
        if (c->mAwoken) Guarded(c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); });
    });
}

void Scene::QueueDestroy(Object* object) {
    object->mDestroyPending = true;
    // Held as a handle because the object may die earlier, for instance with its parent; the flush
    // then finds null and skips it.
    mPendingDestroys.emplace_back(object);
}

void Scene::FlushDestroys() {
    // Destroys queued by OnDestroy callbacks are handled in the same flush.
    for (std::size_t i = 0; i < mPendingDestroys.size(); ++i)
        if (Object* o = mPendingDestroys[i].Get()) DestroyNow(o);
    mPendingDestroys.clear();
    if (mIterating == 0 && mHoles) Compact();
}

void Scene::DestroyNow(Object* object) {
    // Already being destroyed (an OnDestroy destroying itself or its object): that
    // destruction goes on as it is.
    if (object->mDestroying) return;
    if (auto* so = dynamic_cast<SceneObject*>(object))
        DestroyObjectTree(so);
    else if (auto* c = dynamic_cast<Component*>(object))
        DestroyComponent(c);
}

void Scene::DestroyComponent(Component* c) {
    Ref<Component> alive(c);
    c->mDestroying = true;
    c->mDestroyPending = true;
    Deactivate(c);
    if (alive && c->mAwoken) Guarded(c, "OnDestroy", [&] { c->OnDestroy(); });
    if (!alive) return;
    SceneObject* owner = c->mOwner;
    auto& list = owner->mComponents;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; });
    if (it == list.end()) return;
    // The component leaves the list before its destructor runs, so code called from there finds
    // the owner's list consistent.
    std::unique_ptr<Component> owned = std::move(*it);
    list.erase(it);
    owner->ClearSubtreeBounds();
    owned.reset();
}

void Scene::DestroyObjectTree(SceneObject* object) {
    Ref<SceneObject> alive(object);
    std::vector<SceneObject*> objects;
    CollectObjects(object, objects);
    // The whole tree is marked before any callback, so a callback that destroys one of these
    // objects returns early from DestroyNow instead of freeing it under this loop.
    for (SceneObject* o : objects) {
        o->mDestroying = true;
        o->mDestroyPending = true;
    }

    std::vector<Ref<Component>> components;
    CollectTree(object, components);
    for (auto& ref : components) {
        Component* c = ref.Get();
        if (!c) continue;
        if (c->mDestroying) {
            // Its own destruction is under way (its OnDestroy destroys the tree): it is
            // not called a second time, and goes with the tree.
            ref = nullptr;
            continue;
        }
        c->mDestroying = true;
        c->mDestroyPending = true;
        Deactivate(c);
    }
    // A second loop, so that the whole tree has been disabled before the first OnDestroy is
    // called.
    for (auto& ref : components)
        if (Component* c = ref.Get(); c && c->mAwoken) Guarded(c, "OnDestroy", [&] { c->OnDestroy(); });
    if (!alive) return;
    std::unique_ptr<SceneObject> owned = Detach(object);
    owned.reset();
}

// Closes the gaps while keeping creation order: A, null, B becomes A, B, and B's index goes from 2
// to 1. Must not run during a pass.
void Scene::Compact() {
    std::size_t out = 0;
    for (std::size_t i = 0; i < mOrder.size(); ++i)
        if (Component* c = mOrder[i]) {
            c->mOrderIndex = out;
            mOrder[out++] = c;
        }
    mOrder.resize(out);
    mHoles = false;
}

// Takes the first root anew each time, because callbacks may add or remove roots; those added are
// destroyed as well.
void Scene::Clear() {
    while (!mRoots.empty()) DestroyObjectTree(mRoots.front().get());
    mPendingDestroys.clear();
    if (mIterating == 0) Compact();
}

}  // namespace engine
