// The scene-object library through scripts: Engine.SceneObject's functions and properties.
#include <gtest/gtest.h>

#include <string>

#include "TarvelFixture.h"
#include "assets/TemplateManager.h"
#include "engine/Animator.h"
#include "engine/BoxCollider.h"
#include "scriptapi/GameIndexComponent.h"
#include "scriptapi/LuaToSceneObject.h"
#include "scriptapi/LuaToVariables.h"
#include "scriptapi/UpdateComponent.h"

namespace scriptapitest {
namespace {

// What a script sees of a program error.
std::string ProgramError(const std::string& text) { return "[SafeCall] : exception \nstd::runtime_error: " + text; }

// Runs short scripts against Engine.SceneObject over a small tree and checks the outcome from the
// script side and on the C++ objects. Run executes code and gives "" or the error, Eval gives a
// value as text, and ErrorOf gives the error text. S lets a test call a function with any value as
// self. M reaches a property's entry, a pair with the getter at [1] and the setter at [2], both
// called with the object and the property name.
class SceneObjectLib : public TarvelFixture {
protected:
    void SetUp() override {
        TarvelFixture::SetUp();
        TemplateManager::Init();
        mObject = engine::SceneObject::Create("obj", mRoot);
        for (const char* name : {"a", "b", "c"}) engine::SceneObject::Create(name, mObject);
        // Child 1 is b, so the leaf is found from obj as 'b/leaf'.
        engine::SceneObject::Create("leaf", mObject->GetChild(1));
        SetGlobal("obj", mObject);
        // The class, its member table, a name test and a vector as text.
        ASSERT_EQ(Run("S = Engine.SceneObject; M = getmetatable(S)\n"
                      "function N(o) return o and tostring(o):match('^[^ ]+') end\n"
                      "function V(v) return string.format('%g %g %g', v.x + 0, v.y + 0, v.z + 0) end"),
                  "");
    }
    void SetGlobal(const char* name, engine::SceneObject* object) {
        LuaToAddonMgr::PushObject(object);
        lua_setglobal(L, name);
    }
    // A component is wrapped in a Var before it is pushed; the pointer type of the argument picks
    // the overload.
    void SetGlobal(const char* name, engine::Component* component) {
        LuaToAddonMgr::PushObject(vorn::Var::FromEngine(component));
        lua_setglobal(L, name);
    }

    engine::SceneObject* mObject = nullptr;
};

TEST_F(SceneObjectLib, ChildrenByIndexAndPath) {
    EXPECT_EQ(Eval("obj.GO_childCount"), "3");
    EXPECT_EQ(Eval("tostring(obj:GO_GetChild(2)):sub(1, 1)"), "c");
    EXPECT_EQ(Eval("obj:GO_GetChild(3)"), "nil") << "at the child count";
    EXPECT_EQ(Eval("N(obj:GO_GetChild(0).GO_parent)"), "obj");
    // An index past the end gives nil, but a negative one is an error.
    EXPECT_EQ(ErrorOf("obj:GO_GetChild(-1)"), ProgramError("GO_GetChild : negative child index"));
    EXPECT_EQ(Eval("tostring(obj:GO_Find('b/leaf')):sub(1, 4)"), "leaf");
    EXPECT_EQ(Eval("obj:GO_Find('b/none')"), "nil");
}

TEST_F(SceneObjectLib, AMissingObjectIsAProgramErrorNamingTheFunctionUnlessTheRowIgnoresIt) {
    struct Case {
        const char* code;
        const char* function;
    };
    // The functions are called through S with a dot, since nil and 5 have no methods to call with
    // a colon. The property rows call the getter or setter from M for the same reason.
    const Case cases[] = {
        {"S.GO_GetChild(nil, 0)", "GO_GetChild"},
        {"S.GO_SetPosition(5, 1, 2)", "GO_SetPosition"},
        {"S.GO_GetComponent({}, 'DovaZur.GameIndexComponent')", "GO_GetComponent"},
        {"S.Animator_Play(nil, 'run')", "Animator_Play"},
        {"M.GO_index[2](nil, 'GO_index', 4)", "GO_index"},
        {"M.GO_onUpdate[2](nil, 'GO_onUpdate', function() end)", "GO_onUpdate"},
        {"M.GO_active[1](nil, 'GO_active')", "GO_active"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(ErrorOf(c.code), ProgramError(std::string(c.function) + " : no scene object"));
    }
    // This function works on an Animator, so its message names that instead of the scene object.
    EXPECT_EQ(ErrorOf("S.Animator_PlayByParam(nil, 'p', 1, 'run', 0)"),
              ProgramError("Animator_PlayByParam : no Animator"));
    testsupport::LogCapture log;
    EXPECT_EQ(Run("S.GO_DestroySelf(nil); S.GO_PlayAnimation(nil, 'run')"), "") << "both rows ignore it";
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(SceneObjectLib, DestroyChildRecyclesOnlyAnIndexInRange) {
    // With three children both -1 and 3 are out of range and are ignored, whereas GO_GetChild
    // raises an error for -1.
    ASSERT_EQ(Run("obj:GO_DestroyChild(-1); obj:GO_DestroyChild(3)"), "");
    EXPECT_EQ(mObject->childCount(), 3);
    ASSERT_EQ(Run("obj:GO_DestroyChild(1)"), "");
    // No frame has run in between: the child leaves its parent at once.
    EXPECT_EQ(mObject->childCount(), 2);
    EXPECT_EQ(mObject->Find("b"), nullptr);
    // With b gone, c has moved down to index 1. Destroying it leaves only a.
    ASSERT_EQ(Run("c = obj:GO_GetChild(1); c:GO_DestroySelf()"), "");
    EXPECT_EQ(mObject->childCount(), 1);
}

TEST_F(SceneObjectLib, PositionAndScaleKeepZUnlessGiven) {
    mObject->transform().SetLocalPosition({1, 2, 7});
    mObject->transform().SetLocalScale({1, 1, 3});
    // No z is given, so the 7 of the position and the 3 of the scale must survive.
    ASSERT_EQ(Run("obj:GO_SetPosition(4, 5); obj:GO_SetScale(2, 2)"), "");
    // The getter returns three separate numbers, which the table constructor collects.
    EXPECT_EQ(Eval("table.concat({obj:GO_GetPosition()}, ' ')"), "4 5 7");
    EXPECT_EQ(Eval("table.concat({obj:GO_GetScale()}, ' ')"), "2 2 3");
    ASSERT_EQ(Run("obj:GO_SetPosition(4, 5, 5); obj:GO_SetScale(2, 2, 'x')"), "");
    EXPECT_EQ(Eval("table.concat({obj:GO_GetPosition()}, ' ')"), "4 5 5");
    EXPECT_EQ(Eval("table.concat({obj:GO_GetScale()}, ' ')"), "2 2 3") << "a text is no z";
    // A component stands for its object.
    auto* index = mObject->AddComponent<DovaZur::GameIndexComponent>();
    SetGlobal("comp", index);
    ASSERT_EQ(Run("S.GO_SetPosition(comp, 9, 8)"), "");
    // The z of 5 comes from the last GO_SetPosition that gave one.
    EXPECT_EQ(mObject->transform().localPosition(), engine::Vector3(9, 8, 5));
}

TEST_F(SceneObjectLib, RotateDegreeTurnsFromTheCurrentRotation) {
    mObject->transform().SetLocalEulerZ(30);
    // 30 + 60 - 10 = 80. Setting the angle instead of adding to it would end at -10.
    ASSERT_EQ(Run("obj:GO_RotateDegree(60); obj:GO_RotateDegree(-10)"), "");
    EXPECT_NEAR(mObject->transform().localEulerZ(), 80.0f, 1e-3f);
}

TEST_F(SceneObjectLib, WorldPointToLocalByMode) {
    // Mode 1: the point minus the world position, each component to its ceiling.
    mObject->transform().SetLocalPosition({10.5f, 3, 0});
    // 12 - 10.5 = 1.5, whose ceiling is 2; the other two differences are 0.
    EXPECT_EQ(Eval("V(obj:GO_WorldPointToLocal({x = 12, y = 3, z = 0}, 1))"), "2 0 0");
    // The differences are 2.1, -2.9 and -2.9. The ceiling goes towards positive infinity, so the
    // negative ones become -2, not -3.
    EXPECT_EQ(Eval("V(obj:GO_WorldPointToLocal({x = 12.6, y = 0.1, z = -2.9}, 1))"), "3 -2 -2");
    // Otherwise the inverse of the full placement: under a parent at (10, 0) turned a
    // quarter and scaled 2, a child at local (1, 1) sits at world (8, 2); the world point
    // (7.5, 4.6) is (2.3, 1.25) in the parent and (1.3, 0.25) in the child.
    engine::SceneObject* parent = engine::SceneObject::Create("parent", mRoot);
    parent->transform().SetLocalPosition({10, 0, 0});
    parent->transform().SetLocalEulerZ(90);
    parent->transform().SetLocalScale({2, 2, 1});
    engine::SceneObject* child = engine::SceneObject::Create("child", parent);
    child->transform().SetLocalPosition({1, 1, 0});
    SetGlobal("child", child);
    // Mode 1 leaves out the parent's turn and scale: (7.5, 4.6) minus (8, 2) is (-0.5, 2.6), and
    // the ceilings are 0 and 3.
    EXPECT_EQ(Eval("V(child:GO_WorldPointToLocal({x = 7.5, y = 4.6, z = 0}, 1))"), "0 3 0");
    // Only the number 1 selects the plain subtraction. The text '1' and true take the full
    // inverse, as 2 and nil do.
    for (const char* mode : {"2", "'1'", "true", "nil"}) {
        SCOPED_TRACE(mode);
        // The local point (1.3, 0.25) is also taken to its ceiling, giving (2, 1).
        EXPECT_EQ(Eval(std::string("V(child:GO_WorldPointToLocal({x = 7.5, y = 4.6, z = 0}, ") + mode + "))"),
                  "2 1 0");
    }
    EXPECT_EQ(Eval("V(child:GO_WorldPointToLocal({x = 7.5, y = 4.6, z = 0}))"), "2 1 0");
}

TEST_F(SceneObjectLib, WorldPointReadsAndMovesTheWorldPosition) {
    mObject->transform().SetLocalPosition({1, 1, 0});
    engine::SceneObject* a = mObject->GetChild(0);
    a->transform().SetLocalPosition({2, 0, 0});
    SetGlobal("a", a);
    // The parent at (1, 1, 0) plus the local (2, 0, 0).
    EXPECT_EQ(Eval("V(a.GO_worldPoint)"), "3 1 0");
    ASSERT_EQ(Run("a.GO_worldPoint = {x = 0, y = 0, z = 4}"), "");
    // The world point is stored as a local position: (0, 0, 4) minus the parent's (1, 1, 0).
    EXPECT_EQ(a->transform().localPosition(), engine::Vector3(-1, -1, 4));
}

TEST_F(SceneObjectLib, ActiveIsTheOwnFlagAndParentMovesTheObject) {
    engine::SceneObject* a = mObject->GetChild(0);
    SetGlobal("a", a);
    mObject->SetActive(false);
    EXPECT_EQ(Eval("a.GO_active"), "true") << "its own flag under an inactive parent";
    ASSERT_EQ(Run("a.GO_active = false"), "");
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(Eval("N(a.GO_parent)"), "obj");
    ASSERT_EQ(Run("a.GO_parent = nil"), "");
    EXPECT_EQ(a->parent(), nullptr) << "moved to the scene root";
    EXPECT_EQ(Eval("a.GO_parent"), "nil");
    // a has left obj, so the children are now b and c, and index 1 is c.
    ASSERT_EQ(Run("a.GO_parent = obj:GO_GetChild(1)"), "");
    EXPECT_EQ(a->parent(), mObject->Find("c"));
}

TEST_F(SceneObjectLib, IndexAddsItsComponentAlsoWhenRead) {
    // The getter adds a missing GameIndexComponent, whose gameId starts at 0. A read of this
    // property therefore changes the object.
    EXPECT_EQ(Eval("obj.GO_index"), "0");
    auto* index = mObject->GetComponent<DovaZur::GameIndexComponent>();
    ASSERT_NE(index, nullptr);
    ASSERT_EQ(Run("obj.GO_index = 12"), "");
    EXPECT_EQ(index->gameId, 12);
    EXPECT_EQ(Eval("obj.GO_index"), "12");
    std::vector<DovaZur::GameIndexComponent*> all;
    mObject->GetComponents(all);
    // The two reads and the write share the component that the first read added.
    EXPECT_EQ(all.size(), 1u);
}

TEST_F(SceneObjectLib, DepthIsTheColliderCentreZAndInertWithoutOne) {
    // Counting the results tells a getter that returns nothing from one that returns nil; a plain
    // property read shows nil for both.
    EXPECT_EQ(Eval("select('#', M.GO_depth[1](obj, 'GO_depth'))"), "0") << "no result";
    ASSERT_EQ(Run("obj.GO_depth = 4"), "");
    EXPECT_EQ(Eval("obj.GO_depth"), "nil");
    // Unlike GO_index, neither the getter nor the setter adds the component it lacks.
    EXPECT_EQ(mObject->componentCount(), 0);
    auto* box = mObject->AddComponent<engine::BoxCollider>();
    box->center = {1, 2, 3};
    EXPECT_EQ(Eval("obj.GO_depth"), "3");
    ASSERT_EQ(Run("obj.GO_depth = -5"), "");
    // Only z is written; x and y of the centre stay.
    EXPECT_EQ(box->center, engine::Vector3(1, 2, -5));
}

TEST_F(SceneObjectLib, SelfIsNilUntilTheBindingHasItsTable) {
    EXPECT_EQ(Eval("obj.GO_self"), "nil") << "no binding component";
    auto* binding = mObject->AddComponent<LuaToVariables>();
    EXPECT_EQ(Eval("obj.GO_self"), "nil");
    // A negative m_ref_self means that the table does not exist yet. Reading GO_self leaves it so,
    // and ForLua below builds it.
    EXPECT_LT(binding->m_ref_self, 0) << "not built by the read";
    binding->ForLua();
    ASSERT_GE(binding->m_ref_self, 0);
    EXPECT_EQ(Eval("type(obj.GO_self)"), "table");
    // The table's sceneObject field leads back to the same object, shown by the equal child count.
    EXPECT_EQ(Eval("obj.GO_self.sceneObject.GO_childCount"), std::to_string(mObject->childCount()));
    // rawequal compares the tables themselves and bypasses any __eq metamethod.
    EXPECT_EQ(Eval("rawequal(obj.GO_self, obj.GO_self)"), "true") << "the one table of the binding";
}

TEST_F(SceneObjectLib, OnUpdateStoresAndReleasesTheFunction) {
    ASSERT_EQ(Run("calls = 0; f = function() calls = calls + 1 end; obj.GO_onUpdate = f"), "");
    auto* update = mObject->GetComponent<DovaZur::UpdateComponent>();
    ASSERT_NE(update, nullptr);
    ASSERT_NE(update->fnUpdate, nullptr);
    mRuntime->RunFrame();
    mRuntime->RunFrame();
    EXPECT_EQ(Eval("calls"), "2") << "called every frame";
    // A weak pointer does not keep the LuaFunction alive, so it expires only if the setter dropped
    // the last owner. The script's global f still holds the Lua function itself, which does not
    // matter here.
    std::weak_ptr<vorn::LuaFunction> held = update->fnUpdate;
    ASSERT_EQ(Run("obj.GO_onUpdate = nil"), "");
    EXPECT_EQ(update->fnUpdate, nullptr);
    EXPECT_TRUE(held.expired()) << "the function is released";
    mRuntime->RunFrame();
    EXPECT_EQ(Eval("calls"), "2") << "no calls once cleared";
    // A value that is neither a function nor nil is refused with an error.
    EXPECT_NE(ErrorOf("obj.GO_onUpdate = 5"), "");
    // A component given for the object stands for it, and its component is reused.
    SetGlobal("comp", update);
    // The setter is called directly because comp is a component, passed where the object is
    // expected.
    EXPECT_EQ(Run("M.GO_onUpdate[2](comp, 'GO_onUpdate', function() end)"), "");
    EXPECT_NE(update->fnUpdate, nullptr);
    std::vector<DovaZur::UpdateComponent*> all;
    mObject->GetComponents(all);
    EXPECT_EQ(all.size(), 1u) << "one component, reused";
}

TEST_F(SceneObjectLib, GetComponentByNameTypeAndSelector) {
    // Each place gets its own id, so the id read back tells which object the selector reached: 6
    // for obj, 7 for a and 8 for the leaf.
    mObject->GetChild(0)->AddComponent<DovaZur::GameIndexComponent>()->gameId = 7;
    mObject->GetChild(1)->Find("leaf")->AddComponent<DovaZur::GameIndexComponent>()->gameId = 8;
    auto* own = mObject->AddComponent<DovaZur::GameIndexComponent>();
    own->gameId = 6;
    ASSERT_EQ(Run("T = 'DovaZur.GameIndexComponent'"), "");
    struct Case {
        const char* selector;
        const char* id;
    };
    // Without a selector, or with true, the object itself is searched. A number is a child index
    // with its fraction dropped, so 0.9 means child 0, and a text is a path. Index 3 has no child,
    // and index 2 is c, which lacks the component; both give nil.
    const Case cases[] = {{"", "6"}, {", true", "6"}, {", 0", "7"}, {", 0.9", "7"}, {", 'b/leaf'", "8"},
                          {", 3", "nil"}, {", 'b/none'", "nil"}, {", 2", "nil"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selector);
        // The inner function lets a missing component come out as nil instead of being passed on
        // to the getter, where it would raise an error.
        std::string code = std::string("(function() local g = obj:GO_GetComponent(T") + c.selector +
                           ") return g and M.GO_index[1](g, 'GO_index') end)()";
        EXPECT_EQ(Eval(code), c.id);
    }
    EXPECT_EQ(ErrorOf("obj:GO_GetComponent(T, -1)"), ProgramError("GO_GetComponent : negative child index"));
    // An unknown type name is an error, while a known type that the object lacks gives nil, as
    // with UpdateComponent below.
    EXPECT_NE(ErrorOf("obj:GO_GetComponent('x')").find("bad type name : x"), std::string::npos);
    // A type value, and the engine's own components by their script names.
    LuaRgsHelper::Put<const vorn::Type*>(vorn::Type::Of<DovaZur::GameIndexComponent>());
    lua_setglobal(L, "indexType");
    EXPECT_EQ(Eval("type(indexType)"), "userdata");
    EXPECT_EQ(Eval("M.GO_index[1](obj:GO_GetComponent(indexType, 'b/leaf'), 'GO_index')"), "8");
    mObject->AddComponent<engine::BoxCollider>();
    mObject->AddComponent<engine::Animator>();
    EXPECT_EQ(Eval("obj:GO_GetComponent('Engine.BoxCollider') ~= nil"), "true");
    EXPECT_EQ(Eval("obj:GO_GetComponent('Engine.Animator') ~= nil"), "true");
    EXPECT_EQ(Eval("obj:GO_GetComponent('DovaZur.UpdateComponent')"), "nil");
    EXPECT_EQ(Eval("obj:GO_GetComponent('Engine.Component') ~= nil"), "true") << "a base type matches";
}

TEST_F(SceneObjectLib, EnableAndDeleteComponent) {
    auto* box = mObject->AddComponent<engine::BoxCollider>();
    ASSERT_EQ(Run("obj:GO_EnableComponent('Engine.BoxCollider', false)"), "");
    EXPECT_FALSE(box->enabled());
    // The object has no Animator, and enabling or disabling a missing component is no error.
    ASSERT_EQ(Run("obj:GO_EnableComponent('Engine.BoxCollider', true); obj:GO_EnableComponent('Engine.Animator', false)"),
              "");
    EXPECT_TRUE(box->enabled());
    // The last argument chooses when: false leaves the component in place until the frame ends,
    // true removes it within the call.
    ASSERT_EQ(Run("obj:GO_DeleteComponent('Engine.BoxCollider', false)"), "");
    EXPECT_EQ(mObject->componentCount(), 1) << "at the end of the frame";
    mRuntime->RunFrame();
    EXPECT_EQ(mObject->componentCount(), 0);
    mObject->AddComponent<engine::BoxCollider>();
    ASSERT_EQ(Run("obj:GO_DeleteComponent('Engine.BoxCollider', true); obj:GO_DeleteComponent('Engine.BoxCollider', true)"),
              "");
    EXPECT_EQ(mObject->componentCount(), 0) << "at once; nothing for none";
}

TEST_F(SceneObjectLib, LazyTextureKeepsItsSelectionRulesAndGivesNil) {
    // The result is nil for the object itself, a child and an unmatched path alike, but a negative
    // index still raises its error.
    EXPECT_EQ(Eval("obj:GO_GetWimbLazyTexture()"), "nil");
    EXPECT_EQ(Eval("obj:GO_GetWimbLazyTexture(0)"), "nil");
    EXPECT_EQ(Eval("obj:GO_GetWimbLazyTexture('none')"), "nil");
    EXPECT_EQ(ErrorOf("obj:GO_GetWimbLazyTexture(-2)"),
              ProgramError("GO_GetWimbLazyTexture : negative child index"));
}

TEST_F(SceneObjectLib, AnimationStateMachines) {
    {
        testsupport::LogCapture log;
        ASSERT_EQ(Run("obj:GO_PlayAnimation('run')"), "");
        // A missing Animator is logged here and the script goes on, unlike
        // Animator_GetCurrentStateLength, which raises an error.
        EXPECT_EQ(log.Errors(), std::vector<std::string>{"GO_PlayAnimation err.not find Animator"});
    }
    auto* animator = mObject->AddComponent<engine::Animator>();
    animator->states = {{"run", 1.5}, {"idle", 0.5}};
    // Disabled first, so that the check below shows GO_PlayAnimation turning it on again.
    animator->SetEnabled(false);
    ASSERT_EQ(Run("obj:GO_PlayAnimation('run', 2)"), "");
    EXPECT_TRUE(animator->enabled());
    EXPECT_EQ(animator->rebindCount(), 1);
    EXPECT_EQ(animator->speed, 2.0f);
    EXPECT_EQ(animator->lastPlayed().name, "run");
    // The speed is set on every call: without an argument it goes back to 1 and does not keep the
    // 2 of the call before.
    ASSERT_EQ(Run("obj:GO_PlayAnimation('idle')"), "");
    EXPECT_EQ(animator->speed, 1.0f) << "the default speed";

    // Animator_Stop / Animator_Play: the object's own, or a child's by path.
    auto* childAnimator = mObject->GetChild(1)->Find("leaf")->AddComponent<engine::Animator>();
    ASSERT_EQ(Run("obj:Animator_Stop(); obj:Animator_Stop('b/leaf')"), "");
    EXPECT_FALSE(animator->enabled());
    EXPECT_FALSE(childAnimator->enabled());
    // The state name comes before the path, and only the leaf's Animator starts; the object's own
    // stays stopped.
    ASSERT_EQ(Run("obj:Animator_Play('jump', 'b/leaf')"), "");
    EXPECT_TRUE(childAnimator->enabled());
    EXPECT_EQ(childAnimator->lastPlayed().name, "jump");
    EXPECT_FALSE(animator->enabled());
    EXPECT_NE(ErrorOf("obj:Animator_Play('jump', 'b/none')"), "") << "an unmatched path";
    EXPECT_NE(ErrorOf("obj:Animator_Stop('zzz')"), "");
    {
        testsupport::LogCapture log;
        // A number is no path. The call logs the error and falls back to the object's own
        // Animator.
        ASSERT_EQ(Run("obj:Animator_Play('run', 5)"), "");
        EXPECT_EQ(log.Errors(), std::vector<std::string>{"bad arg 3, need child name."});
        EXPECT_TRUE(animator->enabled()) << "the object's own";
    }

    // By parameter, through the component or its object.
    SetGlobal("anim", animator);
    // Sets the float parameter, then plays the state on layer 0 from the given normalized time,
    // here halfway.
    ASSERT_EQ(Run("S.Animator_PlayByParam(anim, 'speedX', 0.25, 'run', 0.5)"), "");
    EXPECT_EQ(animator->GetFloat("speedX"), 0.25f);
    EXPECT_EQ(animator->lastPlayed().layer, 0);
    EXPECT_EQ(animator->lastPlayed().normalizedTime, 0.5f);
    // 'run' was played last, and its length was given as 1.5 above.
    EXPECT_EQ(Eval("obj:Animator_GetCurrentStateLength()"), "1.5");
    EXPECT_EQ(ErrorOf("obj:GO_GetChild(0):Animator_GetCurrentStateLength()"),
              ProgramError("Animator_GetCurrentStateLength : no Animator"));
}

TEST_F(SceneObjectLib, PlaceholdersRaiseTheirText) {
    // This library alone: the rows whose bodies come from the UI layer keep the fallback.
    for (const char* name : {"GO_TweenPosition", "GO_TweenWimbCoinRoutee"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ErrorOf(std::string("obj:") + name + "()"), ProgramError(std::string(name) + " : not available yet"));
    }
}

TEST(SceneObjectLibBodies, AnUnknownRowCannotTakeABody) {
    // Runs without the fixture, since the row name is refused before any script is involved.
    // GO_Find only serves as a function of the right signature.
    EXPECT_THROW(LuaToSceneObject::SetBody("GO_NoSuchRow", &LuaToSceneObject::GO_Find), std::logic_error);
}

TEST_F(SceneObjectLib, TheClassHoldsItsFunctionsAndPropertiesAndEngineObjectNothing) {
    // Among the names with the two prefixes, a function value counts as a function and anything
    // else as a property, since a property is stored as a getter and setter pair.
    ASSERT_EQ(Run("function Count(m) local f, p = 0, 0\n"
                  "  for k, v in pairs(m) do if type(k) == 'string' and (k:match('^GO_') or k:match('^Animator_')) then\n"
                  "    if type(v) == 'function' then f = f + 1 else p = p + 1 end end end\n"
                  "  return f .. ' ' .. p end"),
              "");
    // 47 functions and 8 properties. Adding or removing a row changes these numbers.
    EXPECT_EQ(Eval("Count(M)"), "47 8");
    // Engine.Object must not carry the rows itself.
    EXPECT_EQ(Eval("Count(getmetatable(Engine.Object))"), "0 0");
    EXPECT_EQ(Eval("M.GO_self[2]"), "nil") << "getter only";
    EXPECT_EQ(Eval("M.GO_childCount[2]"), "nil") << "getter only";
    EXPECT_EQ(Eval("M.GO_onUpdate[1]"), "nil") << "setter only";
    EXPECT_EQ(Eval("type(M.GO_parent[1]) .. type(M.GO_parent[2])"), "functionfunction");
}

TEST_F(SceneObjectLib, ADestroyedObjectIsNoObject) {
    engine::SceneObject* a = mObject->GetChild(0);
    SetGlobal("a", a);
    // The script's global a still refers to the object after this. Functions must then treat it
    // like a missing one, with the same error, and GO_DestroySelf ignores it as it ignores nil.
    engine::Object::DestroyImmediate(a);
    EXPECT_EQ(ErrorOf("a:GO_GetPosition()"), ProgramError("GO_GetPosition : no scene object"));
    EXPECT_EQ(Run("a:GO_DestroySelf()"), "");
}

TEST_F(SceneObjectLib, AddChildSpawnsATemplateUnderTheObject) {
    AddFile("tpl/dot.tpl", R"({"name": "dot", "position": [5, 5], "children": [{"name": "eye"}]})");
    Plumo::AssetBundleManager::Init();
    ASSERT_EQ(Run("d = obj:GO_AddChild('tpl/dot')"), "");
    EXPECT_EQ(mObject->childCount(), 4);
    // The new child is appended after a, b and c, so its index is 3.
    engine::SceneObject* dot = mObject->GetChild(3);
    // The template's own position of (5, 5) is not kept: the child starts at the origin of its
    // parent.
    EXPECT_EQ(dot->transform().localPosition(), engine::Vector3(0, 0, 0));
    EXPECT_EQ(Eval("N(d)"), "dot");
    EXPECT_EQ(Eval("d.GO_childCount"), "1");
    // A template that cannot be found is reported as invalid arguments, and no half-made child is
    // left behind.
    EXPECT_EQ(ErrorOf("obj:GO_AddChild('tpl/none')"), "invalid arguments to method: GO_AddChild");
    EXPECT_EQ(mObject->childCount(), 4);
}

}  // namespace
}  // namespace scriptapitest
