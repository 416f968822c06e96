// The event bus: subscriber lists, the delivery of one event to the frames subscribed to
// it, the arguments as scripts see them, and lists that change while a delivery runs.
#include <gtest/gtest.h>

#include <map>
#include <vector>
#include <string>

#include "foundation/shell/GameAppHooks.h"
#include "foundation/shell/UiEvents.h"
#include "engine/Template.h"
#include "scriptapi/TarvelFixture.h"
#include "ui/root/LuaCSFrame.h"
#include "ui/root/M5UI2DParent.h"

namespace uitest {
namespace {

// The frames of a test by object name, for the script-side helpers below.
std::map<std::string, engine::Ref<LuaCSFrame>>& Frames() {
    // The map is static and outlives each test, so SetUp and TearDown both empty it.
    static std::map<std::string, engine::Ref<LuaCSFrame>> frames;
    return frames;
}
LuaCSFrame* FrameArg(lua_State* L, int index) {
    // A lookup with find keeps an unknown name from adding an entry; such a name gives nullptr. An
    // argument that is not a string or number raises a Lua error in luaL_checkstring.
    auto it = Frames().find(luaL_checkstring(L, index));
    return it == Frames().end() ? nullptr : it->second.Get();
}

// bus_sub(event, frame), bus_unsub(event, frame), bus_clearframe(frame), bus_destroy(frame),
// bus_raise(event), bus_clear(): what a handler may do to the bus while it runs.
int BusSub(lua_State* L) {
    M5UI2DParent::BindEventAndFrame(luaL_checkstring(L, 1), FrameArg(L, 2));
    // The count of results for Lua: the helpers return nothing to the script.
    return 0;
}
int BusUnsub(lua_State* L) {
    M5UI2DParent::RemoveEventAndFrame(luaL_checkstring(L, 1), FrameArg(L, 2));
    return 0;
}
int BusClearFrame(lua_State* L) {
    // An unknown name arrives as nullptr, which the bus takes as a request to drop the
    // subscriptions of destroyed frames.
    M5UI2DParent::ClearEventAndFrame(FrameArg(L, 1));
    return 0;
}
int BusDestroy(lua_State* L) {
    // The whole scene object goes at once, not just the frame component, even when the frame's own
    // OnEvent is the caller.
    if (LuaCSFrame* frame = FrameArg(L, 1)) engine::Object::DestroyImmediate(&frame->sceneObject());
    return 0;
}
int BusRaise(lua_State* L) {
    // Called from a handler, this starts a second delivery inside the one still running.
    M5UI2DParent::CallOnEvent(luaL_checkstring(L, 1));
    return 0;
}
int BusClear(lua_State*) {
    M5UI2DParent::Clear();
    return 0;
}

class EventBus : public scriptapitest::TarvelFixture {
protected:
    // The runtime must not start in the base SetUp, because the manifest and the scripts are
    // written first; SetUp below then calls Start itself.
    EventBus() { mStartTarvel = false; }

    void SetUp() override {
        TarvelFixture::SetUp();
        // The templates name this component type as text, so it is registered before a frame is
        // made.
        LuaCSFrame::Register();
        M5UI2DParent::Clear();
        Frames().clear();
        // The add-on "nowhere", used by one test for a frame whose add-on does not load, is absent
        // from this manifest.
        Manifest(R"({"lua_core": {"files": []},
                     "listener": {"files": ["lua/src/listener/main"]},
                     "quiet": {"files": ["lua/src/quiet/main"]}})");
        // calls records "<frame> <event> <type>:<value>..."; actions["<frame> <event>"] runs
        // once, after the call is recorded.
        Source("lua/src/listener/main", R"(
            _G.calls = _G.calls or {}
            _G.actions = _G.actions or {}
            function OnEvent(self, name, ...)
                local me = string.match(tostring(self.sceneObject), '^(%S+)')
                local t = {me, name}
                for i = 1, select('#', ...) do
                    local v = select(i, ...)
                    t[#t + 1] = type(v) .. ':' .. tostring(v)
                end
                _G.calls[#_G.calls + 1] = table.concat(t, ' ')
                local act = _G.actions[me .. ' ' .. name]
                if act then
                    _G.actions[me .. ' ' .. name] = nil
                    act()
                end
            end)");
        // This add-on loads but defines no OnEvent, which gives a frame that can subscribe and yet
        // has nothing to call.
        Source("lua/src/quiet/main", "function OnLoad(self) end");
        Start();
        // The helpers are set once the runtime has started; the scripts look them up by name only
        // when an action runs, so they need not exist when the add-ons load.
        SetGlobalFunction("bus_sub", &BusSub);
        SetGlobalFunction("bus_unsub", &BusUnsub);
        SetGlobalFunction("bus_clearframe", &BusClearFrame);
        SetGlobalFunction("bus_destroy", &BusDestroy);
        SetGlobalFunction("bus_raise", &BusRaise);
        SetGlobalFunction("bus_clear", &BusClear);
    }

    void TearDown() override {
        // Subscriptions and the frame map are emptied before the base class takes the runtime
        // down.
        M5UI2DParent::Clear();
        GameAppHooks::Reset();
        Frames().clear();
        TarvelFixture::TearDown();
    }

    // A frame made from a template with a LuaCSFrame bound to the add-on.
    LuaCSFrame* Frame(const std::string& name, const std::string& addon = "listener") {
        // The name is pasted into the JSON unescaped and the listener reads it back up to the
        // first space, so it must be one plain word without quotes.
        engine::Template tpl(R"({"name": ")" + name + R"(", "components": [{"type": "LuaCSFrame",
                                "fields": {"m_addon": ")" + addon + R"("}}]})",
                             name);
        engine::SceneObject* copy = tpl.Instantiate(mRoot);
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value; the null checks below carry on from a failure.
        EXPECT_NE(copy, nullptr);
        LuaCSFrame* frame = copy ? copy->GetComponent<LuaCSFrame>() : nullptr;
        EXPECT_NE(frame, nullptr);
        if (frame) {
            frame->Init();
            // A later frame with the same name replaces the entry, so the script helpers act on
            // the newest one.
            Frames()[name] = frame;
        }
        return frame;
    }
    void Subscribe(const std::string& event, std::initializer_list<LuaCSFrame*> frames) {
        // The order of the list is the order of subscription, which the expected calls depend on.
        for (LuaCSFrame* frame : frames) M5UI2DParent::BindEventAndFrame(event, frame);
    }
    // The calls recorded since the last look, joined by "|".
    std::string Calls() {
        // The fallback to an empty table covers a test in which no listener has yet created
        // `calls`.
        std::string calls = Eval("table.concat(calls or {}, '|')");
        // Emptying the record makes each check see only the calls made since the one before.
        EXPECT_EQ(Run("calls = {}"), "");
        return calls;
    }
    // The key is "<frame> <event>". The listener script creates `actions`, so it must have run
    // first. It removes an action before running it, so an action that raises its own event does
    // not repeat without end.
    void Action(const std::string& key, const std::string& body) {
        EXPECT_EQ(Run("actions['" + key + "'] = function() " + body + " end"), "");
    }
};

TEST_F(EventBus, SubscribersReceiveInSubscriptionOrderEachOnce) {
    LuaCSFrame* a = Frame("A");
    LuaCSFrame* b = Frame("B");
    LuaCSFrame* c = Frame("C");
    // A and B are given twice, but the list must hold three entries, with the first subscription
    // fixing the place.
    Subscribe("E", {a, b, c, a, b});
    ASSERT_EQ(M5UI2DParent::eventsCSFrame().at("E").list.size(), 3u);
    M5UI2DParent::CallOnEvent("E");
    EXPECT_EQ(Calls(), "A E|B E|C E");

    // Unsubscribing once removes a frame subscribed twice; rejoining puts it last.
    M5UI2DParent::RemoveEventAndFrame("E", b);
    M5UI2DParent::CallOnEvent("E");
    EXPECT_EQ(Calls(), "A E|C E");
    M5UI2DParent::BindEventAndFrame("E", b);
    M5UI2DParent::CallOnEvent("E");
    EXPECT_EQ(Calls(), "A E|C E|B E");

    // Other events, unknown events and unknown frames reach no one and change nothing.
    M5UI2DParent::CallOnEvent("OTHER");
    M5UI2DParent::RemoveEventAndFrame("OTHER", a);
    M5UI2DParent::RemoveEventAndFrame("E", nullptr);
    M5UI2DParent::BindEventAndFrame("E", nullptr);
    // Neither raising nor removing may create a list for an event nobody subscribed to.
    EXPECT_EQ(M5UI2DParent::eventsCSFrame().count("OTHER"), 0u);
    EXPECT_EQ(Calls(), "");

    // A frame leaves every list at once; the emptied lists stay.
    Subscribe("F", {c});
    // C is in both E and F, and this one call takes it out of both.
    M5UI2DParent::ClearEventAndFrame(c);
    M5UI2DParent::CallOnEvent("E");
    M5UI2DParent::CallOnEvent("F");
    EXPECT_EQ(Calls(), "A E|B E");
    EXPECT_TRUE(M5UI2DParent::eventsCSFrame().at("F").list.empty());
}

TEST_F(EventBus, ArgumentsReachTheScriptByKind) {
    LuaCSFrame* a = Frame("A");
    Subscribe("E", {a});
    M5UI2DParent::CallOnEvent("E", {});
    EXPECT_EQ(Calls(), "A E") << "an empty array gives OnEvent(self, name)";

    // One argument of each kind: the integers of different widths, the float and the double all
    // become Lua numbers, a char becomes a string of one character, and nullptr becomes nil.
    const FormatArg args[] = {FormatArg(25),         FormatArg(std::uint8_t{7}), FormatArg(std::int64_t{-3}),
                              FormatArg(1.5f),       FormatArg(0.25),            FormatArg(true),
                              FormatArg(false),      FormatArg("gold"),          FormatArg(std::string()),
                              FormatArg(nullptr),    FormatArg('x')};
    M5UI2DParent::CallOnEvent("E", args);
    // "string:" with nothing after it is the empty string, which stays distinct from the nil that
    // follows.
    EXPECT_EQ(Calls(),
              "A E number:25 number:7 number:-3 number:1.5 number:0.25 boolean:true boolean:false string:gold "
              "string: nil:nil string:x");

    // A nil in the middle keeps the later arguments in place.
    const FormatArg gap[] = {FormatArg(1), FormatArg(), FormatArg(3)};
    // The listener counts with select('#', ...), which includes nils, so a delivery that stopped
    // at the nil or closed the gap would show up here.
    M5UI2DParent::CallOnEvent("E", gap);
    EXPECT_EQ(Calls(), "A E number:1 nil:nil number:3");

    // More arguments than the script stack holds at a call's start all arrive.
    const std::vector<FormatArg> many(300, FormatArg(9));
    // Lua promises a C function only 20 free stack slots, so 300 arguments arrive only if the
    // stack is grown for them.
    M5UI2DParent::CallOnEvent("E", many);
    std::string expected = "A E";
    for (std::size_t i = 0; i < many.size(); ++i) expected += " number:9";
    EXPECT_EQ(Calls(), expected);
}

TEST_F(EventBus, InstalledTheBusReceivesUiEventsAndTheSweepIsTheRootsStep) {
    LuaCSFrame* a = Frame("A");
    Subscribe("ZANDOR_ADD_COINS", {a});
    UiEvents::CallOnEvent("ZANDOR_ADD_COINS", 25, "x");
    // The event is dropped, not queued: the check after Install finds only the second one, with
    // its extra boolean.
    EXPECT_EQ(Calls(), "") << "dropped before Install";

    M5UI2DParent::Install();
    EXPECT_TRUE(UiEvents::HasSink());
    EXPECT_TRUE(GameAppHooks::IsSet(GameAppStep::UiSweep));
    UiEvents::CallOnEvent("ZANDOR_ADD_COINS", 25, "x", true);
    // Nobody subscribes to this event, so it adds nothing to the recorded calls.
    UiEvents::CallOnEvent("ZANDOR_GAMEQUIT");
    EXPECT_EQ(Calls(), "A ZANDOR_ADD_COINS number:25 string:x boolean:true");
    EXPECT_TRUE(GameAppHooks::Run(GameAppStep::UiSweep));
}

TEST_F(EventBus, FramesThatCannotBeCalledAreSkipped) {
    // The capture starts before the frames are made and may hold other errors too, so the check
    // below searches for "boom" instead of expecting a single line.
    testsupport::LogCapture log;
    LuaCSFrame* quiet = Frame("Q", "quiet");       // no OnEvent
    // The frame object still exists and can be subscribed although its add-on is not there.
    LuaCSFrame* lost = Frame("L", "nowhere");      // the add-on did not load
    LuaCSFrame* broken = Frame("X");
    LuaCSFrame* a = Frame("A");
    Subscribe("E", {quiet, lost, broken, a});
    ASSERT_EQ(Run("actions['X E'] = function() error('boom') end"), "");
    M5UI2DParent::CallOnEvent("E");
    // X appears because the listener records a call before it runs the action that fails.
    EXPECT_EQ(Calls(), "X E|A E") << "a failing handler is logged and the next one still runs";
    bool logged = false;
    for (const std::string& error : log.Errors()) logged = logged || error.find("boom") != std::string::npos;
    EXPECT_TRUE(logged);
}

// What a handler does to the bus while a delivery runs, and what the delivery then calls.
TEST_F(EventBus, HandlersThatChangeTheListsDuringADelivery) {
    struct Case {
        const char* what;
        const char* key;     // the handler that acts
        const char* action;  // what it does
        const char* first;   // the calls of the raise
        const char* second;  // the calls of the raise after it
    };
    // Together the cases fix the rules of a delivery: it goes through the subscribers as they
    // stood at the raise, passes over those that have since left or been destroyed, and leaves
    // newcomers for the next raise. A frame that leaves and rejoins is still called once in its
    // old place, then moves to the end.
    const Case cases[] = {
        {"a later subscriber leaves", "A E", "bus_unsub('E', 'B')", "A E|C E", "A E|C E"},
        {"an earlier subscriber leaves", "B E", "bus_unsub('E', 'A')", "A E|B E|C E", "B E|C E"},
        {"the caller leaves", "B E", "bus_unsub('E', 'B')", "A E|B E|C E", "A E|C E"},
        {"a later one leaves and rejoins", "A E", "bus_unsub('E', 'B') bus_sub('E', 'B')", "A E|B E|C E",
         "A E|C E|B E"},
        {"a later one leaves every list", "A E", "bus_clearframe('C')", "A E|B E", "A E|B E"},
        {"a later frame is destroyed", "A E", "bus_destroy('B')", "A E|C E", "A E|C E"},
        {"the caller destroys itself", "A E", "bus_destroy('A')", "A E|B E|C E", "B E|C E"},
        {"a new subscriber", "A E", "bus_sub('E', 'D')", "A E|B E|C E", "A E|B E|C E|D E"},
        {"a nested raise", "A E", "bus_raise('F')", "A E|B F|D F|B E|C E", "A E|B E|C E"},
        {"a raise of the same event", "B E", "bus_raise('E')", "A E|B E|A E|B E|C E|C E", "A E|B E|C E"},
        {"everything is cleared", "A E", "bus_clear()", "A E", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from empty lists and new frames, so the effects of one do not reach the
        // next.
        M5UI2DParent::Clear();
        LuaCSFrame* a = Frame("A");
        LuaCSFrame* b = Frame("B");
        LuaCSFrame* cc = Frame("C");
        LuaCSFrame* d = Frame("D");
        Subscribe("E", {a, b, cc});
        // D listens only to F, so "D E" can appear only after an action subscribes it to E; B is
        // in both lists, so the nested raise calls it for F and then for E.
        Subscribe("F", {b, d});
        Action(c.key, c.action);
        // For the raise of the same event, A and B are called, B's action runs a full inner
        // delivery A, B, C, and the outer one then finishes with C: six calls.
        M5UI2DParent::CallOnEvent("E");
        EXPECT_EQ(Calls(), c.first);
        // The action was used up in the first raise, so this one shows only its lasting effect on
        // the lists.
        M5UI2DParent::CallOnEvent("E");
        EXPECT_EQ(Calls(), c.second);
        // Frames destroyed by an action give null here and are passed over. The map is cleared
        // after the loop, not during it, so the iteration stays valid.
        for (auto& [name, frame] : Frames())
            if (LuaCSFrame* live = frame.Get()) engine::Object::DestroyImmediate(&live->sceneObject());
        Frames().clear();
        // An action that never fired would otherwise run in a later case.
        ASSERT_EQ(Run("actions = {}"), "");
    }
}

TEST_F(EventBus, DeadSubscriptionsAreNeverCalledAndClearingDropsThem) {
    LuaCSFrame* a = Frame("A");
    LuaCSFrame* b = Frame("B");
    Subscribe("E", {a, b});
    Subscribe("F", {b});
    engine::Object::DestroyImmediate(&b->sceneObject());
    M5UI2DParent::CallOnEvent("E");
    EXPECT_EQ(Calls(), "A E");
    // The delivery skips the destroyed B but does not shorten the list.
    EXPECT_EQ(M5UI2DParent::eventsCSFrame().at("E").list.size(), 2u) << "kept until dropped";

    // With nullptr the call removes entries whose frame is gone, in every list: E goes from 2 to 1
    // and F from 1 to 0.
    M5UI2DParent::ClearEventAndFrame(nullptr);
    EXPECT_EQ(M5UI2DParent::eventsCSFrame().at("E").list.size(), 1u);
    EXPECT_TRUE(M5UI2DParent::eventsCSFrame().at("F").list.empty());
    // The live subscription of A must survive the clearing.
    M5UI2DParent::CallOnEvent("E");
    EXPECT_EQ(Calls(), "A E");
}

}  // namespace
}  // namespace uitest
