// An endless pager for the pager tests, under the toolkit test's UI root: a ScrollLoop view
// at the origin with a clipping panel 600 x 300 (softness 0), and the pager object below it
// whose slots come from a template carrying a ScrollSurface without an add-on (NewPager
// makes a fresh one). Make binds and builds it; the log, the game's lines too, is captured.
#pragma once

#include <memory>
#include <string>

#include "engine/Template.h"
#include "engine/UiPanel.h"
#include "engine/ui/UiTestSupport.h"
#include "support/TestSupport.h"
#include "ui/scroll/M3UIScrollEndless.h"
#include "ui/scroll/M3UIScrollView.h"
#include "ui/scroll/ScrollSurface.h"
#include "ui/scroll/SpringScroll.h"
#include "ui/scroll/UiScrollParts.h"

namespace scrolltest {

class PagerFixture : public uitest::UiTest {
protected:
    using Side = M3UIScrollEndless::Side;
    static constexpr engine::Vector4 kClip{0, 0, 600, 300};

    void SetUp() override {
        UiTest::SetUp();
        UiScrollParts::Register();
        log = std::make_unique<testsupport::LogCapture>();
        viewObject = engine::SceneObject::Create("view", rootObject);
        panel = viewObject->AddComponent<engine::UiPanel>();
        panel->SetClipping(engine::UiClipping::Clip);
        panel->SetBaseClipRegion(kClip);
        view = viewObject->AddComponent<M3UIScrollView>();
        view->side = M3UIScrollView::SideEffect::ScrollLoop;
        mSlotTemplate = engine::StrongRef<engine::Template>(
            engine::Template::Load(R"({"name": "slot", "components": [{"type": "ScrollSurface"}]})", "slot"));
        NewPager();
    }
    // A new pager object in place of the one there was.
    void NewPager() {
        if (pagerObject) engine::Object::DestroyImmediate(pagerObject);
        pagerObject = engine::SceneObject::Create("pager", viewObject);
        pager = pagerObject->AddComponent<M3UIScrollEndless>();
        pager->TemplateSurf = mSlotTemplate;
    }
    void TearDown() override {
        UiTest::TearDown();
        log.reset();
    }

    // Binds the pager and builds `slots` slots on `side`, then sets the item count.
    void Make(int slots, int items, Side side = Side::Horizontal) {
        pager->side = side;
        pager->SURFACE_NUM = slots;
        pager->ForceAwake();
        pager->Init();
        pager->SetCapacity(items);
    }
    ScrollSurface& SlotAt(int i) const { return *pager->mPagedSlots[static_cast<std::size_t>(i)].Get(); }
    float X(int i) const { return SlotAt(i).transform().localPosition().x; }
    float Y(int i) const { return SlotAt(i).transform().localPosition().y; }
    bool Shown(int i) const { return SlotAt(i).sceneObject().activeSelf(); }
    std::vector<int> Gids() const {
        std::vector<int> gids;
        for (const auto& slot : pager->mPagedSlots) gids.push_back(slot ? slot->gid() : -100);
        return gids;
    }
    int LinesWith(std::string_view part) const { return static_cast<int>(log->LinesWith(part).size()); }

    engine::SceneObject* viewObject = nullptr;
    engine::SceneObject* pagerObject = nullptr;
    engine::UiPanel* panel = nullptr;
    M3UIScrollView* view = nullptr;
    M3UIScrollEndless* pager = nullptr;
    std::unique_ptr<testsupport::LogCapture> log;

private:
    engine::StrongRef<engine::Template> mSlotTemplate;
};

}  // namespace scrolltest
