// What the program installs at start beside the start-up hooks: SetVisible goes through the
// UI helpers' SetActive, and the status signals of kv_callback2 reach the UI event bus.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "foundation/kv_callback2.h"
#include "foundation/shell/UiEvents.h"
#include "player/AppWiring.h"
#include "script/LuaToAddonMgr.h"
#include "scriptapi/LuaToScriptObject.h"

namespace {

class AppWiringTest : public ::testing::Test {
protected:
    void TearDown() override {
        player::ResetAppWiring();
        UiEvents::SetSink({});
        LuaToAddonMgr::Reset();
    }
    engine::Runtime mRuntime;
};

TEST_F(AppWiringTest, SetVisibleShowsAnObjectWithItsChildrenAllOffAndSignalsBecomeUiEvents) {
    EXPECT_FALSE(LuaToScriptObject::setActiveHook);
    player::InstallAppWiring();
    ASSERT_TRUE(LuaToScriptObject::setActiveHook);

    // An object off whose only child is off: shown with its child (compatibility mode).
    engine::SceneObject* object = engine::SceneObject::Create("frame");
    engine::SceneObject* child = engine::SceneObject::Create("body", object);
    child->SetActive(false);
    object->SetActive(false);
    LuaToScriptObject::setActiveHook(*object, true);
    EXPECT_TRUE(object->activeSelf());
    EXPECT_TRUE(child->activeSelf());
    LuaToScriptObject::setActiveHook(*object, false);
    EXPECT_FALSE(object->activeSelf());
    EXPECT_TRUE(child->activeSelf());

    std::vector<std::string> events;
    UiEvents::SetSink([&](std::string_view name, UiEvents::Args args) {
        events.push_back(std::string(name) + "/" + std::to_string(args.size()));
    });
    kv_callback2::InvokeSignalS(31, {});
    kv_callback2::InvokeSignalS(14, {});
    kv_callback2::InvokeSignalS(10, {});
    EXPECT_EQ(events, (std::vector<std::string>{"STATUS_ROOM_FAILED/0", "STATUS_GATE_CON_ING/0"}));

    player::ResetAppWiring();
    EXPECT_FALSE(LuaToScriptObject::setActiveHook);
    kv_callback2::InvokeSignalS(31, {});
    EXPECT_EQ(events.size(), 2u) << "the sink went with the wiring";
}

}  // namespace
