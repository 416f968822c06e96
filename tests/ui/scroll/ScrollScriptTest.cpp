// The scroll surfaces' late-frame calls and the script scroll classes: the module
// "ScrollView", "ScrollEndless", "ScrollObjects" and "ScrollSurface", with their error texts.
#include <string>

#include "engine/Template.h"
#include "engine/UiPanel.h"
#include "engine/UiSprite.h"
#include "ui/script/QvixFixture.h"
#include "ui/scroll/M3SVSettings.h"
#include "ui/scroll/M3UIScrollEndless.h"
#include "ui/scroll/M3UIScrollObjects.h"
#include "ui/scroll/M3UIScrollView.h"
#include "ui/scroll/ScrollSurface.h"
#include "ui/scroll/SpringScroll.h"
#include "ui/scroll/UiScrollParts.h"

namespace scrolltest {
namespace {

// Runs the scroll script classes against small Lua modules that append what they hear to the
// global table calls. Calls() returns those notes joined by "|" and starts afresh, so each check
// sees just the news since the one before. Slots come from a template that names the module, and
// scroll areas are handed to scripts as globals.
class ScrollScriptTest : public qvixtest::QvixFixture {
protected:
    // Components, manifest and sources are all set up before the script side starts. Both modules
    // keep an existing calls table, so loading the second does not wipe the notes of the first.
    // "bare" leaves out OnLoad and OnScrollChanged on purpose.
    void BeforeStart() override {
        QvixFixture::BeforeStart();
        UiScrollParts::Register();
        Manifest(R"({"lua_core": {"files": []}, "panel": {"files": ["lua/src/panel/main"]},
                     "slot": {"files": ["lua/src/slot/main"]}, "bare": {"files": ["lua/src/bare/main"]}})");
        Source("lua/src/slot/main", R"(
            _G.calls = _G.calls or {}
            local function note(s) _G.calls[#_G.calls + 1] = s end
            function OnLoad(self) note('load') end
            function OnScrollChanged(self) note('changed ' .. self.Component.GO_index) end
            function OnScrollNearest(self) note('nearest ' .. self.Component.GO_index) end)");
        Source("lua/src/bare/main", R"(
            _G.calls = _G.calls or {}
            function OnScrollNearest(self) _G.calls[#_G.calls + 1] = 'bare nearest' end)");
    }
    void TearDown() override {
        // The reference is dropped before the base class tears down, so the template is not held
        // beyond the engine it belongs to.
        mSlotTemplate = {};
        QvixFixture::TearDown();
    }

    // Builds the template text around the module name and gives each module its own template name.
    // The member keeps one template at a time, so the returned pointer is borrowed: a later call
    // replaces the reference behind it.
    engine::Template* SlotTemplate(const std::string& addon = "slot") {
        mSlotTemplate = engine::StrongRef<engine::Template>(engine::Template::Load(
            R"({"name": "slot", "components": [{"type": "ScrollSurface", "fields": {"m_addon": ")" + addon + R"("}}]})",
            "slot-" + addon));
        return mSlotTemplate.Get();
    }
    ScrollSurface* MakeSlot(const std::string& addon) {
        engine::SceneObject* object = SlotTemplate(addon)->Instantiate(nullptr);
        return object ? object->GetComponent<ScrollSurface>() : nullptr;
    }
    // A scroll area "area" (settings) over a view of `side` whose content is `content`.
    engine::SceneObject* Area(const std::string& name, M3UIScrollView::SideEffect side, engine::SceneObject*& content) {
        // The chain is area, view, content. The settings on the area point to the content through
        // tabGo, and scripts receive only the area, under its name as a global.
        engine::SceneObject* area = engine::SceneObject::Create(name);
        engine::SceneObject* viewObject = engine::SceneObject::Create("view", area);
        auto* panel = viewObject->AddComponent<engine::UiPanel>();
        panel->SetClipping(engine::UiClipping::Clip);
        panel->SetBaseClipRegion({0, 0, 200, 400});
        viewObject->AddComponent<M3UIScrollView>()->side = side;
        content = engine::SceneObject::Create("content", viewObject);
        area->AddComponent<M3SVSettings>()->tabGo = content;
        PushGlobal(name.c_str(), area);
        return area;
    }

    engine::StrongRef<engine::Template> mSlotTemplate;
};

TEST_F(ScrollScriptTest, ASlotHearsOfItsIndexAndOfBecomingNearestOnceALateFrame) {
    ScrollSurface* slot = MakeSlot("slot");
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(Calls(), "load");
    slot->SetGid(5);
    // The change is judged when the frame comes, against the last index told, not at each call. 0
    // to 5 and back to 0 is therefore no news.
    slot->SetGid(0);  // back to the index it had: nothing to tell
    RunFrames(1);
    EXPECT_EQ(Calls(), "");
    slot->SetGid(5);
    slot->SetGid(6);
    slot->SetIsNearest(true);
    RunFrames(1);
    // Two index changes in a frame make one call with the latest value, and the index news comes
    // before the nearest news.
    EXPECT_EQ(Calls(), "changed 6|nearest 6");
    RunFrames(1);
    EXPECT_EQ(Calls(), "");
    slot->SetIsNearest(false);
    slot->SetIsNearest(true);  // off and on within a frame
    RunFrames(1);
    EXPECT_EQ(Calls(), "");
    slot->SetIsNearest(false);  // not told
    RunFrames(1);
    slot->SetIsNearest(true);
    // ResetItem makes the slot report its index again although it is still 6. The nearest call
    // comes too, because a whole frame passed with the flag off.
    slot->ResetItem();
    RunFrames(1);
    EXPECT_EQ(Calls(), "changed 6|nearest 6");
    // A hidden slot keeps its change until it is shown.
    slot->sceneObject().SetActive(false);
    slot->SetGid(8);
    // Two frames show that the pending change is neither delivered nor lost while the object is
    // inactive.
    RunFrames(2);
    EXPECT_EQ(Calls(), "");
    slot->sceneObject().SetActive(true);
    RunFrames(1);
    EXPECT_EQ(Calls(), "changed 8");
}

// The first frame clears the changed flag even though the script has no function for it, and it
// delivers nothing else. The nearest news is held over, not dropped, and arrives one frame later.
TEST_F(ScrollScriptTest, WithoutOnScrollChangedTheNearestNewsWaitsForTheNextFrame) {
    ScrollSurface* slot = MakeSlot("bare");
    ASSERT_NE(slot, nullptr);
    slot->SetGid(3);
    slot->SetIsNearest(true);
    RunFrames(1);
    EXPECT_EQ(Calls(), "");
    EXPECT_FALSE(slot->changed);
    RunFrames(1);
    EXPECT_EQ(Calls(), "bare nearest");
}

TEST_F(ScrollScriptTest, ThePagerThroughScrollViewAndScrollEndless) {
    engine::SceneObject* content = nullptr;
    Area("area", M3UIScrollView::SideEffect::ScrollLoop, content);
    auto* pager = content->AddComponent<M3UIScrollEndless>();
    // The pager gets a strong reference of its own, so its template does not depend on the
    // fixture's member.
    pager->TemplateSurf = engine::StrongRef<engine::Template>(SlotTemplate());
    pager->SURFACE_NUM = 3;
    PushGlobal("plain", engine::SceneObject::Create("plain"));
    // Run gives an empty string on success, so a failed assert in the script shows up as text
    // here. The lookups give nil, not an error, for an object without settings, for content of the
    // other kind and for a value that is no object.
    ASSERT_EQ(Run(R"(
        p = ScrollView.GetScrollEndless(area)
        assert(ScrollView.GetScrollEndless(plain) == nil and ScrollView.GetScrollObjects(area) == nil)
        assert(ScrollView.GetScrollEndless(5) == nil)
        p:Init()
        p:SetCapacity(10)
        tab = p:GetTab()
        slot1 = tab[1]
        pages = {}
        p.OnDragingPage = function(page) pages[#pages + 1] = page end
        p.OnDragingPage = nil
        ScrollView.SetCardSpacing(area, 300)
        ScrollView.SetScrollWheelFactor(area, 2.5)
        p:SetGapOnSurface(40)
    )"), "");
    EXPECT_EQ(Calls(), "load|load|load");
    // The slot array counts from 0, unlike a Lua table, so its last index is Length - 1 = 2. The
    // error texts below give the index asked for and then the length.
    EXPECT_EQ(Eval("tab.Length .. ' ' .. tab[0].GO_index .. ' ' .. tab[2].GO_index .. ' ' .. p.GO_capa"), "3 0 2 10");
    EXPECT_EQ(ErrorOf("return tab[3]"), "array index out of bounds: 3 3");
    EXPECT_EQ(ErrorOf("return tab[-1]"), "array index out of bounds: -1 3");
    EXPECT_EQ(pager->spacing, 300);
    EXPECT_EQ(pager->mSegSurf, 40);
    // The factor was set through the area but lands on the view, which is found here by going up
    // from the content.
    EXPECT_EQ(content->GetComponentInParent<M3UIScrollView>()->scrollWheelFactor, 2.5f);
    // nil kept the callback.
    ASSERT_TRUE(pager->onDragingPage);
    // Called directly, as a page change would do it, to show that the first function is still the
    // one in place.
    pager->onDragingPage(4);
    EXPECT_EQ(Eval("table.concat(pages, ',')"), "4");
    // A slot gone: not nearest, and its index and ResetItem raise their texts.
    engine::Object::DestroyImmediate(&pager->mPagedSlots[1].Get()->sceneObject());
    EXPECT_EQ(Eval("tostring(slot1:GetIsNearest())"), "false");
    EXPECT_EQ(ErrorOf("return slot1.GO_index"), "invalid arguments to method: ScrollSurface.gid");
    EXPECT_EQ(ErrorOf("slot1:ResetItem()"), "invalid arguments to method: ScrollSurface.ResetItem");
    // A pager gone: the setter's text, and the exception error of the others.
    engine::Object::DestroyImmediate(content);
    EXPECT_EQ(ErrorOf("p.OnDragingPage = function() end"),
              "invalid arguments to method: M3UIScrollEndless.OnDragingPage");
    // rfind with position 0 tests for a prefix, so the rest of the message is left open.
    EXPECT_EQ(ErrorOf("p:SetCapacity(3)").rfind("[SafeCall] : exception", 0), 0u);
}

TEST_F(ScrollScriptTest, TheObjectListsCallbacksAndRestriction) {
    engine::SceneObject* content = nullptr;
    Area("area", M3UIScrollView::SideEffect::ScrollUpDown, content);
    auto* list = content->AddComponent<M3UIScrollObjects>();
    // Two items of height 100 at 150 and 50 make the content span 0 to 200, which just touches the
    // top of the clip area.
    for (float y : {150.0f, 50.0f}) {
        engine::SceneObject* item = engine::SceneObject::Create("item", content);
        item->transform().SetLocalPosition({0, y, 0});
        item->AddComponent<engine::UiSprite>()->SetDimensions(180, 100);
    }
    ASSERT_EQ(Run(R"(
        l = ScrollView.GetScrollObjects(area)
        l:Init()
        started = 0
        l.OnDragWhenStarted = function() started = started + 1 end
        l.OnDragWhenFinished = function() error('finished fails') end
    )"), "");
    ASSERT_TRUE(list->onDragWhenStarted);
    list->onDragWhenStarted();
    // The script function raises an error on purpose; the test getting past this line shows that
    // it does not reach the C++ caller.
    list->onDragWhenFinished();  // a script error is logged, not thrown
    EXPECT_EQ(Eval("started"), "1");
    EXPECT_TRUE(list->callbackFunc.at("OnDragWhenStarted"));
    ASSERT_EQ(Run("l.OnDragWhenStarted = nil"), "");
    EXPECT_FALSE(list->onDragWhenStarted);
    // Setting nil empties the function but keeps its key, since at() would throw for a missing
    // one. This differs from the pager, where nil leaves the old callback.
    EXPECT_FALSE(list->callbackFunc.at("OnDragWhenStarted"));
    // 100 above the clip area: a spring without argument 2, at once with true.
    content->transform().SetLocalPosition({0, 100, 0});
    // The content now spans 100 to 300 against a top edge of 200, hence -100.
    EXPECT_EQ(Eval("l:ConstrainOffset().y"), "-100");
    ASSERT_EQ(Run("l:SetRestrictBounds()"), "");
    // The spring sits on the view's object, the parent of the content. No frame has run since it
    // started, so the content is still at 100.
    const SpringScroll* spring = content->parent()->GetComponent<SpringScroll>();
    ASSERT_NE(spring, nullptr);
    EXPECT_TRUE(spring->enabled());
    EXPECT_EQ(content->transform().localPosition().y, 100);
    // True moves the content by the whole offset within the call, with no frame needed.
    ASSERT_EQ(Run("l:SetRestrictBounds(true)"), "");
    EXPECT_EQ(content->transform().localPosition().y, 0);
    // Wrong selves.
    PushGlobal("plain", engine::SceneObject::Create("plain"));
    // The first text is compared in full and the second by its prefix, because a wrong self
    // reaches the script in two forms: a message naming the method, or the general exception
    // error.
    EXPECT_EQ(ErrorOf("ScrollObjects.ConstrainOffset(plain)"),
              "invalid arguments to method: ScrollObjects.ConstraitOffset");
    EXPECT_EQ(ErrorOf("ScrollObjects.RestrainScroll(plain, 0)").rfind("[SafeCall] : exception", 0), 0u);
}

}  // namespace
}  // namespace scrolltest
