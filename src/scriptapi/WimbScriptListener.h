// The toolkit event listener that keeps script callbacks: a component on a touchable
// object with one handler slot per listener event and the script functions behind them,
// by handler name. The event camera delivers press, click, drag start, drag and drag end
// to it (engine/UiEventListener.h); select and tooltip have no source yet and are raised
// through OnUiSelect and OnUiTooltip.
//
// Each event calls its slot with the listener's scene object (and the event's value). A
// slot runs from a copy, so a handler that replaces or clears its own slot while it runs
// finishes that call.
//
// Destruction clears every slot, then releases every stored function.
//
// Template type "WimbScriptListener" (no fields). Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/UiEventListener.h"
#include "platform/ScriptHandles.h"
#include "scriptapi/ScriptFuncMap.h"

class WimbScriptListener : public engine::Component, public engine::UiEventListener {
public:
    static constexpr const char* kTypeName = "WimbScriptListener";

    using VoidDelegate = std::function<void(engine::SceneObject* go)>;
    using BoolDelegate = std::function<void(engine::SceneObject* go, bool state)>;
    using VectorDelegate = std::function<void(engine::SceneObject* go, engine::Vector2 delta)>;

    // The listener on the object, added when missing; none for no object.
    static WimbScriptListener* GetScript(engine::SceneObject* object);

    // Stores fn under name, releasing a function stored there before.
    void SetScriptFunc(const std::string& name, std::shared_ptr<vorn::LuaFunction> fn);
    // Releases every stored function and empties the map.
    void ClearScriptFunc();

    // The events without a source in the event camera yet.
    void OnUiSelect(bool selected);
    void OnUiTooltip(bool show);

    static void Register();

    VoidDelegate onClick;
    BoolDelegate onPress;
    BoolDelegate onSelect;
    VoidDelegate onDragStart;
    VectorDelegate onDrag;
    VoidDelegate onDragEnd;
    BoolDelegate onTooltip;

    ScriptFuncMap callbackFunc{10};

    void OnUiPress(bool pressed) override;
    void OnUiClick() override;
    void OnUiDragStart() override;
    void OnUiDrag(engine::Vector2 delta) override;
    void OnUiDragEnd() override;

protected:
    void OnDestroy() override;
};
