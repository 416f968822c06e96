/*
 * Lays out the direct children of an object in cells and then shifts the block to suit a pivot.
 * Start, Update, Reposition, AddChild and RemoveChild all end in ResetPosition, which works on a
 * list of children and clears the pending flag. Start and Update disable the component after their
 * layout, so being enabled doubles as the wake-up signal that SetRepositionNow gives. The direct
 * calls leave that state alone.
 */
#include "ui/scroll/M3UIGrid.h"

#include <algorithm>
#include <cmath>

#include "engine/Application.h"
#include "engine/FieldTable.h"
#include "ui/scroll/SpringScroll.h"

void M3UIGrid::Register() { engine::FieldTable::RegisterComponent<M3UIGrid>(kTypeName); }

void M3UIGrid::RegisterFields(engine::FieldTable& table) {
    table.Add("arrangement", &M3UIGrid::arrangement);
    table.Add("pivot", &M3UIGrid::pivot);
    table.Add("maxPerLine", &M3UIGrid::maxPerLine);
    table.Add("cellWidth", &M3UIGrid::cellWidth);
    table.Add("cellHeight", &M3UIGrid::cellHeight);
}

void M3UIGrid::Start() {
    if (!mInitDone) Init();
    Reposition();
    SetEnabled(false);
}

void M3UIGrid::Update() {
    Reposition();
    SetEnabled(false);
}

// Passing false does nothing, so a pending request cannot be withdrawn this way. Enabling the
// component is what lets Update run.
void M3UIGrid::SetRepositionNow(bool value) {
    if (!value) return;
    mReposition = true;
    SetEnabled(true);
}

// Inactive children are left out, so an index in this list can differ from the child's place under
// the object. With the grid itself inactive the list is empty.
std::vector<engine::Transform*> M3UIGrid::GetChildList() const {
    std::vector<engine::Transform*> list;
    const engine::SceneObject& self = sceneObject();
    for (int i = 0; i < self.childCount(); ++i)
        if (engine::SceneObject* child = self.GetChild(i); child && child->activeInHierarchy())
            list.push_back(&child->transform());
    return list;
}

engine::Transform* M3UIGrid::GetChild(std::int32_t index) const {
    const std::vector<engine::Transform*> list = GetChildList();
    if (index < 0 || index >= static_cast<std::int32_t>(list.size())) return nullptr;
    return list[static_cast<std::size_t>(index)];
}

std::int32_t M3UIGrid::GetIndex(const engine::Transform* child) const {
    const std::vector<engine::Transform*> list = GetChildList();
    const auto it = std::find(list.begin(), list.end(), child);
    return it == list.end() ? -1 : static_cast<std::int32_t>(it - list.begin());
}

void M3UIGrid::AddChild(engine::Transform* child, bool /*sort: has no effect*/) {
    if (!child) return;
    child->SetParent(&transform());
    ResetPosition(GetChildList());
}

// Closes the gap by laying out the rest but leaves the child attached: while it stays active under
// the grid, the next Reposition places it again.
bool M3UIGrid::RemoveChild(engine::Transform* child) {
    std::vector<engine::Transform*> list = GetChildList();
    const auto it = std::find(list.begin(), list.end(), child);
    if (!child || it == list.end()) return false;
    list.erase(it);
    ResetPosition(list);
    return true;
}

void M3UIGrid::Reposition() {
    if (engine::Application::isPlaying() && !mInitDone && sceneObject().activeInHierarchy()) Init();
    ResetPosition(GetChildList());
}

void M3UIGrid::ResetPosition(const std::vector<engine::Transform*>& list) {
    mReposition = false;
    std::int32_t x = 0, y = 0, maxX = 0, maxY = 0;
    for (engine::Transform* t : list) {
        if (!t) continue;
        engine::Vector3 p = t->localPosition();
        switch (arrangement) {
            case Arrangement::CellSnap:
                // With cell width 200, x = 290 gives 1.45, rounds to 1 and lands on 200. Testing
                // for a positive size also avoids a division by zero.
                if (cellWidth > 0) p.x = std::nearbyint(p.x / cellWidth) * cellWidth;
                if (cellHeight > 0) p.y = std::nearbyint(p.y / cellHeight) * cellHeight;
                break;
            case Arrangement::Vertical:
                p = {static_cast<float>(y) * cellWidth, -static_cast<float>(x) * cellHeight, p.z};
                break;
            case Arrangement::Horizontal:
            default:
                p = {static_cast<float>(x) * cellWidth, -static_cast<float>(y) * cellHeight, p.z};
                break;
        }
        t->SetLocalPosition(p);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
        // With maxPerLine 3, five items take (x, y) = (0,0), (1,0), (2,0), (0,1), (1,1), so maxX
        // is 2 and maxY is 1. With 0 or less the line does not break.
        if (maxPerLine > 0 && x + 1 >= maxPerLine) {
            x = 0;
            ++y;
        } else {
            ++x;
        }
    }
    mMaxX = maxX;
    mMaxY = maxY;
    if (pivot == engine::UiPivot::TopLeft) return;
    // The pivot's offset with y from the bottom: 1 for the top row, 0.5 middle, 0 bottom.
    const engine::Vector2 po = engine::UiWidget::PivotOffset(pivot);
    const float px = po.x, py = po.y;
    float fx = 0, fy = 0;
    // For those five items in Horizontal, with 200 by 200 cells and px = py = 0.5, fx is 200 and
    // fy is -100; subtracting them moves the first item from (0, 0) to (-200, 100).
    if (arrangement == Arrangement::Horizontal) {
        fx = engine::Lerp(0, static_cast<float>(maxX) * cellWidth, px);
        fy = engine::Lerp(-static_cast<float>(maxY) * cellHeight, 0, py);
    } else {
        fx = engine::Lerp(0, static_cast<float>(maxY) * cellWidth, px);
        fy = engine::Lerp(-static_cast<float>(maxX) * cellHeight, 0, py);
    }
    const engine::SceneObject& self = sceneObject();
    for (int i = 0; i < self.childCount(); ++i) {
        engine::SceneObject* child = self.GetChild(i);
        if (!child) continue;
        if (auto* spring = child->GetComponent<SpringScroll>()) {
            spring->target = spring->target - engine::Vector3{fx, fy, 0};
        } else {
            child->transform().SetLocalPosition(child->transform().localPosition() - engine::Vector3{fx, fy, 0});
        }
    }
}
