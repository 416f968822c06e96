/*
 * Keeps the shared list of active draw calls and the build and refill counters, next to what a
 * single draw call does. The list holds plain pointers it does not own, and the destructor does
 * not touch it, so a draw call must be deactivated before it is destroyed.
 */
#include "engine/UiDrawCalls.h"

#include <algorithm>

#include "engine/SceneObject.h"
#include "engine/UiPanel.h"
#include "engine/UiWidget.h"

namespace engine {

namespace {
std::uint64_t gBuilds = 0;
std::int32_t gDrawIndex = 0;
// A function-local static is constructed on first use, so it does not depend on initialization
// order between source files.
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

UiDrawCalls::~UiDrawCalls() {
    // A widget may already belong to a newer draw call; only a link that still points here is
    // cleared.
    for (const Ref<UiWidget>& ref : widgets)
        if (UiWidget* w = ref.Get(); w && w->mDrawCall == this) w->mDrawCall = nullptr;
}

void UiDrawCalls::Render() {
    ++mRenders;
    Material* m = baseMaterial.Get();
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        UiWidget* w = widgets[i].Get();
        if (!w) continue;
        // A callback may add or remove callbacks: walk by index over the count at the start.
        const std::size_t count = w->onRender.size();
        for (std::size_t k = 0; k < count && k < w->onRender.size(); ++k) {
            // The callback is copied because it may change the list it is stored in while it runs.
            UiWidget::RenderCallback callback = w->onRender[k];
            if (callback) callback(m);
            // The callback may have destroyed the widget, and the loop condition would read its
            // list again.
            if (!widgets[i].Get()) break;
        }
    }
}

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
    // A draw call not on the list is ignored, so deactivating twice does no harm.
    if (it != list.end()) list.erase(it);
}

// The index stays below the modulo, so adding 1 cannot overflow; 2147483646 is followed by 0.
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
