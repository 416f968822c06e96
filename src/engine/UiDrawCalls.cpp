#include "engine/UiDrawCalls.h"

#include <algorithm>

#include "engine/SceneObject.h"
#include "engine/UiPanel.h"

namespace engine {

namespace {
std::uint64_t gBuilds = 0;
std::int32_t gDrawIndex = 0;
Ref<SceneObject>& LastBuilt() {
    static Ref<SceneObject> last;
    return last;
}
std::vector<UiDrawCalls*>& Active() {
    static std::vector<UiDrawCalls*> list;
    return list;
}
}  // namespace

UiDrawCalls::UiDrawCalls(UiPanel* owner, Texture* texture, Material* held)
    : panel(owner), drawTexture(texture), material(held) {}

std::int32_t UiDrawCalls::drawIndex() { return gDrawIndex; }

const std::vector<UiDrawCalls*>& UiDrawCalls::activeList() { return Active(); }

bool UiDrawCalls::CheckActiveTexture(const Texture* texture) {
    if (!texture) return false;
    for (const UiDrawCalls* dc : Active())
        if (dc->drawTexture.Get() == texture) return true;
    return false;
}

void UiDrawCalls::Activate(UiDrawCalls* drawCall) { Active().push_back(drawCall); }

void UiDrawCalls::Deactivate(UiDrawCalls* drawCall) {
    auto& list = Active();
    const auto it = std::find(list.begin(), list.end(), drawCall);
    if (it != list.end()) list.erase(it);
}

void UiDrawCalls::CountRefill() { gDrawIndex = (gDrawIndex + 1) % kDrawIndexModulo; }

void UiDrawCalls::Build(SceneObject& object) {
    ++gBuilds;
    LastBuilt() = &object;
    const std::vector<UiPanel*> panels = object.GetComponentsInChildren<UiPanel>();
    for (UiPanel* panel : panels)
        if (panel->isActiveAndEnabled()) panel->UpdateDrawCalls();
}

std::uint64_t UiDrawCalls::builds() { return gBuilds; }

SceneObject* UiDrawCalls::lastBuilt() { return LastBuilt().Get(); }

void UiDrawCalls::Reset() {
    gBuilds = 0;
    gDrawIndex = 0;
    LastBuilt() = nullptr;
}

}  // namespace engine
