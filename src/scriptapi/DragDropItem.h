// The drag item's script side: the two script callbacks of a draggable object and the
// script functions behind them, by handler name. The drag itself (press, lift, follow,
// release over a target) comes with the toolkit's drag and drop; until then the start and
// the release are raised through RaiseDragDropStart and RaiseDragDropRelease.
//
// A callback runs from a copy, so a handler that replaces or clears its own callback while
// it runs finishes that call. Destruction clears both callbacks and releases every stored
// function.
//
// Template type "DragDropItem" (no fields yet). Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "platform/ScriptHandles.h"
#include "scriptapi/ScriptFuncMap.h"

class DragDropItem : public engine::Component {
public:
    static constexpr const char* kTypeName = "DragDropItem";

    // The object's drag item, added when missing; none for no object.
    static DragDropItem* GetScript(engine::SceneObject* object);

    // Stores fn (which may be none) under name, releasing a function stored there before.
    void SetScriptFunc(const std::string& name, std::shared_ptr<vorn::LuaFunction> fn);
    // Releases every stored function and empties the map.
    void ClearScriptFunc();

    // Calls onDragDropStart with the item's object, when set.
    void RaiseDragDropStart();
    // Calls onDragDropRelease with the item's object and the target, when set.
    void RaiseDragDropRelease(engine::SceneObject* target);

    static void Register();

    std::function<void(engine::SceneObject* item, engine::SceneObject* target)> onDragDropRelease;
    std::function<void(engine::SceneObject* item)> onDragDropStart;
    ScriptFuncMap callbackFunc{5};

protected:
    void OnDestroy() override;
};
