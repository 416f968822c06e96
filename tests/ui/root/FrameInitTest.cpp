// A frame whose add-on's first load (inside the frame's creation) deletes the frame
// component: the creation stops there, touches nothing of the gone frame and makes no
// frame of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameFixture.h"
#include "engine/Scene.h"

namespace uiroottest {
namespace {

// findForm(): the scene root named "killerform", the copy being made.
int FindForm(lua_State*) {
    LuaToAddonMgr::PushObject(engine::Scene::Current()->Find("killerform"));
    return 1;
}

class FrameInit : public FrameFixture {
protected:
    void BeforeStart() override {
        Manifest(R"({"lua_core": {"files": []}, "panel": {"files": ["lua/src/panel/main"]},
                     "killer": {"files": ["lua/src/killer/main"]}})");
        Source("lua/src/killer/main", R"(
            findForm():GO_DeleteComponent('LuaToVariables', true)
            _G.killer_ran = true
            function OnLoad(self) _G.killer_loaded = true end)");
    }
};

TEST_F(FrameInit, AFrameDeletedByItsAddonsFirstLoadIsNotMade) {
    SetGlobalFunction("findForm", FindForm);
    engine::Template killer(R"({"name": "killerform",
        "components": [{"type": "LuaCSFrame", "fields": {"m_addon": "killer"}}]})",
                            "killerform");
    testsupport::LogCapture log;
    EXPECT_EQ(M5UI2DParent::GetOrCreateFrame("Killer", &killer, nullptr), nullptr);
    EXPECT_EQ(Eval("killer_ran"), "true");
    EXPECT_EQ(Eval("killer_loaded"), "nil") << "no OnLoad for a frame that is gone";
    EXPECT_FALSE(Registered("Killer"));
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"Failed OnDestroy module [killer] by [killerform]"}));

    // The add-on is loaded now: the next frame of it is made as usual.
    LuaCSFrame* next = M5UI2DParent::GetOrCreateFrame("Next", &killer, nullptr);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(Eval("killer_loaded"), "true");
}

}  // namespace
}  // namespace uiroottest
