/*
 * Connects a component to the current scene and the routine scheduler, and keeps a table of
 * component factories by type name. Enabling and disabling reach the scene only while the owner is
 * active in the hierarchy. Routines are started with this component as host, so the destructor can
 * stop them. The stop calls do nothing when no runtime exists.
 */
#include "engine/Component.h"

#include <map>
#include <stdexcept>

#include "engine/Log.h"
#include "engine/RoutineScheduler.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"

namespace engine {

Component::~Component() {
    if (Scene* scene = Scene::Current()) scene->Unlist(this);
    if (Runtime* runtime = Runtime::Current()) runtime->routines().StopHost(this);
}

void Component::SetEnabled(bool enabled) {
    // Setting the same value again returns early, so the scene is not told twice.
    if (mEnabled == enabled) return;
    mEnabled = enabled;
    if (mOwner) mOwner->ClearSubtreeBounds();
    Scene* scene = Scene::Current();
    if (!scene || !mOwner->activeInHierarchy()) return;
    if (enabled)
        scene->Activate(this);
    else
        scene->Deactivate(this);
}

RoutineHandle Component::StartRoutine(Routine routine, std::string name) {
    Runtime* runtime = Runtime::Current();
    if (!runtime) throw std::logic_error("StartRoutine: no runtime is running");
    // A missing runtime throws, but an inactive host only logs and returns an empty handle.
    if (!isActiveAndEnabled()) {
        Log::Write(LogType::Error, "Routine '" + name + "' could not start: '" + mOwner->name() +
                                       "' is not active and enabled");
        return {};
    }
    return runtime->routines().Start(this, std::move(routine), std::move(name));
}

void Component::StopRoutine(RoutineHandle handle) {
    if (Runtime* runtime = Runtime::Current()) runtime->routines().Stop(handle);
}

void Component::StopRoutine(std::string_view name) {
    if (Runtime* runtime = Runtime::Current()) runtime->routines().StopByName(this, name);
}

void Component::StopAllRoutines() {
    if (Runtime* runtime = Runtime::Current()) runtime->routines().StopHost(this);
}

namespace {

// Built on first use, so registration works during static initialisation in other files.
// std::less<> lets a string_view be looked up without making a string.
std::map<std::string, ComponentRegistry::Factory, std::less<>>& factories() {
    static std::map<std::string, ComponentRegistry::Factory, std::less<>> f;
    return f;
}

}  // namespace

// A second registration under the same name replaces the first.
void ComponentRegistry::Register(std::string name, Factory factory) { factories()[std::move(name)] = std::move(factory); }

bool ComponentRegistry::IsRegistered(std::string_view name) { return factories().find(name) != factories().end(); }

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) {
    auto it = factories().find(name);
    return it == factories().end() ? nullptr : it->second();
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> names;
    for (auto& [name, factory] : factories()) names.push_back(name);
    return names;
}

}  // namespace engine
