// A popup's pop-in: a short scale tween with a fade of the target's panel, and the "Open"
// and "Close" triggers of the popup's animation controllers. Scripts drive it through the
// module "WimbPopup".
//
// When created it records the target's local position and scale, the animation
// controllers of its active children, the target's own panel and its own object's id
// text (the tween id).
//
// ShowPopup cuts a running pop without completing it (its callback never runs), plays the
// sound, then from originalScale x 0.92: x 1.08 in 0.2 s (with the panel, if any, faded
// from 0 to 1 alongside), x 0.96 in 0.1 s, x 1 in 0.1 s, then the callback; in-sine
// throughout, 0.4 s in all.
//
// Template type "WimbPopupAnimation", field "mTarget" (object reference). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "platform/ScriptLua.h"

namespace engine {
class Animator;
class FieldTable;
class UiPanel;
}  // namespace engine

class WimbPopupAnimation : public engine::Component {
public:
    static constexpr const char* kTypeName = "WimbPopupAnimation";
    static constexpr const char* libName = "WimbPopup";
    static constexpr std::int32_t kDefaultSound = 661;

    // Registers the script module "WimbPopup": ShowPopup(object, optional callback,
    // optional sound id) and PopupState(object, trigger name), each on the object's popup
    // component and nothing when the object or the component is missing.
    static void Register(lua_State* state);
    static void RegisterType();
    static void RegisterFields(engine::FieldTable& table);

    void ShowPopup(std::function<void()> callback, std::int32_t soundId = kDefaultSound);
    // Resets "Open" and "Close" in every controller of the popup, then sets `name` where a
    // controller has a parameter of exactly that name.
    void PopupAnimatorState(const std::string& name);

    engine::Ref<engine::SceneObject> mTarget;
    engine::Vector3 originalPos;
    engine::Vector3 originalScale{1, 1, 1};
    engine::Ref<engine::UiPanel> originalCanvasGroup;
    std::vector<engine::Ref<engine::Animator>> animatorsList;
    std::string SceneObjectUniqueIDStr;

protected:
    void Awake() override;

private:
    static int LuaShowPopup(lua_State* L);
    static int LuaPopupState(lua_State* L);
};
