// The scene-object library reaches the lazy texture by its script type name: the function
// GO_GetWimbLazyTexture with its child selection, and a variable of kind 9 of a binding.
#include <gtest/gtest.h>

#include <string>

#include "engine/Template.h"
#include "engine/UiToolkit.h"
#include "script/LuaToAddonMgr.h"
#include "scriptapi/LuaToVariables.h"
#include "scriptapi/TarvelFixture.h"
#include "ui/widgets/WimbLazyTexture.h"
#include "ui/widgets/WimbWidgets.h"

namespace {

// Runs the real script side against scene objects that carry lazy textures. The fixture writes an
// addon whose OnLoad copies two binding variables into globals, since Eval can read only what Lua
// can reach by name. The test first calls the library function on an object, then instantiates a
// template whose binding hands over the same widget type.
class WimbTextureSeam : public scriptapitest::TarvelFixture {
protected:
    // Keeps the base SetUp from starting, because the manifest and source must exist before
    // Start() runs.
    WimbTextureSeam() { mStartTarvel = false; }
    void SetUp() override {
        TarvelFixture::SetUp();
        engine::UiToolkit::Register();
        Manifest(R"({"lua_core": {"files": []}, "shop": {"files": ["lua/src/shop/main"]}})");
        Source("lua/src/shop/main", "function OnLoad(self) _G.icon = self.u_icon; _G.none = self.u_none end");
        Start();
        WimbWidgets::Register();
    }
};

TEST_F(WimbTextureSeam, TheLibraryFindsTheWidgetByItsSelectionAndAVariableOfKind9HandsItOver) {
    engine::SceneObject* obj = engine::SceneObject::Create("obj", mRoot);
    engine::SceneObject* pic = engine::SceneObject::Create("pic", obj);
    pic->AddComponent<WimbLazyTexture>();
    // The parent has a widget of its own, so a call without a selection can be told from one that
    // picks a child.
    obj->AddComponent<WimbLazyTexture>();
    engine::SceneObject::Create("plain", obj);
    LuaToAddonMgr::PushObject(obj);
    lua_setglobal(L, "obj");
    const std::string self = Eval("obj:GO_GetWimbLazyTexture()");
    // rfind from position 0 equal to 0 is a starts-with check; whatever follows the type name is
    // left open.
    EXPECT_EQ(self.rfind("obj (WimbLazyTexture)", 0), 0u) << self;
    const std::string child = Eval("obj:GO_GetWimbLazyTexture(0)");
    EXPECT_EQ(child.rfind("pic (WimbLazyTexture)", 0), 0u) << child;
    EXPECT_EQ(Eval("tostring(obj:GO_GetWimbLazyTexture('pic')) == tostring(obj:GO_GetWimbLazyTexture(0))"), "true");
    EXPECT_EQ(Eval("obj:GO_GetWimbLazyTexture('plain')"), "nil");
    // The children are numbered 0 and 1, so 5 selects nothing and gives nil, as does a child
    // without the widget.
    EXPECT_EQ(Eval("obj:GO_GetWimbLazyTexture(5)"), "nil");

    engine::Template shop(R"({"name": "shop",
        "components": [{"type": "LuaToVariables", "fields": {"m_addon": "shop", "m_vars": [
            {"script": 9, "m_name": "u_icon", "m_object": {"ref": "icon"}},
            {"script": 9, "m_name": "u_none", "m_object": {"ref": "plain"}}]}}],
        "children": [{"name": "icon", "components": [{"type": "WimbLazyTexture", "fields": {"fileUri": "ui/a"}}]},
                     {"name": "plain"}]})",
                          "shop");
    engine::SceneObject* copy = shop.Instantiate(mRoot);
    auto* binding = copy->GetComponent<LuaToVariables>();
    // Init comes before OnLoad, which reads the variables from self.
    binding->Init();
    binding->CallOnLoadFunction();
    const std::string icon = Eval("icon");
    EXPECT_EQ(icon.rfind("icon (WimbLazyTexture)", 0), 0u) << icon;
    EXPECT_EQ(Eval("none"), "nil");
}

}  // namespace
