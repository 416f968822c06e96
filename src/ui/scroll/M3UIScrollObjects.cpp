/*
 * Keeps a list of child items and scrolls by moving the list object itself, so the items keep
 * their local positions while dragging. Init wires the view's callbacks to this list; each step
 * the view reports then reaches OnDragScroll, which adds it to the list's own position.
 * ResetPosition and RestrainScroll place the list relative to the saved base position, so that
 * base must be set first by Init or SaveBasePosition. The item cache comes from a shared pool and
 * has to be handed back exactly once.
 */
#include "ui/scroll/M3UIScrollObjects.h"

#include <cmath>

#include "engine/FieldTable.h"
#include "engine/UiWidget.h"
#include "foundation/log/FWDebugUtil.h"
#include "ui/tools/NameOrder.h"

void M3UIScrollObjects::Register() { engine::FieldTable::RegisterComponent<M3UIScrollObjects>(kTypeName); }

void M3UIScrollObjects::RegisterFields(engine::FieldTable& table) {
    table.Add("sorted", &M3UIScrollObjects::sorted);
    table.Add("hideInactive", &M3UIScrollObjects::hideInactive);
    table.Add("direction", &M3UIScrollObjects::direction);
    table.Add("padding", &M3UIScrollObjects::padding);
}

M3UIScrollObjects::M3UIScrollObjects() : mChildren(ItemList::GetList()) {}

M3UIScrollObjects::~M3UIScrollObjects() {
    // OnDestroy also returns the list and nulls the pointer. The test here keeps the same list
    // from going back to the pool twice, and still covers an object that never went through
    // OnDestroy.
    if (mChildren) ItemList::PutList(mChildren);
    mChildren = nullptr;
}

void M3UIScrollObjects::OnDestroy() {
    if (mChildren) {
        ItemList::PutList(mChildren);
        mChildren = nullptr;
    }
    onDragWithinBounds = nullptr;
    onDragWhenFinished = nullptr;
    onDragWhenStarted = nullptr;
    onDragAfterRecycle = nullptr;
    ClearScriptFunc();
}

void M3UIScrollObjects::Init() {
    mTrans = &transform();
    mBasedOnPos = mTrans->localPosition();
    mScroll = engine::Ref<M3UIScrollView>(GetComponentInParent<M3UIScrollView>(true));
    M3UIScrollView* view = mScroll.Get();
    // Without a view above, the list keeps its base position and gets no drag callbacks. Later
    // methods test mScroll for this case, so they stay callable.
    if (!view) return;
    view->ForcePreAwake();
    // The callbacks hold a Ref instead of a raw `this`, because the view keeps them and may
    // outlive this list. Each call then checks that the list still exists.
    engine::Ref<M3UIScrollObjects> self(this);
    view->onDragScroll = [self](engine::Vector3 delta) {
        if (M3UIScrollObjects* list = self.Get()) list->OnDragScroll(delta);
    };
    view->onDragStarted = [self] {
        if (M3UIScrollObjects* list = self.Get()) list->OnDragStarted();
    };
    view->onDragFinished = [self] {
        if (M3UIScrollObjects* list = self.Get()) list->OnDragFinished();
    };
}

void M3UIScrollObjects::SaveBasePosition() { mBasedOnPos = transform().localPosition(); }

// Only a non-empty cache counts as built: with no items, every call walks the children again.
// Items added after a successful build stay unseen until the cache is emptied. A call after
// OnDestroy takes a fresh list from the pool, which the destructor returns.
M3UIScrollObjects::ItemList& M3UIScrollObjects::children() {
    if (!mChildren) mChildren = ItemList::GetList();
    if (mChildren->Count() > 0) return *mChildren;
    const engine::SceneObject& self = sceneObject();
    for (int i = 0; i < self.childCount(); ++i) {
        engine::SceneObject* child = self.GetChild(i);
        if (!child || child->CompareTag(kHideTag)) continue;
        if (hideInactive && !child->activeInHierarchy()) continue;
        mChildren->Add(engine::Ref<engine::SceneObject>(child));
    }
    // Entries that read as none sort before live ones and equal to each other, which keeps the
    // order consistent for the sort.
    if (sorted)
        mChildren->Sort([](const engine::Ref<engine::SceneObject>& l, const engine::Ref<engine::SceneObject>& r) {
            const engine::SceneObject* a = l.Get();
            const engine::SceneObject* b = r.Get();
            if (!a || !b) return static_cast<std::int32_t>(a ? 1 : (b ? -1 : 0));
            return NameOrder::Compare(a->name(), b->name());
        });
    return *mChildren;
}

void M3UIScrollObjects::OnDragStarted() {
    if (children().Count() == 0) return;
    if (onDragWhenStarted) onDragWhenStarted();
    if (M3UIScrollView* view = mScroll.Get()) {
        // The cached bounds are dropped first, so the correction below measures the items as they
        // stand at the start of this drag.
        view->ClearBounds();
        view->RestrictWithinBounds(true);
    }
}

void M3UIScrollObjects::OnDragScroll(engine::Vector3 delta) {
    transform().SetLocalPosition(transform().localPosition() + delta);
    if (onDragWithinBounds) onDragWithinBounds();
}

void M3UIScrollObjects::OnDragFinished() {
    if (onDragWhenFinished) onDragWhenFinished();
}

void M3UIScrollObjects::ResetPosition(bool inst) {
    transform().SetLocalPosition(mBasedOnPos);
    if (M3UIScrollView* view = mScroll.Get(); inst && view) view->RestrictWithinBounds(true);
}

// The cache is rebuilt first, so `index` counts the current children. The list moves by the
// opposite of the item's offset: with base y 40 and an item at local y -300, the list goes to y
// 340 and the item lands where the list's origin rests at base. The view may then pull the list
// back if that leaves a gap at an edge.
void M3UIScrollObjects::RestrainScroll(std::int32_t index) {
    if (mChildren) mChildren->Clear();
    ItemList& items = children();
    if (items.Count() == 0) return;
    if (index < 0 || index >= items.Count()) {
        FWDebugUtil::LogWarning("[M3UIScrollObjects] RestrainScroll: no item {0} on '{1}' ({2} items); nothing moves",
                                index, name(), items.Count());
        return;
    }
    const engine::SceneObject* item = items.Item(index).Get();
    if (!item) return;
    transform().SetLocalPosition(mBasedOnPos - item->transform().localPosition());
    if (M3UIScrollView* view = mScroll.Get()) view->RestrictWithinBounds(true);
}

void M3UIScrollObjects::RepositionNow() {
    if (mChildren) mChildren->Clear();
    ItemList& items = children();
    if (items.Count() > 0) RepositionVariableSize(items, padding, direction);
}

void M3UIScrollObjects::RepositionVariableSize(ItemList& list, std::int32_t spacing, Direction direction) {
    const std::int32_t count = list.Count();
    if (count == 0) return;
    SharedList<float>* heights = SharedList<float>::GetList();
    for (std::int32_t i = 0; i < count; ++i) {
        const engine::SceneObject* item = list.Item(i).Get();
        float h = 0;
        if (item) {
            const engine::Transform& t = item->transform();
            // The bounds are taken relative to the item itself, so they leave out its own scale;
            // the next lines multiply it in.
            const engine::Bounds b = engine::UiWidget::CalculateRelativeWidgetBounds(t, t);
            const engine::Vector3 s = t.localScale();
            h = std::ceil(b.max().y * s.y - b.min().y * s.y);
        }
        heights->Add(h);
    }
    const engine::SceneObject* first = list.Item(0).Get();
    const float top = first ? std::ceil(first->transform().localPosition().y) : 0;
    const float gap = static_cast<float>(spacing);
    float sum = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        engine::SceneObject* item = list.Item(i).Get();
        const float offset = i == 0 ? 0 : gap;
        if (item) {
            // Only y changes. Going Down from top 0 with spacing 10 and heights 50 and 30, the
            // first item gets 0 and sum becomes 70, the second gets -70 - 10 = -80 and sum becomes
            // 120, and a third gets -130. Going Up, the same items get 0, 60 and 110. A destroyed
            // item has height 0 but still takes up twice the spacing.
            engine::Vector3 p = item->transform().localPosition();
            p.y = top + (direction == Direction::Up ? sum : -sum) - offset;
            item->transform().SetLocalPosition(p);
        }
        sum += 2 * gap + heights->Item(i);
    }
    SharedList<float>::PutList(heights);
}

// Despite its name, this sets the view's momentumAmount, the factor that decides how much speed a
// drag sample adds. Item spacing is unaffected.
void M3UIScrollObjects::SetDragSvGap(float gap) {
    if (M3UIScrollView* view = mScroll.Get()) view->momentumAmount = gap;
}

void M3UIScrollObjects::SetScriptFunc(const std::string& key, std::shared_ptr<vorn::LuaFunction> function) {
    auto it = callbackFunc.find(key);
    if (it != callbackFunc.end()) {
        // The map owns its functions, so a replaced one is disposed before its entry is
        // overwritten. A null function is stored as well and leaves the key with nothing to call.
        if (it->second) it->second->Dispose();
        it->second = std::move(function);
        return;
    }
    callbackFunc.emplace(key, std::move(function));
}

void M3UIScrollObjects::ClearScriptFunc() {
    for (auto& [key, function] : callbackFunc)
        if (function) function->Dispose();
    callbackFunc.clear();
}
