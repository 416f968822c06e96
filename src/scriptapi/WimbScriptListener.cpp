/*
 * Passes each toolkit event to its callback slot together with the listener's scene object, and
 * keeps named script functions in callbackFunc. The slots and the map are separate stores, so an
 * event looks only at its slot and never searches the map by name.
 */
#include "scriptapi/WimbScriptListener.h"

#include "engine/FieldTable.h"
#include "scriptapi/ComponentOf.h"

using ScriptApi::FireSlot;

WimbScriptListener* WimbScriptListener::GetScript(engine::SceneObject* object) {
    return ScriptApi::GetOrAddComponent<WimbScriptListener>(object);
}

void WimbScriptListener::SetScriptFunc(const std::string& name, std::shared_ptr<vorn::LuaFunction> fn) {
    // Only the map changes here; no event slot is set, and a function replaced under this name is
    // disposed.
    callbackFunc.Set(name, std::move(fn));
}

void WimbScriptListener::ClearScriptFunc() { callbackFunc.Clear(); }

void WimbScriptListener::OnUiPress(bool pressed) { FireSlot(onPress, &sceneObject(), pressed); }
void WimbScriptListener::OnUiClick() { FireSlot(onClick, &sceneObject()); }
void WimbScriptListener::OnUiDragStart() { FireSlot(onDragStart, &sceneObject()); }
void WimbScriptListener::OnUiDrag(engine::Vector2 delta) { FireSlot(onDrag, &sceneObject(), delta); }
void WimbScriptListener::OnUiDragEnd() { FireSlot(onDragEnd, &sceneObject()); }
void WimbScriptListener::OnUiSelect(bool selected) { FireSlot(onSelect, &sceneObject(), selected); }
void WimbScriptListener::OnUiTooltip(bool show) { FireSlot(onTooltip, &sceneObject(), show); }

void WimbScriptListener::OnDestroy() {
    // Slots go first, so no event can reach a handler whose script function has been released.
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
