#include "engine/UiDrawCalls.h"

#include "engine/SceneObject.h"

namespace engine {

namespace {
std::uint64_t gBuilds = 0;
Ref<SceneObject>& LastBuilt() {
    static Ref<SceneObject> last;
    return last;
}
}  // namespace

void UiDrawCalls::Build(SceneObject& object) {
    ++gBuilds;
    LastBuilt() = &object;
}

std::uint64_t UiDrawCalls::builds() { return gBuilds; }

SceneObject* UiDrawCalls::lastBuilt() { return LastBuilt().Get(); }

void UiDrawCalls::Reset() {
    gBuilds = 0;
    LastBuilt() = nullptr;
}

}  // namespace engine
