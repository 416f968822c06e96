// The shared widget functions of LuaToWidgets: the child finder, Enable and Disable,
// SetDrawFlip, and the scene-object rows of the widgets.
#include <algorithm>
#include <cmath>

#include "engine/SaturatingInt.h"
#include "engine/UiLabel.h"
#include "engine/UiPanel.h"
#include "engine/UiSprite.h"
#include "engine/UiControls.h"
#include "engine/UiWidget.h"
#include "foundation/GCOptimize.h"
#include "script/LuaRgsHelper.h"
#include "scriptapi/LuaToSceneObject.h"
#include "scriptapi/SceneObjectArgs.h"
#include "ui/script/LuaToWidgets.h"
#include "ui/widgets/InteractableComponent.h"
#include "ui/widgets/WimbJellyButton.h"
#include "ui/widgets/WimbLazyTexture.h"
#include "ui/widgets/WimbShaderMgr.h"

// SetStatusShader indexes this pair with grey ? 0 : 1, so the order matters: swapped entries would
// grey the normal widgets.
const char* const LuaToWidgets::kStatusShader[2] = {"Unlit/GrayShader", "Unlit/Transparent Colored"};

namespace {

// The child finder: the object at 1 (a component gives its object); a number at 2 picks
// the child of that index, a text the child at that path, anything else the object itself.
// No object at 1 or a missing child (a negative index too) raises `error`. Pushes the
// first W of the found object, or nil.
template <class W>
int FindWidget(lua_State* L, const char* error) {
    engine::SceneObject* object = LuaRgsHelper::GetSceneObject(1);
    engine::SceneObject* found = object;
    // The test is on the stored type, so the text "2" is not taken as an index: it goes to the
    // path branch and looks for a child named 2.
    if (object && lua_type(L, 2) == LUA_TNUMBER) {
        const std::int32_t index = engine::SaturatingInt32(lua_tonumber(L, 2));
        // The range test comes before GetChild, which therefore sees valid indexes alone. With 3
        // children, 0 to 2 pass and 3 gives null; 1e12 saturates to the largest 32-bit value and
        // fails the same way.
        found = index >= 0 && index < object->childCount() ? object->GetChild(index) : nullptr;
    } else if (object && lua_type(L, 2) == LUA_TSTRING) {
        std::size_t length = 0;
        const char* path = lua_tolstring(L, 2, &length);
        found = object->Find(std::string_view(path, length));
    }
    // Null here means no object at 1, a refused index or a path without a child. An object that is
    // found but carries no W passes this test and is not an error.
    if (!found) {
        LuaRgsHelper::RgsError(false, error);
        lua_pushnil(L);
        return 1;
    }
    LuaToAddonMgr::PushObject(vorn::Var::FromEngine(GCOptimize::X_GetComponent<W>(found)));
    return 1;
}

// Shared body of Enable and Disable. The row name is chosen from the value, so the error for a
// missing object names the function the script called.
int SetInteractable(lua_State* L, bool value) {
    engine::SceneObject& object =
        SceneObjectArgs::RequireObject(L, value ? "GO_WimbClickEnable" : "GO_WimbClickDisable");
    InteractableComponent::CheckArg(object).SetInteractable(value);
    // The jelly button is optional and holds its own interactable state, so it is set along with
    // the component to keep the two in agreement.
    if (auto* jelly = object.GetComponent<WimbJellyButton>()) jelly->SetInteractable(value);
    return 0;
}

// The transform is passed both as the reference and as the root of the search, so the width is
// measured in the object's own space, not its parent's.
float WidthOfWidgetsUnder(const engine::Transform& t) {
    return engine::UiWidget::CalculateRelativeWidgetBounds(t, t).size().x;
}

}  // namespace

int LuaToWidgets::GetFontString(lua_State* L) {
    return FindWidget<engine::UiLabel>(L, "Cann't find text arguments: Component:GetFontString");
}

// Looks for an engine::UiSprite; an object that has some other kind of textured widget gives nil.
int LuaToWidgets::GetTexture(lua_State* L) {
    return FindWidget<engine::UiSprite>(L, "Cann't find texture arguments: SceneObject:GetTexture");
}

int LuaToWidgets::GetSlider(lua_State* L) {
    return FindWidget<engine::UiSlider>(L, "Cann't find texture arguments: SceneObject:GetSlider");
}

int LuaToWidgets::Enable(lua_State* L) { return SetInteractable(L, true); }
int LuaToWidgets::Disable(lua_State* L) { return SetInteractable(L, false); }

int LuaToWidgets::SetDrawFlip(lua_State* L) {
    auto* sprite = LuaRgsHelper::GetComponent<engine::UiBasicSprite>(1);
    if (!sprite) return 0;
    // A value that is not a number reads as 0. Clamping before the cast keeps the enum within 0 to
    // 3: 7 becomes 3 and -2 becomes 0.
    const std::int32_t flip = std::clamp(engine::SaturatingInt32(lua_tonumber(L, 2)), 0, 3);
    sprite->SetFlip(static_cast<engine::UiFlip>(flip));
    return 0;
}

int LuaToWidgets::GO_GetWimbLeftPad(lua_State* L) {
    engine::SceneObject& object = SceneObjectArgs::RequireObject(L, "GO_GetWimbLeftPad");
    // The number given is the whole width of the widgets under the object.
    lua_pushnumber(L, WidthOfWidgetsUnder(object.transform()));
    return 1;
}

int LuaToWidgets::GO_SetWimbDocking(lua_State* L) {
    engine::SceneObject& object = SceneObjectArgs::RequireObject(L, "GO_SetWimbDocking");
    const float x = LuaRgsHelper::Get<float>(2);
    engine::SceneObject* parent = object.parent();
    // A root object has no width to dock against, so it stays where it is and no error is raised.
    if (!parent) return 0;
    const float w = WidthOfWidgetsUnder(object.transform());
    const float W = WidthOfWidgetsUnder(parent->transform());
    engine::Vector3 local = object.transform().localPosition();
    // With x = 10, a parent width of 400 and an own width of 100 this is 10 - 200 + 150 = -40.
    // While the parent is at least as wide, its width cancels out and the result is x less half
    // the own width. Only x changes; y and z are written back as read.
    local.x = x - W * 0.5f + std::fabs(W - w) * 0.5f;
    object.transform().SetLocalPosition(local);
    return 0;
}

void LuaToWidgets::SetStatusShader(WimbLazyTexture& widget, bool grey) {
    widget.SetShader(WimbShaderMgr::Load(kStatusShader[grey ? 0 : 1], false));
    engine::UiWidget::MarkParentAsChanged(widget.sceneObject());
}

void LuaToWidgets::SetGrayscale(engine::SceneObject& object, bool grey) {
    // Inactive or disabled widgets are skipped and keep the shader they have, so one that is
    // activated later needs another call.
    for (WimbLazyTexture* widget : object.GetComponentsInChildren<WimbLazyTexture>())
        if (widget->isActiveAndEnabled()) SetStatusShader(*widget, grey);
}

int LuaToWidgets::GO_SetWimbGrayscale(lua_State* L) {
    engine::SceneObject& object = SceneObjectArgs::RequireObject(L, "GO_SetWimbGrayscale");
    // Script truth applies: nil, false or a missing argument restores the normal shader, while any
    // other value, the number 0 included, turns the widgets grey.
    SetGrayscale(object, lua_toboolean(L, 2) != 0);
    return 0;
}

int LuaToWidgets::GO_SetWimbDrawAlpha(lua_State* L) {
    engine::SceneObject* object = LuaRgsHelper::GetSceneObject(1);
    engine::UiPanel* panel = object ? object->GetComponent<engine::UiPanel>() : nullptr;
    // An object without a panel is ignored without an error. A missing or non-numeric alpha reads
    // as 0, and the value is not clamped here.
    if (panel) panel->SetAlpha(static_cast<float>(lua_tonumber(L, 2)));
    return 0;
}

// The finders, Enable and Disable serve both these rows and the widget classes, so a change to one
// of them shows in both places.
void LuaToWidgets::SetSceneObjectBodies() {
    LuaToSceneObject::SetBody("GO_GetWimbLeftPad", &GO_GetWimbLeftPad);
    LuaToSceneObject::SetBody("GO_GetFontString", &GetFontString);
    LuaToSceneObject::SetBody("GO_GetWimbTexture", &GetTexture);
    LuaToSceneObject::SetBody("GO_GetWimbSlider", &GetSlider);
    LuaToSceneObject::SetBody("GO_WimbClickEnable", &Enable);
    LuaToSceneObject::SetBody("GO_WimbClickDisable", &Disable);
    LuaToSceneObject::SetBody("GO_SetWimbDocking", &GO_SetWimbDocking);
    LuaToSceneObject::SetBody("GO_SetWimbGrayscale", &GO_SetWimbGrayscale);
    LuaToSceneObject::SetBody("GO_SetWimbDrawAlpha", &GO_SetWimbDrawAlpha);
}
