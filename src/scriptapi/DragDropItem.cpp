#include "scriptapi/DragDropItem.h"

#include "engine/FieldTable.h"
#include "scriptapi/ComponentOf.h"

DragDropItem* DragDropItem::GetScript(engine::SceneObject* object) {
    return ScriptApi::GetOrAddComponent<DragDropItem>(object);
}

void DragDropItem::SetScriptFunc(const std::string& name, std::shared_ptr<vorn::LuaFunction> fn) {
    callbackFunc.Set(name, std::move(fn));
}

void DragDropItem::ClearScriptFunc() { callbackFunc.Clear(); }

void DragDropItem::RaiseDragDropStart() { ScriptApi::FireSlot(onDragDropStart, &sceneObject()); }

void DragDropItem::RaiseDragDropRelease(engine::SceneObject* target) {
    ScriptApi::FireSlot(onDragDropRelease, &sceneObject(), target);
}

void DragDropItem::OnDestroy() {
    onDragDropRelease = nullptr;
    onDragDropStart = nullptr;
    ClearScriptFunc();
}

void DragDropItem::Register() { engine::FieldTable::RegisterComponent<DragDropItem>(kTypeName); }
