/*
 * Ties the static UI registry to the life of one scene's root object. Awake empties the registry,
 * publishes the parent and camera, and only then calls Init, whose routine needs that parent to
 * create the start frame. OnDestroy undoes this.
 */
#include "ui/root/GlueScreen.h"

#include "assets/AssetBundleManager.h"
#include "engine/FieldTable.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "engine/UiCamera.h"
#include "engine/UiRoot.h"
#include "ui/root/LuaCSFrame.h"
#include "ui/root/M5UI2DParent.h"

void GlueScreen::Register() { engine::FieldTable::RegisterComponent<GlueScreen>(kTypeName); }

void GlueScreen::Reset() {
    glue_conf_s = k_acct_app1st;
    glue_conf = 1;
    STrans = nullptr;
}

void GlueScreen::Awake() {
    engine::SceneObject& self = sceneObject();
    STrans = &self;
    M5UI2DParent::Clear();
    M5UI2DParent::ParentCanvas = &self;
    if (engine::UiRoot* root = self.GetComponent<engine::UiRoot>()) M5UI2DParent::AdaptWimbPortrait(*root);
    M5UI2DParent::WimbCamera = self.GetComponentInChildren<engine::UiCamera>(true);
    glue_conf = glue_conf_s;
    Init();
}

void GlueScreen::OnDestroy() {
    glue_conf = k_0;
    STrans = nullptr;
    M5UI2DParent::WimbCamera = nullptr;
    M5UI2DParent::ParentCanvas = nullptr;
    M5UI2DParent::Clear();
}

void GlueScreen::Init() {
    if (glue_conf == k_acct_app1st) StartRoutine(GlueScreenStartGame(), "GlueScreenStartGame");
}

void GlueScreen::GlueScreenToACCOUNT() { StartRoutine(GlueScreenStartGame(), "GlueScreenStartGame"); }

engine::Routine GlueScreen::GlueScreenStartGame() {
    // Held by a strong reference because the template is used only after the wait below.
    engine::StrongRef<engine::Template> tpl(Plumo::AssetBundleManager::Load<engine::Template>(kStartTemplate));
    if (!tpl) co_return;
    co_await engine::WaitForNextFrame{};
    if (LuaCSFrame* frame = M5UI2DParent::GetOrCreateFrame(kStartFrame, tpl.Get(), nullptr)) {
        frame->SetFrameStrata(1);
        // GetOrCreateFrame puts a newly made frame to the back, where it would stay without this
        // call.
        frame->BringToFront(0.0f);
    }
    // Tested again because GlueScreenToACCOUNT gets here under any configuration; the event does
    // not depend on the frame having been made.
    if (glue_conf == k_acct_app1st) M5UI2DParent::CallOnEvent(kLoginEvent);
}
