/*
 * Turns a template's stored piece list into loaded assets set on its components. The field setter
 * parses the JSON list into m_ObjData; PreLoad walks it, asks FullName for each asset name, loads
 * the asset and hands it to LoadData, which looks the type up in a shared binder map. SetBinder
 * edits that same map, so a change applies to later bindings of every component.
 * InstallReferenceRecords registers this component with the other reference records and connects
 * them to the asset commit through hooks.
 */
#include "assets/TemplateRef.h"

#include <map>
#include <utility>

#include "foundation/log/FWDebugUtil.h"
#include "assets/AssetBundleManager.h"
#include "assets/Jux3AssetInfo.h"
#include "assets/MaterialRef.h"
#include "assets/MeshRef.h"
#include "engine/FieldTable.h"
#include "engine/MeshFilter.h"
#include "engine/Template.h"

namespace engine {

// One entry of "m_ObjData": {"m_Obj": {"ref": path, "component": type name}, "m_FileUrl":
// text, "m_Type": number}; a member left out keeps its default.
template <>
struct FieldReader<TemplateRef::ObjData> {
    static bool Read(const nlohmann::json& value, const FieldContext& context, TemplateRef::ObjData& out) {
        if (!value.is_object()) {
            context.Error("expected an object {\"m_Obj\", \"m_FileUrl\", \"m_Type\"}");
            return false;
        }
        // Each read stands to the left of "&& ok", so a bad member does not keep the later ones
        // from being read. On false, out may be partly filled and the caller has to drop it.
        bool ok = true;
        if (const auto it = value.find("m_Obj"); it != value.end())
            ok = FieldReader<Ref<Object>>::Read(*it, context, out.m_Obj) && ok;
        if (const auto it = value.find("m_FileUrl"); it != value.end())
            ok = FieldReader<std::string>::Read(*it, context, out.m_FileUrl) && ok;
        if (const auto it = value.find("m_Type"); it != value.end())
            ok = FieldReader<std::uint8_t>::Read(*it, context, out.m_Type) && ok;
        return ok;
    }
};

}  // namespace engine

namespace {

using Plumo::AssetObject;

std::map<std::int32_t, TemplateRef::Binder>& Binders() {
    // Built on first use, so even a SetBinder call during static initialisation finds the mesh
    // filter entry in place.
    static std::map<std::int32_t, TemplateRef::Binder> binders = [] {
        std::map<std::int32_t, TemplateRef::Binder> made;
        made[static_cast<std::int32_t>(TemplateRef::ObjType::MeshFilter)] =
            [](engine::Object& target, const AssetObject& asset, const std::string&) {
                if (auto* filter = dynamic_cast<engine::MeshFilter*>(&target))
                    if (auto* mesh = asset.As<engine::Mesh>()) filter->SetSharedMesh(mesh);
            };
        return made;
    }();
    return binders;
}

}  // namespace

// In the default case the result refers to m_FileUrl itself, so it lasts only as long as this
// entry. With m_Type 2 and m_FileUrl "rock" the name is FbxRefPath followed by "rock"; with m_Type
// 1 it is plain "rock".
const std::string& TemplateRef::ObjData::FullName() const {
    switch (static_cast<ObjType>(m_Type)) {
        case ObjType::Material: return Plumo::AssetBundleManager::CacheConcat(MatrlRefPath, m_FileUrl);
        case ObjType::MeshFilter:
        case ObjType::SkinnedMesh:
        case ObjType::ParticleMesh:
        case ObjType::ParticleShapeMesh: return Plumo::AssetBundleManager::CacheConcat(FbxRefPath, m_FileUrl);
        default: return m_FileUrl;
    }
}

void TemplateRef::PreLoad() {
    // None means already bound. An empty list is not none, so a component without pieces still
    // goes on to destroy itself.
    if (!m_ObjData) return;
    for (const ObjData& data : *m_ObjData) {
        const std::string& name = data.FullName();
        const AssetObject asset = Plumo::AssetBundleManager::Load(name);
        if (!asset) {
            FWDebugUtil::LogError("TemplateRef {0}: bad asset {1}", sceneObject().name(), name);
            // The other pieces still bind; this one is not tried again, because the list is
            // dropped below.
            continue;
        }
        LoadData(data.m_Obj.Get(), data.m_Type, asset, name);
    }
    // The component lives on until the frame ends, so clearing the list is what makes a second
    // PreLoad, from Awake or the commit hook, do nothing.
    m_ObjData.reset();
    engine::Object::Destroy(this);
}

void TemplateRef::LoadData(engine::Object* target, std::int32_t type, const AssetObject& asset,
                           const std::string& name) {
    if (!target || !asset) return;
    const auto found = Binders().find(type);
    if (found == Binders().end() || !found->second) return;
    // The function runs in place inside the map, so a binder must not replace or remove the binder
    // of its own type while it runs.
    found->second(*target, asset, name);
}

// Removing the MeshFilter binder is lasting: the built-in one is added only when the map is first
// built.
void TemplateRef::SetBinder(ObjType type, Binder binder) {
    if (binder)
        Binders()[static_cast<std::int32_t>(type)] = std::move(binder);
    else
        Binders().erase(static_cast<std::int32_t>(type));
}

void TemplateRef::RegisterFields(engine::FieldTable& table) {
    table.Add("m_ObjData", engine::FieldTable::Setter([](engine::Component& component, const nlohmann::json& value,
                                                         const engine::FieldContext& context) {
                  auto* self = dynamic_cast<TemplateRef*>(&component);
                  if (!self) {
                      context.Error("the component does not have this field");
                      return false;
                  }
                  // Parsed into a local list first, so a failed read leaves m_ObjData as it was.
                  std::vector<ObjData> list;
                  if (!engine::FieldReader<std::vector<ObjData>>::Read(value, context, list)) return false;
                  self->m_ObjData = std::move(list);
                  return true;
              }));
}

void TemplateRef::Register() { engine::FieldTable::RegisterComponent<TemplateRef>(kTypeName); }

// --- Installing the reference records into the index records' commit -------------------

namespace Plumo {

void AssetBundleManager::InstallReferenceRecords() {
    engine::MeshFilter::Register();
    TemplateRef::Register();
    MaterialRef::Register();
    MeshRef::Register();

    const Jux3AssetInfo::ReferenceHooks& current = Jux3AssetInfo::referenceHooks();
    // The four hooks go in as a set: if even one is present already, none is added or replaced.
    if (!current.SharedMesh && !current.DataLoadType && !current.Resolve && !current.TemplatePreLoad) {
        Jux3AssetInfo::ReferenceHooks hooks;
        hooks.SharedMesh = [](engine::SceneObject& object) -> engine::Mesh* {
            const auto* filter = object.GetComponent<engine::MeshFilter>();
            return filter ? filter->sharedMesh() : nullptr;
        };
        hooks.DataLoadType = [](engine::ScriptableData& data) {
            if (dynamic_cast<MaterialRef*>(&data)) return LoadType::MaterialRef;
            if (dynamic_cast<MeshRef*>(&data)) return LoadType::FbxRef;
            return LoadType::Common;
        };
        // The cast is repeated for the given type, so a record that does not match it yields null.
        // Only the material record uses the name.
        hooks.Resolve = [](engine::ScriptableData& data, LoadType type, const std::string& name) -> engine::Asset* {
            if (type == LoadType::MaterialRef)
                if (auto* reference = dynamic_cast<MaterialRef*>(&data)) return reference->Load(name);
            if (type == LoadType::FbxRef)
                if (auto* reference = dynamic_cast<MeshRef*>(&data)) return reference->mesh();
            return nullptr;
        };
        hooks.TemplatePreLoad = [](engine::SceneObject& object) {
            if (auto* reference = object.GetComponent<TemplateRef>()) reference->PreLoad();
        };
        Jux3AssetInfo::SetReferenceHooks(std::move(hooks));
    }
    if (!engine::Template::assetResolver()) {
        engine::Template::SetAssetResolver(
            [](std::string_view name) -> engine::Asset* { return Load(name).As<engine::Asset>(); });
    }
}

}  // namespace Plumo
