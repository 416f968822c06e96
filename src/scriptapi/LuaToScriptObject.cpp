/*
 * Connects Lua functions to the UI events of scene objects and gives scripts a few calls on
 * widgets. Attaching turns the handler at position 2 into an enumeration value and then picks one
 * of two components: WimbScriptListener for click, press, select, drag and tooltip, or
 * DragDropItem for drag and drop. That component receives the function twice, once under the
 * handler's name and once inside an adapter in the event slot, so removal has to clear both. The
 * calls for alpha, visibility and base size take their component straight from position 1, without
 * searching a scene object for it.
 */
#include "scriptapi/LuaToScriptObject.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/UiWidget.h"
#include "foundation/GCOptimize.h"
#include "script/ConvertionDelegate.h"
#include "script/LuaRgsHelper.h"
#include "scriptapi/DragDropItem.h"
#include "scriptapi/LuaToSceneObject.h"
#include "scriptapi/WimbScriptListener.h"

namespace {

using H = WimbScriptHandler;
// Upper bound for the range tests that come before each cast to the enumeration. A handler added
// after OnTooltip is ignored until this constant moves with it.
constexpr std::int64_t kLastHandler = static_cast<std::int64_t>(H::OnTooltip);

// The handler named at idx, as its integer (possibly outside the enumeration): a member
// name, a decimal text or a number. Any other text is a program error, as is a value that
// names no handler at all.
std::int64_t ReadHandler(std::int32_t idx) {
    vorn::Var value = LuaRgsHelper::GetEnum(idx, LuaToScriptObject::HandlerType());
    std::int64_t handler = 0;
    // Only a failed conversion throws here. The range is left to SetScript and RemoveScript, which
    // compare the integer with 0 and kLastHandler before they cast it.
    if (!value.GetEnumValue(handler)) throw std::invalid_argument("no handler type at argument 2");
    return handler;
}

// The scene object of self, or the script error "invalid self to method: ...".
engine::SceneObject& Self(const char* method) {
    engine::SceneObject* go = LuaRgsHelper::GetSceneObject(1);
    // RgsError must not return, as the pointer is dereferenced right after; the other argument
    // checks in these functions depend on the same.
    if (!go) LuaRgsHelper::RgsError(false, std::string("invalid self to method: LuaToScriptObject:") + method);
    return *go;
}

// The object at position 1 when it is a T itself (no look-up through its scene object).
template <class T>
T* ArgumentAs() {
    return LuaToAddonMgr::Weak::GetObject(1).As<T>();
}

// Puts an adapter calling fn with the slot's arguments into the slot, replacing what was
// there.
template <class... P, class Slot>
void Attach(Slot& slot, std::shared_ptr<vorn::LuaFunction> fn) {
    // P must match the slot's signature, because it types both the adapter and the lambda. The
    // lambda holds its own copy of the adapter handle, so the adapter lasts as long as the slot
    // keeps the lambda; assigning nullptr to the slot lets it go.
    auto adapter = LuaRgsHelper::MakeDelegateV<P...>(std::move(fn));
    slot = [adapter](P... p) { adapter->Invoke(p...); };
}

void AttachListener(engine::SceneObject& go, H handler, const std::string& name,
                    std::shared_ptr<vorn::LuaFunction> fn) {
    WimbScriptListener* listener = WimbScriptListener::GetScript(&go);
    // This must come before the switch: fn is copied here and moved into an adapter below. In the
    // other order an empty pointer would be stored under the name.
    listener->SetScriptFunc(name, fn);
    switch (handler) {
        case H::OnClick:
            Attach<engine::SceneObject*>(listener->onClick, std::move(fn));
            break;
        // OnPointerDown uses the onPress slot, so the script function receives a bool after the
        // object.
        case H::OnPointerDown:
            Attach<engine::SceneObject*, bool>(listener->onPress, std::move(fn));
            break;
        case H::OnSelect:
            Attach<engine::SceneObject*, bool>(listener->onSelect, std::move(fn));
            break;
        case H::OnDragStart:
            Attach<engine::SceneObject*>(listener->onDragStart, std::move(fn));
            break;
        // Written out instead of calling Attach because the vector has to go through InvokeVector2
        // rather than Invoke.
        case H::OnDrag: {
            auto adapter = LuaRgsHelper::MakeDelegateV<engine::SceneObject*, engine::Vector2>(std::move(fn));
            listener->onDrag = [adapter](engine::SceneObject* o, engine::Vector2 delta) {
                adapter->InvokeVector2(o, delta);
            };
            break;
        }
        case H::OnDragStop:
            Attach<engine::SceneObject*>(listener->onDragEnd, std::move(fn));
            break;
        case H::OnTooltip:
            Attach<engine::SceneObject*, bool>(listener->onTooltip, std::move(fn));
            break;
        // SetScript sends only the seven handlers above, so it never reaches this branch.
        default:
            break;
    }
}

void AttachDragItem(engine::SceneObject& go, H handler, const std::string& name,
                    std::shared_ptr<vorn::LuaFunction> fn) {
    DragDropItem* item = DragDropItem::GetScript(&go);
    item->SetScriptFunc(name, fn);
    // Everything other than OnDragDropStart is treated as a release, so callers may pass only the
    // two drag-and-drop handlers. The start function receives one object, the release function
    // two.
    if (handler == H::OnDragDropStart)
        Attach<engine::SceneObject*>(item->onDragDropStart, std::move(fn));
    else
        Attach<engine::SceneObject*, engine::SceneObject*>(item->onDragDropRelease, std::move(fn));
}

void SetBaseOn(engine::UiAspect aspect, const char* method) {
    engine::UiWidget* widget = ArgumentAs<engine::UiWidget>();
    if (!widget) LuaRgsHelper::RgsError(false, std::string("invalid arguments to method: Component:") + method);
    // Read before the widget is touched, so an argument error here leaves it unchanged.
    const std::int32_t size = LuaRgsHelper::Get<std::int32_t>(2);
    // The order matters: any size MakePixelPerfect picks is overwritten on the chosen side, and
    // the requested size is applied with the new aspect already in force.
    widget->MakePixelPerfect();
    widget->SetAspect(aspect);
    if (aspect == engine::UiAspect::BasedOnWidth)
        widget->SetWidth(size);
    else
        widget->SetHeight(size);
}

}  // namespace

// The enumeration is declared on the first call, and later calls return the same pointer. The
// texts are what scripts write and what EnumName gives back, so they also serve as the keys under
// which functions are stored.
const vorn::Type* LuaToScriptObject::HandlerType() {
    static const vorn::Type* const type = vorn::Type::DeclareEnum<WimbScriptHandler>(
        "WimbScriptHandler", {{"OnClick", H::OnClick},
                              {"OnPointerDown", H::OnPointerDown},
                              {"OnPointerUp", H::OnPointerUp},
                              {"OnSelect", H::OnSelect},
                              {"OnUpdateSelect", H::OnUpdateSelect},
                              {"OnPointerEnter", H::OnPointerEnter},
                              {"OnPointerExit", H::OnPointerExit},
                              {"OnDragStart", H::OnDragStart},
                              {"OnDrag", H::OnDrag},
                              {"OnDragStop", H::OnDragStop},
                              {"OnDragDropStart", H::OnDragDropStart},
                              {"OnDragDropRelease", H::OnDragDropRelease},
                              {"OnTooltip", H::OnTooltip}});
    return type;
}

int LuaToScriptObject::SetScript(lua_State* L) {
    LuaRgsHelper::luaL_argcheck(L, 3, "Usage: SetScript(\"type\", function)");
    engine::SceneObject& go = Self("SetScript");
    if (!lua_isfunction(L, 3)) LuaRgsHelper::RgsError(false, "Lua callback type must be LuaFunction!");
    // Taken before the handler is known, so both paths below that attach nothing have to dispose
    // of it.
    std::shared_ptr<vorn::LuaFunction> fn = LuaRgsHelper::GetFunction(3, false);
    const std::int64_t value = ReadHandler(2);
    // A number outside the enumeration, such as -1, is ignored without an error, whereas a text
    // that names no handler has already thrown in ReadHandler.
    if (value < 0 || value > kLastHandler) {
        fn->Dispose();
        return 0;
    }
    const H handler = static_cast<H>(value);
    // Taken from the value and not from the script's argument, so a handler given as a number is
    // stored under the same key as one given by name, and RemoveScript finds it either way.
    const std::string name = HandlerType()->EnumName(value);
    switch (handler) {
        case H::OnClick:
        case H::OnPointerDown:
        case H::OnSelect:
        case H::OnDragStart:
        case H::OnDrag:
        case H::OnDragStop:
        case H::OnTooltip:
            AttachListener(go, handler, name, std::move(fn));
            break;
        case H::OnDragDropStart:
        case H::OnDragDropRelease:
            AttachDragItem(go, handler, name, std::move(fn));
            break;
        default:
            // No toolkit event carries these: nothing is attached.
            fn->Dispose();
            break;
    }
    return 0;
}

int LuaToScriptObject::GetScript(lua_State* L) {
    LuaRgsHelper::luaL_argcheck(L, 2, "Usage: GetScript(\"type\")");
    return 0;
}

int LuaToScriptObject::RemoveScript(lua_State* L) {
    LuaRgsHelper::luaL_argcheck(L, 2, "Usage: RemoveScript(\"type\")");
    engine::SceneObject& go = Self("RemoveScript");
    const std::int64_t value = ReadHandler(2);
    if (value < 0 || value > kLastHandler) return 0;
    const H handler = static_cast<H>(value);
    const std::string name = HandlerType()->EnumName(value);
    // Both components are looked at in turn, and an absent one is skipped. For a drag-and-drop
    // handler, the stored function and the slot are cleared together.
    if (auto* item = GCOptimize::X_GetComponent<DragDropItem>(&go)) {
        if (handler == H::OnDragDropRelease) {
            item->SetScriptFunc(name, nullptr);
            item->onDragDropRelease = nullptr;
        } else if (handler == H::OnDragDropStart) {
            item->SetScriptFunc(name, nullptr);
            item->onDragDropStart = nullptr;
        }
    }
    if (auto* listener = GCOptimize::X_GetComponent<WimbScriptListener>(&go)) {
        switch (handler) {
            case H::OnClick:
                listener->onClick = nullptr;
                break;
            case H::OnPointerDown:
                listener->onPress = nullptr;
                break;
            case H::OnDrag:
                listener->onDrag = nullptr;
                break;
            case H::OnDragStop:
                listener->onDragEnd = nullptr;
                break;
            default:
                // The other listener handlers stay attached.
                return 0;
        }
        // Reached only when one of the four slots above was cleared, since the default branch
        // returns; slot and stored function therefore go together or stay together.
        listener->SetScriptFunc(name, nullptr);
    }
    return 0;
}

int LuaToScriptObject::GetName(lua_State* L) {
    LuaRgsHelper::luaL_argcheck(L, 1, "Usage: GetName()");
    return LuaRgsHelper::Put(Self("GetName").name());
}

int LuaToScriptObject::SetDrawAlpha(lua_State* L) {
    LuaRgsHelper::luaL_argcheck(L, 2, "Usage: SetDrawAlpha(bool)");
    engine::UiWidget* widget = ArgumentAs<engine::UiWidget>();
    if (!widget) LuaRgsHelper::RgsError(false, "invalid arguments to method: Component:SetDrawAlpha");
    widget->SetAlpha(LuaRgsHelper::Get<float>(2));
    return 0;
}

int LuaToScriptObject::SetVisible(lua_State* L) {
    LuaRgsHelper::luaL_argcheck(L, 2, "Usage: SetVisible(bool)");
    engine::Component* component = ArgumentAs<engine::Component>();
    // A real boolean is required because lua_toboolean counts everything except nil and false as
    // true, so a 0 would show the object.
    if (!component || !lua_isboolean(L, 2))
        LuaRgsHelper::RgsError(false, "invalid arguments to method: Component:SetVisible");
    const bool visible = lua_toboolean(L, 2) != 0;
    // A hook that is set takes over completely: SetActive is not called here, so the hook has to
    // switch the object itself.
    if (setActiveHook)
        setActiveHook(component->sceneObject(), visible);
    else
        component->sceneObject().SetActive(visible);
    return 0;
}

int LuaToScriptObject::MarkParentAsChanged(lua_State* /*L*/) {
    // Also serves as the body of the GO_MarkParentAsChanged row. Position 1 must be the scene
    // object itself; a component there raises the error.
    engine::SceneObject* go = ArgumentAs<engine::SceneObject>();
    if (!go) LuaRgsHelper::RgsError(false, "invalid arguments to method: SceneObject:MarkAsChanged");
    engine::UiWidget::MarkParentAsChanged(*go);
    return 0;
}

int LuaToScriptObject::SetBaseOnWidth(lua_State* /*L*/) {
    SetBaseOn(engine::UiAspect::BasedOnWidth, "SetBaseOnWidth");
    return 0;
}

int LuaToScriptObject::SetBaseOnHeight(lua_State* /*L*/) {
    SetBaseOn(engine::UiAspect::BasedOnHeight, "SetBaseOnHeight");
    return 0;
}

int LuaToScriptObject::SetWimbDrawDepth(lua_State* /*L*/) {
    // The depth is at position 2 and an optional child path at 3. An object without a widget is
    // left alone, but a path that matches nothing throws in GetComponent.
    if (auto* widget = LuaToSceneObject::GetSelfComponent<engine::UiWidget>(3))
        widget->SetDepth(LuaRgsHelper::Get<std::int32_t>(2));
    return 0;
}
