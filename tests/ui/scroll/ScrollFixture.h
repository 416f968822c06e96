// A scroll area for the scroll tests, under the toolkit test's UI root (720 x 1280 pixels,
// one unit a pixel, screen centre at the origin): the view at the origin with a clipping
// panel 200 x 400, its object list with three 180 x 100 items at y 150, 50 and -50 (so the
// content spans y -100 to 200), and a forwarder collider over the whole panel.
#pragma once

#include <vector>

#include "engine/BoxCollider.h"
#include "engine/UiPanel.h"
#include "engine/UiSprite.h"
#include "engine/ui/UiTestSupport.h"
#include "ui/scroll/M3UIDragScrollView.h"
#include "ui/scroll/M3UIScrollObjects.h"
#include "ui/scroll/M3UIScrollView.h"
#include "ui/scroll/SpringScroll.h"
#include "ui/scroll/UiScrollParts.h"

namespace scrolltest {

class ScrollFixture : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        UiScrollParts::Register();
        viewObject = engine::SceneObject::Create("view", rootObject);
        panel = viewObject->AddComponent<engine::UiPanel>();
        panel->SetClipping(engine::UiClipping::Clip);
        panel->SetBaseClipRegion({0, 0, 200, 400});
        view = viewObject->AddComponent<M3UIScrollView>();
        listObject = engine::SceneObject::Create("list", viewObject);
        list = listObject->AddComponent<M3UIScrollObjects>();
        for (float y : {150.0f, 50.0f, -50.0f}) Item(y, 100);
        engine::SceneObject* drag = Button("drag", viewObject, 0, 0, 200, 400);
        forwarder = drag->AddComponent<M3UIDragScrollView>();
    }
    // An item of the list at local y, 180 wide and h high (centre pivot).
    engine::SceneObject* Item(float y, int h) {
        engine::SceneObject* item =
            engine::SceneObject::Create("item" + std::to_string(listObject->childCount()), listObject);
        item->transform().SetLocalPosition({0, y, 0});
        auto* sprite = item->AddComponent<engine::UiSprite>();
        sprite->SetDimensions(180, h);
        return item;
    }
    // The list bound to the view, its steps and callbacks noted.
    void Bind() {
        list->Init();
        list->onDragWhenStarted = [this] { ++started; };
        list->onDragWhenFinished = [this] { ++finished; };
    }
    float ListY() const { return listObject->transform().localPosition().y; }
    float ListX() const { return listObject->transform().localPosition().x; }
    // A drag by the first finger from screen (x, y) by (dx, dy) pixels in `steps` frames,
    // then the release (in the frame after the last move).
    void DragBy(float x, float y, float dx, float dy, int steps) {
        input->Touch(0, engine::InputEvent::Action::Began, x, y);
        Frame();
        for (int i = 1; i <= steps; ++i) {
            input->Touch(0, engine::InputEvent::Action::Moved, x + dx * i / steps, y + dy * i / steps);
            Frame();
            movesAfterSample.push_back(view->ConstrainOffset().Magnitude());
        }
        input->Touch(0, engine::InputEvent::Action::Ended, x + dx, y + dy);
        Frame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    engine::SceneObject* viewObject = nullptr;
    engine::SceneObject* listObject = nullptr;
    engine::UiPanel* panel = nullptr;
    M3UIScrollView* view = nullptr;
    M3UIScrollObjects* list = nullptr;
    M3UIDragScrollView* forwarder = nullptr;
    int started = 0;
    int finished = 0;
    std::vector<float> movesAfterSample;
};

}  // namespace scrolltest
