// The component that binds a scene object to a script add-on: it gives the object a script
// "self" table holding the object ("sceneObject"), the component ("Component") and the
// objects named in its variable list, and calls the add-on's OnLoad, OnData, OnEvent and
// OnDestroy with that table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "platform/ScriptVar.h"
#include "script/LuaToAddonMgr.h"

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

    // Binds once: looks the add-on up (loading it) and builds the self table.
    void Init();
    // Builds the self table.
    void ForLua();
    void CallOnLoadFunction();
    void CallOnDataFunction();
    // The add-on's OnEvent(self, EventName, args...), when it has one.
    void CallOnEvent(const std::string& EventName, const std::vector<vorn::Var>& args);

    // Whether this component is a script UI frame; the frame class answers true.
    virtual bool IsFrame() const { return false; }

    std::string m_addon;
    std::vector<LuaVariable> m_vars;
    LuaToAddonMgr::AddonRef mLuaModule;
    std::int32_t m_ref_self = -2;
    bool m_ref_IsInit = false;

protected:
    void OnDestroy() override;
};
