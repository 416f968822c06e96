#include "scriptapi/WimbScriptListener.h"

#include "engine/FieldTable.h"
#include "scriptapi/ComponentOf.h"

namespace {

// Runs a slot from a copy, so the handler may replace the slot while it runs.
template <class F, class... A>
void Fire(const F& slot, A... args) {
    F handler = slot;
    if (handler) handler(args...);
}

}  // namespace

WimbScriptListener* WimbScriptListener::GetScript(engine::SceneObject* object) {
    return ScriptApi::GetOrAddComponent<WimbScriptListener>(object);
}

void WimbScriptListener::SetScriptFunc(const std::string& name, std::shared_ptr<vorn::LuaFunction> fn) {
    callbackFunc.Set(name, std::move(fn));
}

void WimbScriptListener::ClearScriptFunc() { callbackFunc.Clear(); }

void WimbScriptListener::OnUiPress(bool pressed) { Fire(onPress, &sceneObject(), pressed); }
void WimbScriptListener::OnUiClick() { Fire(onClick, &sceneObject()); }
void WimbScriptListener::OnUiDragStart() { Fire(onDragStart, &sceneObject()); }
void WimbScriptListener::OnUiDrag(engine::Vector2 delta) { Fire(onDrag, &sceneObject(), delta); }
void WimbScriptListener::OnUiDragEnd() { Fire(onDragEnd, &sceneObject()); }
void WimbScriptListener::OnUiSelect(bool selected) { Fire(onSelect, &sceneObject(), selected); }
void WimbScriptListener::OnUiTooltip(bool show) { Fire(onTooltip, &sceneObject(), show); }

void WimbScriptListener::OnDestroy() {
    onClick = nullptr;
    onPress = nullptr;
    onSelect = nullptr;
    onDragStart = nullptr;
    onDrag = nullptr;
    onDragEnd = nullptr;
    onTooltip = nullptr;
    ClearScriptFunc();
}

void WimbScriptListener::Register() { engine::FieldTable::RegisterComponent<WimbScriptListener>(kTypeName); }
