/*
 * Switches scene objects on and off, hands them over for destruction, and reads and writes whole
 * files below one root directory. SetActive drops a null object silently and then routes to
 * Activate or Deactivate, which log a null transform when called directly. Save and Load both
 * resolve their name through FilePath first, so a refused name ends the call before either one
 * reads, writes or deletes a file.
 */
#include "ui/tools/M5UITools.h"

#include <filesystem>
#include <system_error>

#include "engine/Application.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "foundation/log/FWDebugUtil.h"

namespace fs = std::filesystem;

namespace {

// The file's path below the persistent data path; nullopt (logged) for a refused name.
std::optional<fs::path> FilePath(std::string_view operation, std::string_view fileName) {
    std::optional<fs::path> path = engine::Files::JoinUnderRoot(engine::Application::persistentDataPath(), fileName);
    if (!path) {
        // The name may hold a NUL byte: it is shown up to there.
        engine::Log::Error("M5UITools." + std::string(operation) + " refused the file name \"" +
                           std::string(fileName.substr(0, fileName.find('\0'))) +
                           "\": it must stay below the persistent data path");
    }
    return path;
}

}  // namespace

void M5UITools::SetActive(engine::SceneObject* object, bool state, bool compatibilityMode) {
    if (!object) return;
    if (state)
        Activate(&object->transform(), compatibilityMode);
    else
        Deactivate(&object->transform());
}

void M5UITools::SetActiveSelf(engine::SceneObject* object, bool state) {
    if (object) object->SetActive(state);
}

// A direct call leaves compatibility mode off by default, whereas the two-argument SetActive turns
// it on.
void M5UITools::Activate(engine::Transform* transform, bool compatibilityMode) {
    if (!transform) {
        FWDebugUtil::LogError("M5UITools.Activate : no transform");
        return;
    }
    engine::SceneObject& object = transform->sceneObject();
    object.SetActive(true);
    if (!compatibilityMode) return;
    // Children are read by index each time: an enabled callback may change them.
    for (int i = 0; i < object.childCount(); ++i)
        if (object.GetChild(i)->activeSelf()) return;
    // Reached only when no direct child is active by itself. A panel with two inactive children
    // gets both switched on, and the same test then runs on their children; had one been active,
    // the other would have stayed hidden. An object without children ends here.
    for (int i = 0; i < object.childCount(); ++i) Activate(&object.GetChild(i)->transform(), true);
}

void M5UITools::Deactivate(engine::Transform* transform) {
    if (!transform) {
        FWDebugUtil::LogError("M5UITools.Deactivate : no transform");
        return;
    }
    transform->sceneObject().SetActive(false);
}

bool M5UITools::GetActive(const engine::SceneObject* object) { return object && object->activeInHierarchy(); }

void M5UITools::DestroySceneObject(engine::Object* object) { engine::SceneObject::DestroyDetached(object); }

void M5UITools::DestroySceneObject(engine::Transform* transform) {
    if (transform) DestroySceneObject(&transform->sceneObject());
}

bool M5UITools::Save(std::string_view fileName, std::optional<std::string_view> bytes) {
    const std::optional<fs::path> path = FilePath("Save", fileName);
    if (!path) return false;
    if (!bytes) {
        // A file that is already absent counts as deleted, so clearing the same name twice
        // succeeds both times.
        if (!engine::Files::Exists(*path)) return true;
        if (engine::Files::Delete(*path)) return true;
        engine::Log::Error("M5UITools.Save could not delete " + path->string());
        return false;
    }
    // The error_code overload reports a failed check as false instead of throwing, so a directory
    // that can't be examined is logged as missing too.
    std::error_code ec;
    if (!fs::is_directory(path->parent_path(), ec)) {
        engine::Log::Error("M5UITools.Save could not write " + path->string() + ": its directory does not exist");
        return false;
    }
    if (engine::Files::WriteAllAtomic(*path, *bytes)) return true;
    engine::Log::Error("M5UITools.Save could not write " + path->string());
    return false;
}

std::optional<std::string> M5UITools::Load(std::string_view fileName) {
    const std::optional<fs::path> path = FilePath("Load", fileName);
    if (!path) return std::nullopt;
    return engine::Files::ReadAll(*path);
}
