#include "engine/Renderer.h"

#include "engine/Assets.h"
#include "engine/FieldTable.h"

namespace engine {

std::vector<Material*> Renderer::sharedMaterials() const {
    std::vector<Material*> out;
    out.reserve(mShared.size());
    for (const StrongRef<Material>& m : mShared) out.push_back(m.Get());
    return out;
}

void Renderer::SetSharedMaterials(const std::vector<Material*>& materials) {
    std::vector<StrongRef<Material>> next;
    next.reserve(materials.size());
    for (Material* m : materials) next.emplace_back(m);
    mShared.swap(next);
    mOwnCopies = false;
}

Material* Renderer::sharedMaterial() const { return mShared.empty() ? nullptr : mShared.front().Get(); }

std::vector<Material*> Renderer::materials() {
    if (!mOwnCopies) {
        for (StrongRef<Material>& slot : mShared) {
            Material* source = slot.Get();
            if (!source) continue;
            auto* copy = Assets::Create<Material>(source);
            copy->SetName(source->name() + " (Instance)");
            mCopies.emplace_back(copy);
            slot = StrongRef<Material>(copy);
        }
        mOwnCopies = true;
    }
    return sharedMaterials();
}

Material* Renderer::material() {
    const std::vector<Material*> all = materials();
    return all.empty() ? nullptr : all.front();
}

void Renderer::DropCopies() {
    mShared.clear();
    for (const Ref<Material>& copy : mCopies)
        if (Material* m = copy.Get()) Assets::Destroy(m);
    mCopies.clear();
}

Renderer::~Renderer() { DropCopies(); }

void Renderer::RegisterFields(FieldTable& table) {
    table.Add("sharedMaterials",
              [](Component& component, const nlohmann::json& value, const FieldContext& context) {
                  auto* renderer = dynamic_cast<Renderer*>(&component);
                  if (!renderer) {
                      context.Error("the component does not have this field");
                      return false;
                  }
                  std::vector<Material*> materials;
                  if (!FieldReader<std::vector<Material*>>::Read(value, context, materials)) return false;
                  renderer->SetSharedMaterials(materials);
                  return true;
              });
}

}  // namespace engine
