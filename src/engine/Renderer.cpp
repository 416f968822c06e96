/*
 * Keeps a renderer's material slots and swaps in private copies the first time they are asked for.
 * Shared and copied materials live in the same slots, and a flag tells whether the copying has
 * been done. Assigning new materials resets the flag, while the copies already made stay on a
 * separate list until the destructor destroys them.
 */
#include "engine/Renderer.h"

#include "engine/Assets.h"
#include "engine/FieldTable.h"
#include "engine/UiFields.h"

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
    // The old references are released only when `next` goes out of scope, after the new ones are
    // held, so a material in both lists stays referenced throughout.
    mShared.swap(next);
    mOwnCopies = false;
}

Material* Renderer::sharedMaterial() const { return mShared.empty() ? nullptr : mShared.front().Get(); }

std::vector<Material*> Renderer::materials() {
    if (!mOwnCopies) {
        for (StrongRef<Material>& slot : mShared) {
            Material* source = slot.Get();
            // An empty slot is skipped but kept, so slot indices still match the assigned list.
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
    // The slots let go of their strong references first, so none of them still holds a copy when
    // it is destroyed.
    mShared.clear();
    for (const Ref<Material>& copy : mCopies)
        if (Material* m = copy.Get()) Assets::Destroy(m);
    mCopies.clear();
}

Renderer::~Renderer() { DropCopies(); }

void Renderer::RegisterFields(FieldTable& table) {
    ui::AddSetterField<Renderer, std::vector<Material*>>(
        table, "sharedMaterials", [](Renderer& self, std::vector<Material*> materials, const FieldContext&) {
            self.SetSharedMaterials(materials);
            return true;
        });
    table.Add("sortingLayerName", &Renderer::sortingLayerName);
}

}  // namespace engine
