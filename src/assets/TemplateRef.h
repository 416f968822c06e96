// The template-reference component: carried by the root of an object template whose
// pieces (materials, meshes, animation clips, animation controllers) are stored as assets
// of their own. It names, per piece, the asset to load and the component of the template
// to put it into; PreLoad loads each piece synchronously, binds it, and removes the
// component.
//
// Templates here are data (engine::Template) that instantiation copies into scene
// objects, so the binding happens per copy: the component's Awake runs PreLoad, during
// the instantiation and before the components of the child objects awake. The commit of
// a scene object with the load type TemplateRef (Jux3AssetInfo) runs PreLoad as well; a
// component that has bound once binds nothing again.
//
// Binding by ObjType (ObjData::m_Type):
//   Material 0           renderer's shared material          name below MatrlRefPath
//   Animation 1          animation's clip, and added by name  m_FileUrl
//   MeshFilter 2         mesh filter's shared mesh            name below FbxRefPath
//   Animator 3           animator's controller                m_FileUrl
//   SkinnedMesh 4        skinned renderer's shared mesh       name below FbxRefPath
//   ParticleMesh 5       particle renderer's mesh             name below FbxRefPath
//   LineParticle 6       nothing                              m_FileUrl
//   AnimationAdd 8       clip added to the animation by name  m_FileUrl
//   Texture 10           nothing                              m_FileUrl
//   ParticleShapeMesh 11 particle shape's mesh                name below FbxRefPath
// Any other value binds nothing and is named by m_FileUrl. Of the target components the
// engine has the mesh filter (engine::MeshFilter) so far; the others bind through a
// binder their component installs (SetBinder) and, until then, bind nothing.
//
// Template fields (docs/assets-format.md, "Templates"): "m_ObjData": [{"m_Obj": {"ref":
// path, "component": type name}, "m_FileUrl": text, "m_Type": number}, ...].
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assets/AssetObject.h"
#include "engine/Component.h"

namespace engine {
class FieldTable;
}

class TemplateRef : public engine::Component {
public:
    static constexpr const char* kTypeName = "TemplateRef";
    static inline const std::string MatrlRefPath = "Assets/Artists/Scene/_Material/";
    static inline const std::string FbxRefPath = "Assets/Artists/Scene/_Mesh/";

    enum class ObjType : std::int32_t {
        Material = 0,
        Animation = 1,
        MeshFilter = 2,
        Animator = 3,
        SkinnedMesh = 4,
        ParticleMesh = 5,
        LineParticle = 6,
        AnimationAdd = 8,
        Texture = 10,
        ParticleShapeMesh = 11,
    };

    // One piece to bind.
    struct ObjData {
        engine::Ref<engine::Object> m_Obj;  // the target: a component of the kind m_Type names
        std::string m_FileUrl;              // the asset name, or the name below the type's folder
        std::uint8_t m_Type = 0;            // an ObjType value

        // The asset name to load (joined once, AssetBundleManager::CacheConcat).
        const std::string& FullName() const;
    };

    // Binds one loaded piece into a target of the kind the type names.
    using Binder = std::function<void(engine::Object& target, const Plumo::AssetObject& asset, const std::string& name)>;

    // The pieces; none once PreLoad has run.
    std::optional<std::vector<ObjData>> m_ObjData = std::vector<ObjData>();

    // Loads and binds every piece in order ("TemplateRef {0}: bad asset {1}" for one that
    // does not load), then m_ObjData is none and the component destroys itself (at the end
    // of the frame). Nothing happens once m_ObjData is none.
    void PreLoad();
    // One binding by the table above; nothing for a missing target, a target of another
    // kind, or a type without a binder.
    static void LoadData(engine::Object* target, std::int32_t type, const Plumo::AssetObject& asset,
                         const std::string& name);

    // Sets (or, with an empty function, removes) the binder of a type. The mesh filter's
    // is built in.
    static void SetBinder(ObjType type, Binder binder);

    static void RegisterFields(engine::FieldTable& table);
    // Registers the component under kTypeName with its fields.
    static void Register();

protected:
    void Awake() override { PreLoad(); }
};
