// The script module "Qvix" and the class "LuaCSFrame" against the real runtime.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "assets/AssetBundleManager.h"
#include "engine/Application.h"
#include "engine/BoxCollider.h"
#include "engine/Files.h"
#include "platform/Jux3BundleArchive.h"
#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/Template.h"
#include "ui/script/QvixFixture.h"
#include "ui/tools/TouchFixture.h"

namespace qvixtest {
namespace {

using ::testing::HasSubstr;

// Drives the Qvix module and the frame methods from Lua and compares return values, error texts
// and the log of what the frames' add-on was told. Calls() hands out that log and empties it, so a
// bare call marks the point from which a test listens. Destroying a frame frees its name at once,
// but its object lives until the frame ends, so the tests call RunFrames(1) before they look at
// the aftermath. Tests that create frames first call MakeUiRoot, which sets the statics for the
// parent canvas and the camera.
class QvixModule : public QvixFixture {};

TEST_F(QvixModule, UsageTextsAreRaisedOnAWrongCount) {
    MakeUiRoot();
    // CreateFrame returns the script table; the frame's own methods are reached through its
    // Component field.
    ASSERT_EQ(Run("f = Qvix.CreateFrame('F', tpl).Component"), "");
    // With a colon the self is passed unseen, so f:Hide(1) has one argument too many. With a dot
    // the first argument is the self, which lets the later cases pass a wrong one.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Qvix.CreateFrame('X')", "Usage: CreateFrame(\"name\", \"template\")"},
        {"Qvix.CreateFrame('X', tpl, 1)", "Usage: CreateFrame(\"name\", \"template\")"},
        {"Qvix.DestroyFrame()", "Usage: DestroyFrame(\"frameName\")"},
        {"Qvix.DestroyFrame('a', 'b')", "Usage: DestroyFrame(\"frameName\")"},
        {"f:RegisterEvent()", "Usage: RegisterEvent(\"event\")"},
        {"f:UnregisterEvent()", "Usage: UnregisterEvent(\"event\")"},
        {"f:GetName(1)", "Usage: GetName()"},
        {"f:SetFrameStrata()", "Usage: SetFrameStrata(\"Strata\")"},
        {"f:SetFrameLevel()", "Usage: SetFrameLevel(\"frameLevel\")"},
        {"f:Hide(1)", "Usage: Hide()"},
        {"f:IsShown(1)", "Usage: IsShown()"},
        // The count comes before self.
        {"f.Hide(5, 6)", "Usage: Hide()"},
        // A wrong self.
        {"f.Hide(5)", "invalid arguments to method: Frame:Hide"},
        {"f.RegisterEvent(Qvix, 'E')", "invalid arguments to method: Frame:RegisterEvent"},
        {"f.GetFrameStrata({})", "invalid arguments to method: Frame:GetFrameStrata"},
        {"f.Show(nil)", "invalid arguments to method: Frame:Show"},
        {"f.GetName(5)", "invalid self to method: LuaToScriptObject:GetName"},
    };
    // Run gives an empty text on success, so a call that wrongly goes through fails the match too.
    for (const auto& [code, text] : cases) EXPECT_THAT(Run(code), HasSubstr(text)) << code;
}

TEST_F(QvixModule, CreateFrameGivesOneTableUntilTheFrameIsDestroyed) {
    MakeUiRoot();
    // Empties the log, so that the count of loads below starts from here.
    Calls();
    ASSERT_EQ(Run("a = Qvix.CreateFrame('Shop', tpl) b = Qvix.CreateFrame('Shop', tpl)"), "");
    EXPECT_EQ(Eval("a ~= nil and a == b and Qvix.Shop == a"), "true");
    EXPECT_EQ(Eval("a.Component:GetName()"), "Shop");
    EXPECT_EQ(Calls(), "load form") << "one frame, loaded once (before it is renamed)";

    // The number 5 names no frame, and the call must pass without an error.
    ASSERT_EQ(Run("Qvix.DestroyFrame('Shop') Qvix.DestroyFrame(5)"), "");
    EXPECT_EQ(Eval("Qvix.Shop == a"), "true") << "the object goes at the end of the frame";
    RunFrames(1);
    EXPECT_EQ(Eval("Qvix.Shop"), "nil");
    EXPECT_EQ(Calls(), "destroy Shop");
}

TEST_F(QvixModule, AFrameMadeAgainInTheFrameOfItsDestroyKeepsItsEntry) {
    MakeUiRoot();
    ASSERT_EQ(Run("a = Qvix.CreateFrame('Shop', tpl)"), "");
    // The name is free as soon as DestroyFrame returns, so the second CreateFrame makes a new
    // frame while the old object still waits for its end.
    ASSERT_EQ(Run("Qvix.DestroyFrame('Shop') b = Qvix.CreateFrame('Shop', tpl)"), "");
    EXPECT_EQ(Eval("b ~= nil and b ~= a and Qvix.Shop == b"), "true");
    Calls();
    RunFrames(1);
    EXPECT_EQ(Calls(), "destroy Shop") << "the old frame goes";
    // The old frame clears its entry when it goes, but just if the entry still holds its own
    // table. Clearing by name alone would wipe the new frame's entry.
    EXPECT_EQ(Eval("Qvix.Shop == b"), "true") << "the new frame keeps its entry";
    EXPECT_TRUE(Registered("Shop"));

    // An entry a script put there itself is not the frame's either.
    ASSERT_EQ(Run("Qvix.DestroyFrame('Shop')"), "");
    // The same rule with a value that is no frame: the dying frame finds 'mine' instead of its
    // table and leaves it.
    ASSERT_EQ(Run("Qvix.Shop = 'mine'"), "");
    RunFrames(1);
    EXPECT_EQ(Eval("Qvix.Shop"), "mine");
}

TEST_F(QvixModule, FramesThatGiveNoTable) {
    MakeUiRoot();
    // The empty name: registered, stored nowhere.
    EXPECT_EQ(Eval("type(Qvix.CreateFrame('', tpl))"), "table");
    EXPECT_TRUE(Registered(""));
    // rawget reads the stored entry itself, so nothing the module's metatable might answer can
    // hide a stray one.
    EXPECT_EQ(Eval("rawget(Qvix, '')"), "nil");
    // No template.
    EXPECT_EQ(Eval("Qvix.CreateFrame('X', 5)"), "nil");
    EXPECT_FALSE(Registered("X"));
    // No add-on: the frame stays registered.
    engine::Template lost(R"({"name": "lost", "components": [{"type": "LuaCSFrame", "fields": {"m_addon": "nosuch"}}]})",
                          "lost");
    PushGlobal("lost", &lost);
    // The template names an add-on that does not exist, so there is no table to return or store,
    // yet the frame itself has been made and registered.
    EXPECT_EQ(Eval("Qvix.CreateFrame('Lost', lost)"), "nil");
    EXPECT_TRUE(Registered("Lost"));
    EXPECT_EQ(Eval("rawget(Qvix, 'Lost')"), "nil");
    // A frame destroyed outside the registry.
    LuaCSFrame* gone = MakeFrame("Gone");
    ASSERT_NE(gone, nullptr);
    // This goes around DestroyFrame, so the name stays taken by a dead frame. CreateFrame then
    // gives nil instead of making a new one.
    engine::Object::DestroyImmediate(&gone->sceneObject());
    EXPECT_EQ(Eval("Qvix.CreateFrame('Gone', tpl)"), "nil");
}

TEST_F(QvixModule, AModuleGlobalThatIsNoTableIsLeftAlone) {
    MakeUiRoot();
    // Q keeps the module reachable while the global holds a number. Storing the frame's entry goes
    // through the global, so creating and destroying must both cope with finding no table there.
    ASSERT_EQ(Run("Q = Qvix Qvix = 7"), "");
    EXPECT_EQ(Eval("type(Q.CreateFrame('Shop', tpl))"), "table");
    EXPECT_EQ(Eval("Qvix"), "7");
    ASSERT_EQ(Run("Q.DestroyFrame('Shop')"), "");
    RunFrames(1);  // the frame's destruction finds no table either
    EXPECT_EQ(Eval("Qvix"), "7");
}

TEST_F(QvixModule, TheFrameStackSkipsEmptyNames) {
    // The stack outlives a single test, so leftovers are popped first; the loop ends at the nil of
    // an empty stack.
    ASSERT_EQ(Run("while Qvix.PopFrameStack() do end"), "");
    // The empty name in the middle is dropped, so the pops give B, A and then nil.
    ASSERT_EQ(Run("Qvix.PushFrameStack('A') Qvix.PushFrameStack('') Qvix.PushFrameStack('B')"), "");
    EXPECT_EQ(Eval("Qvix.PopFrameStack()"), "B");
    EXPECT_EQ(Eval("Qvix.PopFrameStack()"), "A");
    EXPECT_EQ(Eval("Qvix.PopFrameStack()"), "nil");
}

TEST_F(QvixModule, SendWimbEventReachesTheSubscribersOnce) {
    MakeUiRoot();
    // Registering twice must count as one subscription: one event gives one delivery, and the
    // single UnregisterEvent below ends it.
    ASSERT_EQ(Run("f = Qvix.CreateFrame('Shop', tpl).Component f:RegisterEvent('X') f:RegisterEvent('X')"), "");
    ASSERT_EQ(Run("Qvix.CreateFrame('Other', tpl)"), "");
    Calls();
    ASSERT_EQ(Run("Qvix.SendWimbEvent('X') Qvix.SendWimbEvent('Y')"), "");
    // Other never subscribed and Y has no subscriber, so neither leaves a trace in the log.
    EXPECT_EQ(Calls(), "event Shop X") << "a double subscription delivers once";
    ASSERT_EQ(Run("f:UnregisterEvent('X') Qvix.SendWimbEvent('X')"), "");
    EXPECT_EQ(Calls(), "");
}

TEST_F(QvixModule, PointsNeedTheUiCameraAndRoundTrip) {
    // Without the camera the functions return no value at all, which select('#') shows as 0; a
    // returned nil would count as 1. GetWimbParent does return a nil.
    EXPECT_EQ(Eval("select('#', Qvix.WorldToScreenPoint({x = 1, y = 2, z = 0}))"), "0");
    EXPECT_EQ(Eval("select('#', Qvix.ScreenToWorldPoint({x = 1, y = 2, z = 0}))"), "0");
    EXPECT_EQ(Eval("Qvix.GetWimbParent()"), "nil");

    // A root away from the origin shows that its position enters the conversion: the middle of the
    // 720 x 1280 screen, (360, 640), must map to (100, 50).
    engine::SceneObject* canvas = MakeUiRoot({100, 50, 0});
    EXPECT_EQ(Eval("Qvix.GetWimbParent():GO_Find('camera') ~= nil"), "true");
    EXPECT_EQ(canvas, M5UI2DParent::ParentCanvas.Get());
    // The point has no z, which counts as 0.
    EXPECT_EQ(Eval("Qvix.ScreenToWorldPoint({x = 360, y = 640})"), "(100.00, 50.00, 0.00)") << "the centre is the root";
    EXPECT_EQ(Eval("Qvix.WorldToScreenPoint({x = 100, y = 50, z = 0})"), "(360.00, 640.00, 0.00)");
    EXPECT_EQ(Eval("Qvix.WorldToScreenPoint(Qvix.ScreenToWorldPoint({x = 17, y = 1203}))"), "(17.00, 1203.00, 0.00)");
    EXPECT_EQ(Eval("Qvix.ScreenToWorldPoint(Qvix.WorldToScreenPoint({x = 100, y = 50, z = 7}))"), "(100.00, 50.00, 7.00)")
        << "the inverse keeps the depth";
    EXPECT_EQ(Eval("Qvix.WorldToScreenPoint(Qvix.ScreenToWorldPoint({x = 17, y = 1203, z = -3}))"),
              "(17.00, 1203.00, -3.00)");
}

TEST_F(QvixModule, TouchesAreThoseBeingDelivered) {
    MakeUiRoot();
    auto source = std::make_unique<touchtest::QueueSource>();
    // Input takes ownership of the source with the move below; the plain pointer is kept to feed
    // fingers into it and is valid as long as Input holds the source.
    touchtest::QueueSource* queue = source.get();
    engine::Input::Reset();
    engine::Input::SetSource(std::move(source));
    engine::SceneObject* pad = engine::SceneObject::Create("pad", M5UI2DParent::ParentCanvas.Get());
    pad->AddComponent<engine::BoxCollider>()->size = {400, 400, 0};
    PushGlobal("pad", pad);
    // Outside a delivery both functions return no values, so the two counts add up to 0. The
    // handler notes the current and the last position of each drag.
    ASSERT_EQ(Run(R"(
        outside = select('#', Qvix.GetTouchPos()) + select('#', Qvix.GetLastTouchPos())
        drags = {}
        pad:GO_SetScript('OnDrag', function()
            drags[#drags + 1] = tostring(Qvix.GetTouchPos()) .. ' ' .. tostring(Qvix.GetLastTouchPos())
        end))"),
              "");
    EXPECT_EQ(Eval("outside"), "0");
    using touchtest::Action;
    auto finger = [](Action action, float x, float y) { return touchtest::Finger(0, action, x, y); };
    // The press gives no drag. The first move reports 390 with 360 as the last position, the
    // second 400, 650 with 390, 640: the last position is that of the previous step, not of the
    // press. The release adds no entry.
    queue->mPending = {finger(Action::Began, 360, 640)};
    RunFrames(1);
    queue->mPending = {finger(Action::Moved, 390, 640)};
    RunFrames(1);
    queue->mPending = {finger(Action::Moved, 400, 650)};
    RunFrames(1);
    queue->mPending = {finger(Action::Ended, 400, 650)};
    RunFrames(1);
    engine::Input::Reset();
    EXPECT_EQ(Eval("table.concat(drags, '|')"), "(390.00, 640.00, 0.00) (360.00, 640.00, 0.00)|(400.00, 650.00, 0.00) (390.00, 640.00, 0.00)");
    EXPECT_EQ(Eval("select('#', Qvix.GetTouchPos())"), "0");
}

TEST_F(QvixModule, ShowHideAndDepth) {
    MakeUiRoot();
    ASSERT_EQ(Run("hud = Qvix.CreateFrame('Hud', tpl) f = hud.Component"), "");
    EXPECT_EQ(Eval("f:IsShown()"), "false") << "a new frame waits in the background";
    // Without an argument the frame is placed at depth 0; the later Show(2) moves the shown frame
    // to z 1280.
    ASSERT_EQ(Run("f:Show()"), "");
    EXPECT_EQ(Eval("table.concat({hud.sceneObject:GO_GetPosition()}, ',')"), "0,0,0");
    EXPECT_EQ(Eval("f:IsShown()"), "true");
    ASSERT_EQ(Run("f:Show(2)"), "");
    EXPECT_EQ(Eval("table.concat({hud.sceneObject:GO_GetPosition()}, ',')"), "0,0,1280");
    ASSERT_EQ(Run("f:Hide()"), "");
    EXPECT_EQ(Eval("f:IsShown()"), "false");
    // Self may be the frame's scene object too.
    ASSERT_EQ(Run("LuaCSFrameShow = f.Show LuaCSFrameShow(hud.sceneObject)"), "");
    // The scene object was passed as self, and the call still found the frame on it.
    EXPECT_EQ(Eval("f:IsShown()"), "true");
}

TEST_F(QvixModule, StrataByNameOnly) {
    MakeUiRoot();
    ASSERT_EQ(Run("f = Qvix.CreateFrame('Hud', tpl).Component"), "");
    EXPECT_EQ(Eval("f:GetFrameStrata()"), "0") << "a new frame's slot holds 0";
    ASSERT_EQ(Run("f:SetFrameStrata('DIALOG')"), "");
    EXPECT_EQ(Eval("f:GetFrameStrata()"), "DIALOG");
    // The script gets the name, while the C++ side holds the number 500 for it.
    EXPECT_EQ(M5UI2DParent::GetLuaCSFrame("Hud")->GetFrameStrata(), 500);
    // Wrong case, the number as text and the empty name all raise an error, and the strata set
    // before must survive them.
    for (const char* bad : {"dialog", "500", ""})
        EXPECT_NE(Run(std::string("f:SetFrameStrata('") + bad + "')"), "") << bad;
    EXPECT_EQ(Eval("f:GetFrameStrata()"), "DIALOG");
    ASSERT_EQ(Run("f:SetFrameLevel(3)"), "");
    EXPECT_EQ(Eval("f:GetFrameLevel()"), "3");
    EXPECT_EQ(Eval("f:GetName()"), "Hud");
    EXPECT_EQ(Eval("f:GetClassType() ~= nil"), "true");
}

TEST_F(QvixModule, CacheAssetGivesTheIndexedTemplateOrNil) {
    MakeUiRoot();
    // The index ties asset paths to bundles and has to be written, like the bundle itself, before
    // Init runs below.
    AddFile("ab_idx.txt", "hud.jux3");
    ASSERT_TRUE(engine::Files::WriteAllAtomic(
        Content() / "hud.jux3",
        jux::Jux3BundleArchive::Build({{"Assets/Data/ui/hud.tpl",
                                        R"({"name": "hud", "components": [{"type": "LuaCSFrame",
                                            "fields": {"m_addon": "panel"}}]})"}})));
    engine::Application::SetIsPlaying(true);
    Plumo::AssetBundleManager::Reset();
    Plumo::AssetBundleManager::Init();
    // The script asks for 'ui/hud', without the Assets/Data/ prefix and the .tpl ending under
    // which the bundle stores it. That CreateFrame returns a table proves the result is a usable
    // template.
    EXPECT_EQ(Eval("type(Qvix.CreateFrame('Hud', Tarvel.CacheAsset('ui/hud')))"), "table");
    EXPECT_EQ(Eval("Tarvel.CacheAsset('ui/hud') ~= nil"), "true") << "from the cache the second time";
    EXPECT_EQ(Eval("Tarvel.CacheAsset('ui/none')"), "nil");
}

}  // namespace
}  // namespace qvixtest
