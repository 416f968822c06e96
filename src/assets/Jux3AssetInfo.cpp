/*
 * Keeps the record of one asset name and turns a loaded object into what that record holds. Commit
 * returns the live object it already has; otherwise VerifyLoadObject settles the load type,
 * post-processes the object, partly through process-wide hooks, and the result goes into a handle
 * whose strength follows the Cache bit. A null object or result sets the Fail bit. Records
 * resolving a reference stand on a shared path, from which ResolvingChain spells out a loop.
 */
#include "assets/Jux3AssetInfo.h"

#include <algorithm>
#include <typeinfo>
#include <utility>
#include <vector>

#include "foundation/log/FWDebugUtil.h"
#include "engine/Asset.h"
#include "engine/Mesh.h"
#include "engine/SceneObject.h"
#include "engine/ScriptableData.h"
#include "platform/Jux3Format.h"

namespace Plumo {

namespace {

AssetBundleManager::Jux3AssetInfo::ReferenceHooks& Hooks() {
    static AssetBundleManager::Jux3AssetInfo::ReferenceHooks hooks;
    return hooks;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && jux::Jux3Format::NamesEqualIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// The records resolving their references now, outermost first (main thread only).
std::vector<const AssetBundleManager::Jux3AssetInfo*>& ResolvingPath() {
    static std::vector<const AssetBundleManager::Jux3AssetInfo*> path;
    return path;
}

// Puts a record on the resolving path for the scope.
class Resolving {
public:
    // Scopes nest, so the pop in the destructor removes this same record, also when a hook throws.
    explicit Resolving(const AssetBundleManager::Jux3AssetInfo& info) { ResolvingPath().push_back(&info); }
    ~Resolving() { ResolvingPath().pop_back(); }
    Resolving(const Resolving&) = delete;
    Resolving& operator=(const Resolving&) = delete;
};

// A scene object of exactly that class.
engine::SceneObject* AsSceneObject(engine::Object* object) {
    // The null test comes first because typeid of a dereferenced null pointer throws. A class
    // derived from SceneObject is refused here, where dynamic_cast would accept it.
    if (!object || typeid(*object) != typeid(engine::SceneObject)) return nullptr;
    return static_cast<engine::SceneObject*>(object);
}

}  // namespace

using Info = AssetBundleManager::Jux3AssetInfo;

void Info::SetReferenceHooks(ReferenceHooks hooks) { Hooks() = std::move(hooks); }
const Info::ReferenceHooks& Info::referenceHooks() { return Hooks(); }

Info::Jux3AssetInfo(std::string name, SourceType source)
    : name(std::move(name)), mSourceType(static_cast<std::uint8_t>(source)) {}

Info::~Jux3AssetInfo() { Close(); }

// A dead target gives none but leaves its handle allocated; Commit and validate free it.
AssetObject Info::LiveTarget() const {
    if (!mHandle.allocated()) return nullptr;
    return AssetBundleManager::GetValidAsset(mHandle.Target());
}

AssetObject Info::Commit(const AssetObject& object) {
    if (mHandle.allocated()) {
        if (AssetObject live = LiveTarget()) return live;  // the object committed first wins
        mHandle.Free();
    }
    if (!object) {
        FWDebugUtil::LogError("Asset Error : Commit null {0}", name);
        MarkFail();
        return nullptr;
    }
    // The result can be another object than the one passed in, such as a mesh for a scene object,
    // so callers must go on with what Commit returns.
    AssetObject verified = VerifyLoadObject(object);
    if (!verified) {
        MarkFail();
        FWDebugUtil::LogError("Asset error : Commit Verify null {0}", name);
        return nullptr;
    }
    AllocateHandle(verified, cacheState());
    return verified;
}

void Info::VerifyLoadType(const AssetObject& object) {
    // A type set beforehand is kept, and so is an earlier decision: a data asset seen before
    // DataLoadType is installed stays Common. TemplateRef is never chosen here.
    if (loadType() != LoadType::None) return;
    LoadType type = LoadType::Common;
    if (engine::Object* engineObject = object.object()) {
        if (AsSceneObject(engineObject)) {
            // The case of the folder does not matter: a scene object named
            // "assets/artists/scene/_mesh/rock" becomes Fbx, while a mesh of that name is no scene
            // object and stays Common.
            if (StartsWithIgnoringCase(name, FbxRefPath)) type = LoadType::Fbx;
        } else if (auto* data = dynamic_cast<engine::ScriptableData*>(engineObject)) {
            if (Hooks().DataLoadType) {
                const LoadType decided = Hooks().DataLoadType(*data);
                if (decided == LoadType::MaterialRef || decided == LoadType::FbxRef) type = decided;
            }
        }
    }
    mLoadType = static_cast<std::uint8_t>(type);
}

AssetObject Info::VerifyLoadObject(const AssetObject& object) {
    VerifyLoadType(object);
    engine::Object* engineObject = object.object();
    switch (loadType()) {
        case LoadType::Fbx: {
            if (auto* mesh = dynamic_cast<engine::Mesh*>(engineObject)) {
                mesh->SetName(name);
                return AssetObject(mesh);
            }
            if (engine::SceneObject* sceneObject = AsSceneObject(engineObject)) {
                engine::Mesh* mesh = Hooks().SharedMesh ? Hooks().SharedMesh(*sceneObject) : nullptr;
                if (!mesh) return nullptr;
                mesh->SetName(name);
                return AssetObject(mesh);
            }
            return nullptr;
        }
        case LoadType::FbxRef:
        case LoadType::MaterialRef: {
            if (!object) return nullptr;
            auto* data = dynamic_cast<engine::ScriptableData*>(engineObject);
            // The type may have been set without looking at this object, so the hook is asked
            // again; an object that is not a reference of that type passes through unchanged.
            if (!data || !Hooks().DataLoadType || Hooks().DataLoadType(*data) != loadType()) return object;
            // Must cover the Resolve call, so that a load coming back to this record finds it on
            // the path.
            const Resolving resolving(*this);
            engine::Asset* resolved = Hooks().Resolve ? Hooks().Resolve(*data, loadType(), name) : nullptr;
            return AssetObject(static_cast<engine::Object*>(resolved));
        }
        case LoadType::TemplateRef: {
            if (!object) return nullptr;
            if (engine::SceneObject* sceneObject = AsSceneObject(engineObject)) {
                if (Hooks().TemplatePreLoad) Hooks().TemplatePreLoad(*sceneObject);
            }
            return object;
        }
        case LoadType::None:
        case LoadType::Common: return object;
    }
    return object;
}

std::string Info::ResolvingChain() const {
    const auto& path = ResolvingPath();
    // With x, a and b on the path, outermost first, a gives "a -> b -> a"; x led to the loop but
    // is not part of it.
    const auto at = std::find(path.begin(), path.end(), this);
    if (at == path.end()) return {};
    std::string chain;
    for (auto it = at; it != path.end(); ++it) chain += (*it)->name + " -> ";
    return chain + name;
}

void Info::AllocateHandle(const AssetObject& object, bool isCache) { mHandle.Allocate(object, isCache); }

void Info::SetCacheState(bool cache) {
    if (cacheState() == cache) return;
    if (cache)
        flag |= Bit(AssetState::Cache);
    else
        flag &= static_cast<std::uint8_t>(~Bit(AssetState::Cache));
    if (mHandle.allocated()) {
        // The strength is fixed when a handle is allocated, so changing it means a new handle. The
        // target is read before the old one is freed; if it is gone, the record is left without a
        // handle.
        AssetObject target = mHandle.Target();
        mHandle.Free();
        if (target) mHandle.Allocate(target, cache);
    }
}

void Info::validate() {
    if (mHandle.allocated() && !LiveTarget()) mHandle.Free();
}

// The flags and the load type stay, so a failed record is still failed afterwards.
void Info::Close() {
    if (mHandle.allocated()) mHandle.Free();
}

}  // namespace Plumo
