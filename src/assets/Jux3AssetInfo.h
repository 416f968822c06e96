// The index record of one asset name: where the asset comes from, its load type, its
// flags, and a handle to the object it was committed as.
//
// A record is in one of four states: never loaded (no handle, Fail clear); committed (a
// handle to a live object); dead (a handle whose object is gone: treated as never loaded,
// the next Commit or validate frees it); failed (Fail set: every later load reports the
// failure, with no retry, until the index is rebuilt). The Cache bit is independent of
// these: while it is set the handle is strong, so the object stays through unloads of
// unreferenced assets; it may be set before the first load.
//
// Commit is the one door through which a loaded object enters its record: the first live
// object wins; a none marks the record failed ("Asset Error : Commit null {0}"); on the way
// the object is post-processed by the record's load type:
//   Common       the object itself;
//   Fbx          (a scene object under "Assets/Artists/Scene/_Mesh/") a mesh as it is, or
//                the shared mesh of the scene object's mesh-filter component, renamed
//                after the record;
//   FbxRef       (a mesh-reference data asset) the mesh it references;
//   MaterialRef  (a material-reference data asset) the material it builds;
//   TemplateRef  (from a package entry's kind byte only) the object itself, after the
//                PreLoad of a scene object's template-reference component.
// The mesh-filter component and the reference data assets (TemplateRef.h) install
// ReferenceHooks when the index is built; without them no scene object has a mesh filter
// and no data asset is a reference.
//
// Main thread only (the source fields are read by the load threads, and never change
// while the index is in use).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "assets/AssetBundleManager.h"
#include "assets/AssetHandle.h"

namespace engine {
class Asset;
class Mesh;
class SceneObject;
class ScriptableData;
}  // namespace engine

namespace Plumo {

class AssetBundleManager::Jux3AssetInfo {
public:
    // The folder whose scene objects are committed as their meshes.
    static constexpr std::string_view FbxRefPath = "Assets/Artists/Scene/_Mesh/";

    // What the parts that own mesh filters and reference data assets provide.
    struct ReferenceHooks {
        // The shared mesh of the scene object's mesh-filter component; none without one.
        std::function<engine::Mesh*(engine::SceneObject& object)> SharedMesh;
        // MaterialRef for a material reference, FbxRef for a mesh reference, else Common.
        std::function<LoadType(engine::ScriptableData& data)> DataLoadType;
        // What a reference stands for: a mesh reference its mesh, a material reference the
        // material it builds for the record's name; none when it cannot. Called only for
        // data assets DataLoadType names a reference.
        std::function<engine::Asset*(engine::ScriptableData& data, LoadType type, const std::string& name)> Resolve;
        // The PreLoad of the scene object's template-reference component, when it has one.
        std::function<void(engine::SceneObject& object)> TemplatePreLoad;
    };
    static void SetReferenceHooks(ReferenceHooks hooks);
    static const ReferenceHooks& referenceHooks();

    Jux3AssetInfo(std::string name, SourceType source);
    ~Jux3AssetInfo();
    Jux3AssetInfo(const Jux3AssetInfo&) = delete;
    Jux3AssetInfo& operator=(const Jux3AssetInfo&) = delete;

    // The fields, in their order.
    std::string name;             // the key as first stored
    std::uint8_t flag = 0;        // AssetState bits
    std::uint8_t mLoadType = 0;   // LoadType
    std::uint8_t mSourceType = 0; // SourceType
    std::uint8_t mSourceData = 0; // position in the bundle or the package table
    std::uint8_t mFileType = 0;   // package entries: Jux3FileType
    std::int32_t mFileData = 0;   // position in the bundle's asset names, or the entry index
    AssetHandle mHandle;          // the committed object; not allocated before the first commit

    SourceType sourceType() const { return static_cast<SourceType>(mSourceType); }
    LoadType loadType() const { return static_cast<LoadType>(mLoadType); }

    // Stores a loaded object and returns what the record now holds (see above).
    AssetObject Commit(const AssetObject& object);
    // Decides the load type while it is still None.
    void VerifyLoadType(const AssetObject& object);
    // The post-processing by load type; none when the object does not give what the load
    // type calls for.
    AssetObject VerifyLoadObject(const AssetObject& object);
    // A strong handle when isCache, else a weak one.
    void AllocateHandle(const AssetObject& object, bool isCache);

    bool cacheState() const { return (flag & Bit(AssetState::Cache)) != 0; }
    // Changes the Cache bit and, when a handle is allocated, its strength.
    void SetCacheState(bool cache);
    bool failed() const { return (flag & Bit(AssetState::Fail)) != 0; }
    void MarkFail() { flag |= Bit(AssetState::Fail); }
    // Frees the handle when its object is no longer live.
    void validate();
    // Frees the handle when allocated.
    void Close();

    // The handle's object while it is live; none otherwise.
    AssetObject LiveTarget() const;

    // Mesh and material references name what they stand for, so they can form a loop.
    // While a record resolves its reference it is on the resolving path; a load that
    // reaches a record on the path is a loop (LoadAuto refuses it). The path as
    // "a -> b -> a", from this record's place on it back to itself; empty when the record
    // is not on it.
    std::string ResolvingChain() const;
};

}  // namespace Plumo
