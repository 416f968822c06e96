#include "scriptapi/DragDropItem.h"

#include "engine/FieldTable.h"
#include "foundation/GCOptimize.h"

DragDropItem* DragDropItem::GetScript(engine::SceneObject* object) {
    if (!object) return nullptr;
    if (auto* found = GCOptimize::X_GetComponent<DragDropItem>(object)) return found;
    return object->AddComponent<DragDropItem>();
}

void DragDropItem::SetScriptFunc(const std::string& name, std::shared_ptr<vorn::LuaFunction> fn) {
    callbackFunc.Set(name, std::move(fn));
}

void DragDropItem::ClearScriptFunc() { callbackFunc.Clear(); }

void DragDropItem::RaiseDragDropStart() {
    auto handler = onDragDropStart;
    if (handler) handler(&sceneObject());
}

void DragDropItem::RaiseDragDropRelease(engine::SceneObject* target) {
    auto handler = onDragDropRelease;
    if (handler) handler(&sceneObject(), target);
}

void DragDropItem::OnDestroy() {
    onDragDropRelease = nullptr;
    onDragDropStart = nullptr;
    ClearScriptFunc();
}

void DragDropItem::Register() { engine::FieldTable::RegisterComponent<DragDropItem>(kTypeName); }
