#include "scriptapi/UpdateComponent.h"

#include "foundation/GCOptimize.h"

namespace DovaZur {

// Stand-in bodies until the component is built.
UpdateComponent* UpdateComponent::CheckArg(engine::SceneObject* object) {
    if (!object) return nullptr;
    if (auto* found = GCOptimize::X_GetComponent<UpdateComponent>(object)) return found;
    return object->AddComponent<UpdateComponent>();
}
void UpdateComponent::SetUpdate(std::shared_ptr<vorn::LuaFunction> fn) { fnUpdate = std::move(fn); }
void UpdateComponent::Update() {}
void UpdateComponent::OnDestroy() {}

}  // namespace DovaZur
