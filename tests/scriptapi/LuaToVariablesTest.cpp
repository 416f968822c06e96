// The component that binds a scene object to an add-on: the self table, the add-on's
// OnLoad, OnData, OnEvent and OnDestroy, and the template fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TarvelFixture.h"
#include "engine/Template.h"
#include "engine/UiLabel.h"
#include "engine/UiToolkit.h"
#include "engine/UiControls.h"
#include "scriptapi/LuaToVariables.h"
#include "support/TestSupport.h"

namespace scriptapitest {
namespace {

// A component that answers as a script UI frame does.
class TestFrame : public LuaToVariables {
public:
    // The frame destruction test depends on this answer: with true, destroying the component also
    // clears the Qvix entry that bears its object's name.
    bool IsFrame() const override { return true; }
};

// Each test starts with the add-ons written but not yet bound. The shop add-on reports back
// through two Lua globals: calls, a list that Calls() reads and empties, and held, whose weak
// values let a test watch the self table without keeping it alive.
class Binding : public TarvelFixture {
protected:
    // With the flag off, the base SetUp installs the libraries but does not start the runtime,
    // which leaves room to write the manifest and sources first. SetUp then calls Start itself as
    // its last step.
    Binding() { mStartTarvel = false; }

    void SetUp() override {
        TarvelFixture::SetUp();
        engine::UiToolkit::Register();
        // The name nowhere is left out of this list on purpose: the test of a missing add-on binds
        // to it and expects the lookup to fail.
        Manifest(R"({"lua_core": {"files": []},
                     "shop": {"files": ["lua/src/shop/main"]},
                     "plain": {"files": ["lua/src/plain/main"]},
                     "killer": {"files": ["lua/src/killer/main"]},
                     "selfkill": {"files": ["lua/src/selfkill/main"]}})");
        // Its first load deletes the binding of the object in the global `victim`.
        Source("lua/src/killer/main", R"(
            victim:GO_DeleteComponent('LuaToVariables', true)
            _G.killer_ran = true
            function OnLoad(self) _G.killer_loaded = true end)");
        // Its OnDestroy deletes its own binding at once.
        Source("lua/src/selfkill/main", R"(
            function OnDestroy(self)
                _G.destroys = (_G.destroys or 0) + 1
                self.sceneObject:GO_DeleteComponent('LuaToVariables', true)
                _G.after = tostring(self.Component ~= nil)
            end)");
        // calls records what the add-on was called with; keys(t) lists a table's keys.
        Source("lua/src/shop/main", R"(
            _G.calls = _G.calls or {}
            _G.held = _G.held or setmetatable({}, {__mode = 'v'})
            local function note(s) _G.calls[#_G.calls + 1] = s end
            local function keys(t)
                local k = {}
                for name in pairs(t) do k[#k + 1] = name end
                table.sort(k)
                return table.concat(k, ' ')
            end
            function OnLoad(self)
                _G.held.self = self
                note('load ' .. keys(self))
            end
            function OnData(self) note('data ' .. tostring(self == _G.held.self)) end
            function OnEvent(self, name, ...)
                local t = {name}
                for i = 1, select('#', ...) do t[#t + 1] = tostring(select(i, ...)) end
                note('event ' .. table.concat(t, ' '))
            end
            function OnDestroy(self)
                note('destroy ' .. tostring(Qvix.panel) .. ' ' .. tostring(self == _G.held.self))
            end)");
        // This add-on has OnLoad and no other handler, so it serves to show what happens when data
        // or an event finds nobody to receive it.
        Source("lua/src/plain/main", "function OnLoad(self) _G.plain_loads = (_G.plain_loads or 0) + 1 end");
        Start();
    }

    // Reading empties the list, so a test sees just what was recorded since its previous call. The
    // fallback to an empty table covers a test in which the shop file was not loaded: the result
    // is then an empty string.
    std::string Calls() {
        std::string calls = Eval("table.concat(calls or {}, '|')");
        EXPECT_EQ(Run("calls = {}"), "");
        return calls;
    }
    // Since held has weak values, the entry turns nil once no strong reference is left, such as
    // the component's registry slot or a Qvix entry. Two full collections are run because Lua
    // frees an object with a finalizer only in a cycle after the one that finalizes it.
    bool SelfReleased() {
        return Eval("(function() collectgarbage('collect') collectgarbage('collect') return held.self == nil end)()") ==
               "true";
    }

    // Adds the component and names its add-on, but does not bind: the caller runs Init, which
    // looks the add-on up by m_addon, so the name has to be set before that.
    template <class C = LuaToVariables>
    C* Bound(const std::string& addon, engine::SceneObject* object = nullptr) {
        // The default name matters: shop's OnDestroy reads Qvix.panel, and a frame clears the
        // entry under its object's name. A test that relies on either must keep this name.
        if (!object) object = engine::SceneObject::Create("panel", mRoot);
        C* component = object->AddComponent<C>();
        component->m_addon = addon;
        return component;
    }
};

// The "shop" example, in-process as the frame class runs it: a template's component gets
// Init and then OnLoad.
TEST_F(Binding, ATemplatesComponentBuildsTheSelfTableFromItsVariables) {
    // Seven records go in and two become fields. u_title finds the label on title, and u_root
    // yields the object itself. u_icon and u_nolabel point at icon, which carries no components,
    // and neither shows up. title2 points at the same label as u_title with the same kind, and
    // differs in nothing but its name, yet it gets no field either.
    engine::Template shop(R"({"name": "shop",
        "components": [{"type": "LuaToVariables", "fields": {"m_addon": "shop", "m_vars": [
            {"script": 4, "m_name": "u_title", "m_object": {"ref": "title"}},
            {"script": 9, "m_name": "u_icon", "m_object": {"ref": "icon"}},
            {"script": 4, "m_name": "title2", "m_object": {"ref": "title"}},
            {"script": 10, "m_name": "u_root", "m_object": {"ref": ""}},
            {"script": 4, "m_name": "u_nolabel", "m_object": {"ref": "icon"}},
            {"script": 5, "m_name": "u_other", "m_object": {"ref": "icon"}},
            {"script": 10, "m_name": "", "m_object": {"ref": "icon"}}
        ]}}],
        "children": [{"name": "title", "components": [{"type": "UiLabel", "fields": {"text": "Shop"}}]},
                     {"name": "icon"}]})",
                         "shop");
    testsupport::LogCapture log;
    engine::SceneObject* copy = shop.Instantiate(mRoot);
    ASSERT_NE(copy, nullptr);
    auto* binding = copy->GetComponent<LuaToVariables>();
    ASSERT_NE(binding, nullptr);
    // Instantiating keeps all the records, including those that will give no field; the choice is
    // made later, when the self table is built.
    ASSERT_EQ(binding->m_vars.size(), 7u);
    EXPECT_EQ(binding->m_vars[0].script, WimbScriptObject::FontString);
    // The reference leads to the child of this copy, so two copies of one template would not share
    // their title.
    EXPECT_EQ(binding->m_vars[0].m_object.Get(), copy->Find("title"));

    binding->Init();
    binding->CallOnLoadFunction();
    // OnLoad lists the keys in byte order, which is why the capital C of Component comes first. An
    // extra field would lengthen this text, so the check covers the absent records too.
    EXPECT_EQ(Calls(), "load Component sceneObject u_root u_title");
    for (const std::string& error : log.Errors())
        EXPECT_NE(error.find("no font"), std::string::npos) << "only the label's missing font: " << error;

    // The fields hold the objects themselves.
    lua_rawgeti(L, LUA_REGISTRYINDEX, binding->m_ref_self);
    // m_ref_self is the table's slot in the Lua registry. Setting the global pops the pushed
    // table, which leaves the stack level.
    lua_setglobal(L, "self");
    // A reverse search limited to position 0 can match at the start alone, so this is a prefix
    // test; whatever follows the type name is left open.
    EXPECT_EQ(Eval("self.sceneObject").rfind("shop (Engine.SceneObject)", 0), 0u);
    // rawequal skips metamethods, so an object that merely compares equal to nil would not be
    // mistaken for a missing field.
    EXPECT_EQ(Eval("rawequal(self.u_root, nil)"), "false");
    EXPECT_EQ(Eval("self.u_root"), Eval("self.sceneObject"));
    const std::string title = Eval("self.u_title");
    EXPECT_EQ(title.rfind("title", 0), 0u) << title;
    const std::string component = Eval("self.Component");
    EXPECT_EQ(component.rfind("shop", 0), 0u) << component;
}

TEST_F(Binding, InputSliderAndToggleVariablesHandOverTheirWidgets) {
    engine::SceneObject* panel = engine::SceneObject::Create("panel", mRoot);
    auto* input = engine::SceneObject::Create("in", panel)->AddComponent<engine::UiInput>();
    auto* slider = engine::SceneObject::Create("sl", panel)->AddComponent<engine::UiSlider>();
    auto* toggle = engine::SceneObject::Create("tg", panel)->AddComponent<engine::UiToggle>();
    engine::SceneObject* bare = engine::SceneObject::Create("bare", panel);
    auto* binding = Bound("shop", panel);
    auto var = [](WimbScriptObject kind, const char* name, engine::SceneObject* object) {
        return LuaVariable{kind, "", name, engine::Ref<engine::SceneObject>(object)};
    };
    // The records name scene objects, not widgets; the widget is looked up on the object by the
    // record's kind. bare has no slider, so u_bare would be nil, and a nil value leaves no key for
    // OnLoad to list.
    binding->m_vars = {var(WimbScriptObject::InputField, "u_in", &input->sceneObject()),
                       var(WimbScriptObject::Slider, "u_sl", &slider->sceneObject()),
                       var(WimbScriptObject::CheckButton, "u_tg", &toggle->sceneObject()),
                       var(WimbScriptObject::Slider, "u_bare", bare)};
    binding->Init();
    binding->CallOnLoadFunction();
    EXPECT_EQ(Calls(), "load Component sceneObject u_in u_sl u_tg") << "no slider on bare: nil";
}

TEST_F(Binding, ABadVariableRecordIsLoggedAndTheRestIsRead) {
    engine::Template bad(R"({"name": "bad",
        "components": [{"type": "LuaToVariables", "fields": {"m_addon": "shop", "m_vars": [
            {"script": 10, "m_name": "u_a", "size": 3},
            "u_b",
            {"script": 4, "m_name": "u_c"}
        ]}}]})",
                        "bad");
    testsupport::LogCapture log;
    engine::SceneObject* copy = bad.Instantiate(mRoot);
    auto* binding = copy->GetComponent<LuaToVariables>();
    // A faulty record keeps its place in the list, so the ones after it do not move up: u_c is
    // still at index 2.
    ASSERT_EQ(binding->m_vars.size(), 3u);
    EXPECT_EQ(binding->m_vars[0].m_name, "") << "a record with a fault stays default";
    EXPECT_EQ(binding->m_vars[2].m_name, "u_c");
    // One error belongs to the unknown member size and one to the plain string u_b. The third
    // record has no m_object, and that is not counted as a fault.
    ASSERT_EQ(log.Errors().size(), 2u);
    EXPECT_NE(log.Errors()[0].find("no member 'size'"), std::string::npos) << log.Errors()[0];
    EXPECT_EQ(binding->m_addon, "shop");
}

TEST_F(Binding, InitBindsOnceAndAMissingAddonStaysUnbound) {
    LuaToVariables* shop = Bound("shop");
    shop->Init();
    const std::int32_t ref = shop->m_ref_self;
    // A registry slot from 0 up means bound; the missing add-on further down shows -2, which is
    // Lua's LUA_NOREF.
    ASSERT_GE(ref, 0);
    shop->Init();
    EXPECT_EQ(shop->m_ref_self, ref) << "the table is built once";

    testsupport::LogCapture log;
    LuaToVariables* missing = Bound("nowhere", engine::SceneObject::Create("lost", mRoot));
    missing->Init();
    missing->Init();
    ASSERT_EQ(log.Errors().size(), 1u) << "looked up once";
    EXPECT_EQ(log.Errors()[0], "failed init module [nowhere] by [lost]");
    EXPECT_EQ(missing->m_ref_self, -2);
    // These three calls do nothing and log nothing on an unbound component. The count proves it:
    // one error stood before them, and the second one comes from the destruction.
    missing->CallOnLoadFunction();
    missing->CallOnDataFunction();
    missing->CallOnEvent("E", {});
    engine::Object::DestroyImmediate(missing);
    ASSERT_EQ(log.Errors().size(), 2u);
    EXPECT_EQ(log.Errors()[1], "Failed OnDestroy module [nowhere] by [lost]");

    // Without an add-on name nothing is looked up, called or logged.
    LuaToVariables* none = Bound("");
    none->Init();
    // With no name, Init returns without marking itself done, unlike the failed lookup above,
    // which is not tried again.
    EXPECT_FALSE(none->m_ref_IsInit);
    engine::Object::DestroyImmediate(none);
    EXPECT_EQ(log.Errors().size(), 2u);
    // The first component was bound to shop but its OnLoad was not called, so the list is still
    // empty. Binding alone runs no handler.
    EXPECT_EQ(Calls(), "");
}

TEST_F(Binding, AnAddonWhoseFirstLoadDeletesItsBindingStopsTheBinding) {
    testsupport::LogCapture log;
    LuaToVariables* doomed = Bound("killer", engine::SceneObject::Create("doomed", mRoot));
    // The raw pointer dangles once the add-on's file has run, so the check after Init must go
    // through this reference, which turns false when the component is destroyed.
    const engine::Ref<LuaToVariables> alive(doomed);
    LuaToAddonMgr::PushObject(&doomed->sceneObject());
    lua_setglobal(L, "victim");
    const int top = lua_gettop(L);
    // The add-on's file runs inside this call and deletes the very component whose Init is on the
    // stack. Init has to notice that on return and leave without touching its members.
    doomed->Init();
    EXPECT_FALSE(alive) << "deleted by the add-on's file";
    // The flag is set on the line after the deletion, so the file ran on although its binding was
    // gone.
    EXPECT_EQ(Eval("killer_ran"), "true");
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"Failed OnDestroy module [killer] by [doomed]"}))
        << "it went while still unbound";

    // The add-on stays loaded; the next binding to it binds without running it again.
    ASSERT_EQ(Run("victim = nil killer_ran = nil"), "");
    LuaToVariables* next = Bound("killer", engine::SceneObject::Create("next", mRoot));
    next->Init();
    next->CallOnLoadFunction();
    EXPECT_TRUE(next->HasSelf());
    EXPECT_EQ(Eval("killer_ran"), "nil");
    // This OnLoad was defined during that same first run, after the deletion, and the later
    // binding finds it in the loaded add-on.
    EXPECT_EQ(Eval("killer_loaded"), "true");
}

// Destroying the binding (or its object) runs OnDestroy, which deletes the binding again:
// that does nothing, OnDestroy runs once and the binding goes once.
TEST_F(Binding, AnOnDestroyThatDeletesItsOwnBindingRunsOnce) {
    for (bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "its object destroyed" : "the binding destroyed");
        // Both rounds share one Lua state, so the counters have to start afresh or the second
        // round would count the first one's call.
        ASSERT_EQ(Run("destroys = 0 after = nil"), "");
        engine::SceneObject* object = engine::SceneObject::Create("selfish", mRoot);
        LuaToVariables* binding = Bound("selfkill", object);
        binding->Init();
        ASSERT_TRUE(binding->HasSelf());
        mRuntime->RunFrame();
        const engine::Ref<engine::SceneObject> objectAlive(object);
        const engine::Ref<LuaToVariables> alive(binding);
        testsupport::LogCapture log;
        const int top = lua_gettop(L);
        if (whole)
            engine::Object::DestroyImmediate(object);
        else
            engine::Object::DestroyImmediate(binding);
        EXPECT_FALSE(alive);
        // Destroying the binding leaves its object alive (true against true); destroying the
        // object takes both (false against false).
        EXPECT_EQ(objectAlive.Get() != nullptr, !whole);
        EXPECT_EQ(Eval("destroys"), "1") << "OnDestroy is not run a second time";
        // The add-on sets after behind its nested delete, so the value also shows that
        // self.Component was still there at that point.
        EXPECT_EQ(Eval("after"), "true") << "and ran to its end";
        EXPECT_EQ(lua_gettop(L), top);
        EXPECT_TRUE(log.Errors().empty()) << ::testing::PrintToString(log.Errors());
        if (!whole) {
            EXPECT_EQ(object->componentCount(), 0);
        }
    }
}

TEST_F(Binding, ScriptsReachTheSelfTableThroughTheObject) {
    LuaToVariables* shop = Bound("shop");
    LuaToAddonMgr::PushObject(&shop->sceneObject());
    lua_setglobal(L, "obj");
    EXPECT_EQ(Eval("obj.GO_self"), "nil") << "not bound yet";
    shop->Init();
    shop->CallOnLoadFunction();
    // held.self is filled in by OnLoad, so OnLoad must run before this comparison. rawequal asks
    // for the very same table, not a copy.
    EXPECT_EQ(Eval("rawequal(obj.GO_self, held.self)"), "true");
}

TEST_F(Binding, LoadDataAndEventReachTheAddon) {
    LuaToVariables* shop = Bound("shop");
    shop->Init();
    const int top = lua_gettop(L);
    shop->CallOnLoadFunction();
    shop->CallOnDataFunction();
    // The arguments arrive as Lua values of their own kind. The number has to print as 3, without
    // a decimal part, to match the expected text.
    shop->CallOnEvent("BUY", {vorn::Var::FromNumber(3), vorn::Var::FromText("gem"), vorn::Var::FromBool(true)});
    shop->CallOnEvent("NONE", {});
    EXPECT_EQ(lua_gettop(L), top);
    // "data true" says OnData got the same self table as OnLoad. The last entry has no trailing
    // blank, so an empty argument list adds no stray nil.
    EXPECT_EQ(Calls(), "load Component sceneObject|data true|event BUY 3 gem true|event NONE");

    // An add-on without OnEvent or OnData receives nothing, silently.
    testsupport::LogCapture log;
    LuaToVariables* plain = Bound("plain");
    plain->Init();
    plain->CallOnLoadFunction();
    plain->CallOnDataFunction();
    plain->CallOnEvent("BUY", {});
    EXPECT_EQ(Eval("plain_loads"), "1");
    EXPECT_TRUE(log.Errors().empty());
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(Binding, AScriptErrorInTheAddonIsLoggedNotThrown) {
    LuaToVariables* shop = Bound("shop");
    shop->Init();
    // The handler is replaced after Init and the new one is what fails below, so handlers are
    // looked up at each call and not stored when binding.
    ASSERT_EQ(Run("shop.OnData = function(self) error('no data') end"), "");
    testsupport::LogCapture log;
    const int top = lua_gettop(L);
    shop->CallOnDataFunction();
    // The failed call must clear the stack as well, or every faulty frame would leave something
    // behind.
    EXPECT_EQ(lua_gettop(L), top);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(log.Errors()[0].rfind("failed call lua function : ", 0), 0u) << log.Errors()[0];
}

TEST_F(Binding, AFramesDestructionCallsOnDestroyThenClearsItsEntryThenReleasesTheTable) {
    auto* frame = Bound<TestFrame>("shop");
    frame->Init();
    frame->CallOnLoadFunction();
    // The entry CreateFrame makes: the frame's own script table.
    ASSERT_EQ(Run("Qvix.panel = held.self"), "");
    // The text is taken while the table still exists, to compare with what OnDestroy prints. Being
    // a string, it does not keep the table from being collected.
    const std::string own = Eval("tostring(held.self)");
    EXPECT_EQ(Calls(), "load Component sceneObject");
    engine::Object::DestroyImmediate(&frame->sceneObject());
    // The first part shows that Qvix.panel still held the frame's table while OnDestroy ran; the
    // check after it finds the entry cleared.
    EXPECT_EQ(Calls(), "destroy " + own + " true") << "OnDestroy runs first, with the self table";
    EXPECT_EQ(Eval("Qvix.panel"), "nil");
    EXPECT_TRUE(SelfReleased());

    // A component that is not a frame leaves Qvix alone.
    LuaToVariables* plain = Bound("shop");
    plain->Init();
    plain->CallOnLoadFunction();
    // This object is also named panel, so the name would match; what spares the entry is that the
    // component is no frame.
    ASSERT_EQ(Run("Qvix.panel = 'entry'"), "");
    engine::Object::DestroyImmediate(plain);
    EXPECT_EQ(Calls(), "load Component sceneObject|destroy entry true");
    EXPECT_EQ(Eval("Qvix.panel"), "entry");
}

TEST_F(Binding, AComponentOutlivingItsStateCallsAndReleasesNothing) {
    LuaToVariables* shop = Bound("shop");
    shop->Init();
    ASSERT_GE(shop->m_ref_self, 0);
    // Two components are bound to the old state because they meet different ends: this one is
    // destroyed while no state exists, the other after a new one has started.
    LuaToVariables* early = Bound("shop");
    early->Init();
    LuaToAddonMgr::Reset();
    // The fixture's pointer refers to the state that was just closed, so it must not be used until
    // Start has run again.
    L = nullptr;
    {
        // No state at all.
        testsupport::LogCapture log;
        early->CallOnDataFunction();
        engine::Object::DestroyImmediate(early);
        EXPECT_TRUE(log.Errors().empty());
    }
    // A new runtime: the old component's table and add-on are not of this state.
    LuaToAddonMgr::SetRootSource([this]() -> std::optional<LuaToAddonMgr::RootFacts> {
        return LuaToAddonMgr::RootFacts{mRoot, mGamePlay, mStartTick};
    });
    // This follows the order of the fixture's own SetUp: the libraries are installed before the
    // runtime starts.
    ScriptApi::Install();
    Start();
    testsupport::LogCapture log;
    const int top = lua_gettop(L);
    // The component still carries a slot number from the old registry. In the new registry the
    // same number may belong to an unrelated value, so it must be neither called nor released.
    shop->CallOnLoadFunction();
    shop->CallOnEvent("E", {});
    engine::Object::DestroyImmediate(shop);
    // Loading the shop file would already create this table, so nil shows that not even the file
    // was run.
    EXPECT_EQ(Eval("calls"), "nil") << "nothing ran in the new state";
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_TRUE(log.Errors().empty());
}

}  // namespace
}  // namespace scriptapitest
