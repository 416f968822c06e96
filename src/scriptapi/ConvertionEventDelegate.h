// The property adapter of a widget event list: a class registration can expose a
// component's event-callback list to scripts as a property, read as the list's script
// entry and set with a script function.
//
//   ConvertionEventDelegate<UiButton> onClick([](UiButton& b) -> auto& { return b.onClick; });
//   // getter: onClick.Get()   setter: onClick.Set()
//
// Both work on the current state inside a native call: the object at stack position 1
// (whose C component is used), the property key at 2 and, for Set, the value at 3. An
// object without a C component is a program error naming the type.
//
// Main thread only.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

#include "script/ConvertionDelegate.h"
#include "script/LuaRgsHelper.h"
#include "scriptapi/LuaToSceneObject.h"

template <class C>
class ConvertionEventDelegate {
public:
    using Getter = std::function<LuaRgsHelper::EventDelegateList&(C&)>;

    explicit ConvertionEventDelegate(Getter get) : getter(std::move(get)) {}

    // Pushes the list's script entry (added when the list has none); one result.
    int Get() const {
        LuaRgsHelper::EventDelegate_Put(List());
        return 1;
    }
    // A function at 3 becomes the function of the list's script entry, nil removes the
    // first script entry, another value raises "Converter : bad function"; no results.
    int Set() const {
        LuaRgsHelper::EventDelegate_Set(List());
        return 0;
    }

    Getter getter;

private:
    LuaRgsHelper::EventDelegateList& List() const {
        // The key and the value of a property call are no child path: the component is
        // the object's own.
        C* component = LuaToSceneObject::GetSelfComponent<C>(lua_gettop(LuaRgsHelper::L()) + 1);
        if (!component) throw std::runtime_error("ConvertionEventDelegate : no " + vorn::Type::Of<C>()->FullName());
        return getter(*component);
    }
};
