// The component that binds a scene object to a script add-on: it gives the object a script
// "self" table holding the object ("sceneObject"), the component ("Component") and the
// objects named in its variable list, and calls the add-on's OnLoad, OnData, OnEvent and
// OnDestroy with that table.
//
// Init binds once: it looks the add-on up (loading it on first use) and builds the self
// table; a missing add-on is logged ("failed init module [{0}] by [{1}]") and the component
// stays unbound for good. The self table holds "sceneObject" and "Component" (pushed
// weakly through the object bridge) and one field per variable whose name begins "u_":
// kind 2 the object's input, 3 its slider, 4 its label, 6 its toggle, 9 its lazy texture,
// 10 the object itself; the other kinds have no widget and give nil. The OnLoad, OnData and OnEvent calls are protected (a script error is
// logged) and go nowhere while unbound.
//
// Destruction: nothing without an add-on name; unbound, "Failed OnDestroy module [{0}] by
// [{1}]"; otherwise the add-on's OnDestroy(self), then, for a frame, its entry in "Qvix"
// is cleared, then the self table is released. Nothing is called or released in a state
// other than the one the table was made in (the runtime closed or never started).
//
// Template type "LuaToVariables": "m_addon" (text) and "m_vars", an array of
// {"script": kind, "m_addon": text, "m_name": text, "m_object": {"ref": path}}.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "foundation/log/FormatArg.h"
#include "platform/ScriptHandles.h"
#include "platform/ScriptVar.h"
#include "script/LuaToAddonMgr.h"

namespace engine {
class FieldTable;
}

// What a variable hands to the script.
enum class WimbScriptObject : std::uint8_t {
    None = 0,
    InputField = 2,
    Slider = 3,
    FontString = 4,
    CheckButton = 6,
    WimbTexture = 9,
    SceneObject = 10,
};

// One entry of the variable list, set in templates.
struct LuaVariable {
    WimbScriptObject script = WimbScriptObject::None;
    std::string m_addon;  // not read by the program
    std::string m_name;   // the field name in the self table; only "u_" names are used
    engine::Ref<engine::SceneObject> m_object;
};

class LuaToVariables : public engine::Component {
public:
    static constexpr const char* kTypeName = "LuaToVariables";

    ~LuaToVariables() override;

    // The template fields; derived frame classes call this first.
    static void RegisterFields(engine::FieldTable& table);
    // Makes the component known to templates under kTypeName, with its fields.
    static void Register();

    // Binds once: looks the add-on up (loading it) and builds the self table.
    void Init();
    // Builds the self table.
    void ForLua();
    void CallOnLoadFunction();
    // Init, then CallOnLoadFunction unless the add-on's first load destroyed this component.
    void InitThenLoad();
    void CallOnDataFunction();
    // The add-on's OnEvent(self, EventName, args...), when it has one.
    void CallOnEvent(const std::string& EventName, const std::vector<vorn::Var>& args);
    // The same with program values pushed as they are: integers and floats as numbers,
    // truth values as booleans, texts as strings, none as nil; nothing is allocated on the
    // way.
    void CallOnEventArgs(std::string_view EventName, std::span<const FormatArg> args);

    // A self table is held, made in the current state.
    bool HasSelf() const { return m_ref_self >= 0 && SelfInCurrentState(); }

    // Whether this component is a script UI frame; the frame class answers true.
    virtual bool IsFrame() const { return false; }

    std::string m_addon;
    std::vector<LuaVariable> m_vars;
    LuaToAddonMgr::AddonRef mLuaModule;
    std::int32_t m_ref_self = -2;
    bool m_ref_IsInit = false;

protected:
    void OnDestroy() override;

private:
    // More arguments than a script call can take; such a call is logged and not made.
    static constexpr std::size_t kMaxEventArgs = 4096;
    // With the guard of the caller held: pushes OnEvent's call (the traceback, the function,
    // self, the event name) when the add-on has the function and the stack has room for
    // count arguments more; false otherwise (the caller's guard takes back what was pushed).
    bool PrepareOnEvent(std::string_view EventName, std::size_t count);

    // The self table's state is the current one.
    bool SelfInCurrentState() const;
    // Releases the self table when it belongs to the current state; forgets it either way.
    void ReleaseSelf();

    // The state the self table was made in.
    std::weak_ptr<vorn::StateAnchor> mSelfState;
};
