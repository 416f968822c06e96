#include "scriptapi/UpdateComponent.h"

#include <utility>

#include "foundation/shell/GameGlobal.h"
#include "script/LuaRgsHelper.h"
#include "scriptapi/ComponentOf.h"

namespace DovaZur {

UpdateComponent* UpdateComponent::CheckArg(engine::SceneObject* object) {
    return ScriptApi::GetOrAddComponent<UpdateComponent>(object);
}

void UpdateComponent::SetUpdate(std::shared_ptr<vorn::LuaFunction> fn) {
    // Only this component's hold is dropped: a call running the old function keeps its own
    // hold until it returns, so a function may clear or replace itself.
    fnUpdate = std::move(fn);
}

void UpdateComponent::Update() {
    // A script error leaves as vorn::ScriptException; the frame loop logs it for this
    // component and calls again next frame.
    if (fnUpdate) LuaRgsHelper::VCall(fnUpdate);
}

void UpdateComponent::OnDestroy() {
    // While the application quits the script runtime is left alone.
    if (GameGlobal::IsAppExit) return;
    fnUpdate.reset();
    fnGUI.reset();
}

}  // namespace DovaZur
