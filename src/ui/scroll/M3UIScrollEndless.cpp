/*
 * Shows a long row of items with a small ring of reused slots, or pages between slots. ForceAwake
 * comes first: it finds the parent view, hooks its drag callback and reads the softness that Init
 * needs to place the slots; SetCapacity then decides which of them show. OnDragScroll moves the
 * children and sums the movement in mBasedOnDelta, and MoveDrag turns whole steps of that sum into
 * slots moved from one end of the ring to the other, with pagedCar marking the head. With centring
 * on, recycling stops and a finished drag springs to the closest slot.
 */
#include "ui/scroll/M3UIScrollEndless.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/FieldTable.h"
#include "engine/UiPanel.h"
#include "foundation/GCOptimize.h"
#include "foundation/SharedList.h"
#include "foundation/log/FWDebugUtil.h"
#include "script/ConvertionDelegate.h"
#include "ui/root/M5UI2DParent.h"
#include "ui/scroll/SpringScroll.h"
#include "ui/tools/M5UITools.h"

namespace {

float Axis(const engine::Vector3& v, int axis) { return axis == 0 ? v.x : v.y; }

}  // namespace

void M3UIScrollEndless::Register() { engine::FieldTable::RegisterComponent<M3UIScrollEndless>(kTypeName); }

void M3UIScrollEndless::RegisterFields(engine::FieldTable& table) {
    table.Add("mSegSurf", &M3UIScrollEndless::mSegSurf);
    table.Add("mCenterOnChild", &M3UIScrollEndless::mCenterOnChild);
    table.Add("side", &M3UIScrollEndless::side);
    table.Add("TemplateSurf", &M3UIScrollEndless::TemplateSurf);
    table.Add("spacing", &M3UIScrollEndless::spacing);
    table.Add("SURFACE_NUM", &M3UIScrollEndless::SURFACE_NUM);
    table.Add("PAGING_NUM", &M3UIScrollEndless::PAGING_NUM);
}

void M3UIScrollEndless::OnDestroy() {
    onDragingPage = nullptr;
    if (mPageFunction) mPageFunction->Dispose();
    mPageFunction = nullptr;
}

// Null stands both for an index outside the array and for a slot that was not made or is
// destroyed.
ScrollSurface* M3UIScrollEndless::Slot(std::int32_t i) const {
    if (i < 0 || i >= static_cast<std::int32_t>(mPagedSlots.size())) return nullptr;
    return mPagedSlots[static_cast<std::size_t>(i)].Get();
}

// With softness 10 and spacing 200, slots 0 and 1 lie at y = -10 and -210 on Vertical, whose base
// is stored negated, at y = 10 and 210 on VerticalBottom and at x = 10 and 210 on Horizontal.
engine::Vector3 M3UIScrollEndless::RowPosition(std::int32_t i, float z) const {
    const float along = static_cast<float>(i) * static_cast<float>(spacing);
    switch (side) {
        case Side::Vertical:
            return {0, mBaseSoftness - along, z};
        case Side::VerticalBottom:
            return {0, mBaseSoftness + along, z};
        case Side::Horizontal:
        default:
            return {mBaseSoftness + along, 0, z};
    }
}

void M3UIScrollEndless::ForceAwake() {
    mTrans = &transform();
    // Replaces the template's value with an eighth of the spacing, rounded up: 400 gives 50. The
    // page scans use it as their threshold for moving on to a neighbour.
    mSegSurf = static_cast<std::int32_t>(std::ceil(static_cast<float>(spacing) * 0.125f));
    mBasedOnPos = mTrans->localPosition();
    mScroll = engine::Ref<M3UIScrollView>(GetComponentInParent<M3UIScrollView>(true));
    M3UIScrollView* view = mScroll.Get();
    if (!view) return;
    view->ForcePreAwake();
    if (const engine::UiPanel* panel = view->panel()) {
        const engine::Vector2 softness = panel->clipSoftness();
        if (side == Side::Horizontal)
            mBaseSoftness = softness.x;
        else if (side == Side::VerticalBottom)
            mBaseSoftness = softness.y;
        else
            mBaseSoftness = -softness.y;
    }
    const engine::Ref<M3UIScrollEndless> self(this);
    view->onDragScroll = [self](engine::Vector3 delta) {
        if (M3UIScrollEndless* pager = self.Get()) pager->OnDragScroll(delta);
    };
}

void M3UIScrollEndless::Init() {
    mTrans = &transform();
    engine::SceneObject& own = sceneObject();
    for (int i = 0; i < own.childCount(); ++i) {
        engine::SceneObject* child = own.GetChild(i);
        // The first child with the tag is the marker; its starting place is kept so that
        // ResetPosition can put it back after drags have moved it.
        if (child && child->CompareTag(kHideTag)) {
            mHideWithIn = engine::Ref<engine::SceneObject>(child);
            mBasedOnTe = child->transform().localPosition();
            break;
        }
    }
    mBasedOnPos = mTrans->localPosition();
    const std::int32_t n = std::max<std::int32_t>(SURFACE_NUM, 0);
    mPagedSlots.assign(static_cast<std::size_t>(n), engine::Ref<ScrollSurface>());
    const engine::Ref<M3UIScrollEndless> alive(this);
    for (std::int32_t i = 0; i < n; ++i) {
        // A slot's OnLoad runs inside the copy and may destroy the pager.
        engine::SceneObject* copy = M5UI2DParent::AddChild(&own, TemplateSurf.Get());
        if (!alive) return;
        // A failed copy leaves an empty entry, so array index, starting item and row place still
        // agree for the slots after it.
        if (!copy) {
            FWDebugUtil::LogError("[M3UIScrollEndless] '{0}' made no slot {1}: no slot template", name(), i);
            continue;
        }
        ScrollSurface* slot = GCOptimize::X_GetComponent<ScrollSurface>(copy);
        if (!slot) {
            FWDebugUtil::LogError("[M3UIScrollEndless] '{0}': the slot template carries no ScrollSurface", name());
            M5UITools::DestroySceneObject(copy);
            continue;
        }
        copy->SetName("Scroll-" + GCOptimize::X_IntToString(i));
        engine::Transform& t = copy->transform();
        t.SetLocalPosition(RowPosition(i, t.localPosition().z));
        slot->SetGid(i);
        slot->WaitForCompletion();
        mPagedSlots[static_cast<std::size_t>(i)] = engine::Ref<ScrollSurface>(slot);
        SetScrollSurface(slot, false);
    }
}

// Call this after moving the pager itself: OnDragScroll adds the saved position to the children's
// when it looks for the nearest one.
void M3UIScrollEndless::SaveBasePosition() { mBasedOnPos = transform().localPosition(); }

// All of this goes back together: an old pagedCar would name a head in the middle of the fresh
// row, and an old sum would count as movement of it. Which slots show is not changed.
void M3UIScrollEndless::ResetPosition() {
    mBasedOnDelta = {0, 0, 0};
    pagedCar = 0;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(mPagedSlots.size()); ++i) {
        ScrollSurface* slot = Slot(i);
        if (!slot) continue;
        engine::Transform& t = slot->transform();
        t.SetLocalPosition(RowPosition(i, t.localPosition().z));
        slot->SetGid(i);
    }
    if (engine::SceneObject* marker = mHideWithIn.Get()) marker->transform().SetLocalPosition(mBasedOnTe);
}

// Before Init there are no slots, so only mArrangeCapacity is stored and PAGING_NUM keeps its
// value. With 5 slots, a count of 3 shows at most slots 0 to 2, plus the marker; a count of 8
// hides the marker.
void M3UIScrollEndless::SetCapacity(std::int32_t maxCount) {
    maxCount = std::max<std::int32_t>(maxCount, 0);
    mArrangeCapacity = maxCount;
    if (mPagedSlots.empty()) return;
    PAGING_NUM = maxCount;
    const std::int32_t slots = static_cast<std::int32_t>(mPagedSlots.size());
    const std::int32_t n = std::min(slots, maxCount);
    for (std::int32_t i = 0; i < slots; ++i)
        if (ScrollSurface* slot = Slot(i)) SetScrollSurface(slot, i < n && slot->gid() < PAGING_NUM);
    engine::SceneObject& own = sceneObject();
    for (int i = 0; i < own.childCount(); ++i)
        if (engine::SceneObject* child = own.GetChild(i); child && child->CompareTag(kHideTag))
            M5UITools::SetActiveSelf(child, n < slots);
}

void M3UIScrollEndless::SetCenterOnChild(bool on) {
    mCenterOnChild = on;
    M3UIScrollView* view = mScroll.Get();
    if (!view) return;
    if (!on) {
        view->onDragFinished = nullptr;
        return;
    }
    const engine::Ref<M3UIScrollEndless> self(this);
    view->onDragFinished = [self] {
        if (M3UIScrollEndless* pager = self.Get()) pager->OnMomentumFinished();
    };
}

void M3UIScrollEndless::SetScrollSurface(ScrollSurface* slot, bool shown) {
    if (slot) M5UITools::SetActive(&slot->sceneObject(), shown);
}

void M3UIScrollEndless::SetDragScroll(float delta) {
    if (M3UIScrollView* view = mScroll.Get()) view->Scroll(delta);
}

void M3UIScrollEndless::SetDragMomentum(float amount) {
    if (M3UIScrollView* view = mScroll.Get()) view->momentumAmount = amount;
}

void M3UIScrollEndless::SetPageFunction(std::shared_ptr<vorn::LuaFunction> function) {
    if (!function) return;
    // Setting the same function again must not dispose of it, as it is about to be wrapped. The
    // member takes its copy before std::move empties the parameter.
    if (mPageFunction && mPageFunction != function) mPageFunction->Dispose();
    mPageFunction = function;
    auto adapter = LuaRgsHelper::MakeDelegateV<std::int32_t>(std::move(function));
    onDragingPage = [adapter](std::int32_t page) { adapter->Invoke(page); };
}

// ---- steps ----

void M3UIScrollEndless::OnDragScroll(engine::Vector3 delta) {
    mBasedOnDelta += delta;
    engine::SceneObject& own = sceneObject();
    // Only the row's axis decides the nearest child, so only its ceiling is taken.
    const int axis = side == Side::Horizontal ? 0 : 1;
    const float base = Axis(mBasedOnPos, axis);
    engine::SceneObject* nearest = nullptr;
    float least = std::numeric_limits<float>::infinity();
    for (int i = 0; i < own.childCount(); ++i) {
        engine::SceneObject* child = own.GetChild(i);
        if (!child) continue;
        // A hidden marker neither moves nor counts. Hidden slots do move, because recycling places
        // a slot relative to its neighbour in the row.
        if (child->CompareTag(kHideTag) && !M5UITools::GetActive(child)) continue;
        engine::Transform& t = child->transform();
        const engine::Vector3 p = t.localPosition() + delta;
        t.SetLocalPosition(p);
        // With base 0, children at -90.4 and 110 compare as 90 and 110, so the first is nearest.
        // On a tie the earlier child wins, as the test is strict.
        const float c = std::fabs(std::ceil(base + Axis(p, axis)));
        if (c < least) {
            least = c;
            nearest = child;
        }
    }
    if (nearest == mNearestChild.Get()) return;
    // The nearest child changed: the slot that was nearest is no longer, and the new child
    // is nearest when it is one of the slots (not the marker).
    mNearestChild = engine::Ref<engine::SceneObject>(nearest);
    ScrollSurface* now = nullptr;
    for (const engine::Ref<ScrollSurface>& ref : mPagedSlots)
        if (ScrollSurface* slot = ref.Get(); slot && &slot->sceneObject() == nearest) now = slot;
    if (ScrollSurface* before = mNearestSlot.Get(); before && before != now) before->SetIsNearest(false);
    if (now) now->SetIsNearest(true);
    mNearestSlot = engine::Ref<ScrollSurface>(now);
}

void M3UIScrollEndless::MoveDrag(const engine::Vector4& clipRegion) {
    if (mCenterOnChild || PAGING_NUM <= SURFACE_NUM) return;
    Recycle(clipRegion);
}

// Tries each slot at most once, beginning with i itself. Adding N keeps the index from going
// negative: with 5 slots, the step back from 0 is 4. The result is -1 when no slot is live.
std::int32_t M3UIScrollEndless::LiveFrom(std::int32_t i, std::int32_t dir) const {
    const std::int32_t N = static_cast<std::int32_t>(mPagedSlots.size());
    for (std::int32_t n = 0; n < N; ++n, i = (N + i + dir) % N)
        if (Slot(i)) return i;
    return -1;
}

void M3UIScrollEndless::Recycle(const engine::Vector4& clip) {
    const std::int32_t N = static_cast<std::int32_t>(mPagedSlots.size());
    const std::int32_t P = PAGING_NUM;
    const float S = static_cast<float>(spacing);
    const int axis = side == Side::Horizontal ? 0 : 1;
    float& a = axis == 0 ? mBasedOnDelta.x : mBasedOnDelta.y;
    std::int32_t k = 0;
    // With spacing 200, a sum of -450 gives k = -2 and leaves -50, since the cast drops the
    // fraction. a refers to the stored sum itself, so the remainder carries over to the next call.
    if (std::fabs(a) > S) {
        k = static_cast<std::int32_t>(a / S);
        a -= static_cast<float>(k) * S;
    }
    // (Without a whole step there is nothing to move: the head and tail are not looked up.)
    if (N < 1 || k == 0) return;
    // Destroyed slots are passed over: the head is the first live slot from pagedCar on, the
    // tail the first live one before it.
    const std::int32_t headAt = LiveFrom(pagedCar, 1);
    if (headAt < 0) return;
    const ScrollSurface* head = Slot(headAt);
    const ScrollSurface* tail = Slot(LiveFrom((N + pagedCar - 1) % N, -1));
    const float half = (axis == 0 ? clip.z : clip.w) * 0.5f;
    const float D = 2 * S;
    // A positive movement brings lower indexes in, except on Vertical, whose indexes grow
    // downwards.
    const bool back = (k > 0) != (side == Side::Vertical);
    const float at = Axis(BasedToPos(back ? tail->transform() : head->transform()), axis);
    // With a region of 600 along the axis and spacing 200, half is 300, so the place must be above
    // 700 or below -700.
    const bool beyond = k > 0 ? at - half > D : half + at < -D;
    // Going back stops at item 0. Going forward, the tail may pass the last item: with P = 10 it
    // can reach 11 at most, and ForwardMove keeps items 10 and 11 hidden.
    const bool room = back ? head->gid() >= 1 : tail->gid() <= P;
    if (!beyond || !room) {
        // A refused step drops the remainder too, so the next one needs more than a full spacing
        // of new movement.
        mBasedOnDelta = {0, 0, 0};
        return;
    }
    engine::Vector3 step{0, 0, 0};
    if (side == Side::Horizontal)
        step.x = S;
    else
        step.y = side == Side::Vertical ? -S : S;
    if (back)
        BackMove(*head, headAt, std::min(std::abs(k), head->gid()), step);
    else
        ForwardMove(*tail, headAt, std::min(std::abs(k), P - tail->gid() + 1), step);
}

// Takes slots from the tail end and puts them before the head. With 5 slots, headAt 2 holding item
// 7 and c = 2, slots 1 and 0 get items 6 and 5 and pagedCar becomes 0. Destroyed slots do not
// count towards c; the loop still ends because the head is live.
void M3UIScrollEndless::BackMove(const ScrollSurface& head, std::int32_t headAt, std::int32_t c,
                                 engine::Vector3 step) {
    const std::int32_t N = static_cast<std::int32_t>(mPagedSlots.size());
    const ScrollSurface* prev = &head;
    std::int32_t at = headAt;
    for (std::int32_t moved = 0; moved < c;) {
        at = (N + at - 1) % N;
        ScrollSurface* slot = Slot(at);
        if (!slot) continue;
        slot->SetGid(prev->gid() - 1);
        slot->transform().SetLocalPosition(prev->transform().localPosition() - step);
        if (slot->gid() >= 0) SetScrollSurface(slot, true);
        prev = slot;
        ++moved;
    }
    pagedCar = at;
}

// The mirror of BackMove: head slots go behind the tail. With 5 slots, headAt 2, tail item 11 and
// c = 2, slots 2 and 3 get items 12 and 13 and pagedCar becomes 4, one past the last slot moved.
// If that slot is destroyed, LiveFrom passes over it.
void M3UIScrollEndless::ForwardMove(const ScrollSurface& tail, std::int32_t headAt, std::int32_t c,
                                    engine::Vector3 step) {
    const std::int32_t N = static_cast<std::int32_t>(mPagedSlots.size());
    const ScrollSurface* prev = &tail;
    std::int32_t at = headAt;
    for (std::int32_t moved = 0; moved < c; at = (at + 1) % N) {
        ScrollSurface* slot = Slot(at);
        if (!slot) continue;
        slot->SetGid(prev->gid() + 1);
        slot->transform().SetLocalPosition(prev->transform().localPosition() + step);
        SetScrollSurface(slot, slot->gid() < PAGING_NUM);
        prev = slot;
        ++moved;
    }
    pagedCar = at;
}

// ---- jumps and paging ----

void M3UIScrollEndless::RestrainScroll(std::int32_t index) {
    const std::int32_t N = static_cast<std::int32_t>(mPagedSlots.size());
    if (N < 1) return;
    const std::int32_t P = PAGING_NUM;
    const std::int32_t half = N / 2;
    const std::int32_t r = P - index;
    SharedList<std::int32_t>* indexes = SharedList<std::int32_t>::GetList();
    // Picks a run of consecutive items that the slots will hold. With 5 slots and 20 items, index
    // 10 gives items 8 to 12, index 1 gives 0 to 4 and index 19 gives 15 to 19.
    if (r < half) {
        for (std::int32_t i = index - 1; i >= P - N; --i) indexes->Add(i);
        for (std::int32_t i = index; i < P; ++i) indexes->Add(i);
    } else if (index < half) {
        for (std::int32_t i = 0; i < N; ++i) indexes->Add(i);
    } else {
        for (std::int32_t i = index - half; i < index - half + N; ++i) indexes->Add(i);
    }
    // The branch for the end of the list adds downwards first (18, 17, 16, 15, then 19), so the
    // items must be sorted before they are matched to the slots in row order from pagedCar on.
    indexes->Sort(&IndexCompareFunc);
    ScrollSurface* target = nullptr;
    for (std::int32_t i = 0; i < N && i < indexes->Count(); ++i) {
        ScrollSurface* slot = Slot((N + i + pagedCar) % N);
        if (!slot) continue;
        const std::int32_t item = indexes->Item(i);
        slot->SetGid(item);
        SetScrollSurface(slot, item >= 0 && item < P);
        if (item == index) target = slot;
    }
    SharedList<std::int32_t>::PutList(indexes);
    // Slot 0 stands in when no live slot received index, for instance when index lies beyond the
    // items.
    if (!target) target = Slot(0);
    M3UIScrollView* view = mScroll.Get();
    if (!view || !target) return;
    view->MoveRelative(engine::Vector3{0, 0, 0} - target->transform().localPosition());
    view->RestrictWithinBounds(true);
    // Cleared last, so that movement gathered up to here does not make the next MoveDrag recycle
    // slots.
    mBasedOnDelta = {0, 0, 0};
}

// The place is negated to bring the slot to the origin and multiplied by the view's scale, so an
// axis with scale 0 does not move: (400, 30) with scale (1, 0) gives (-400, 0).
void M3UIScrollEndless::SpringTo(const engine::Transform& t) {
    M3UIScrollView* view = mScroll.Get();
    if (!view) return;
    const engine::Vector3 offset = engine::Vector3::Scale(engine::Vector3{0, 0, 0} - t.localPosition(), view->scale);
    view->SpringContent(offset, kSpringStrength);
}

// item is an index into the slots, while the callback gets that slot's gid. The index is stored
// before the checks, so even a refused call sets where the next page scan starts.
void M3UIScrollEndless::SetCenterOnIndex(std::int32_t item) {
    mCenterOnLastIndex = item;
    if (SURFACE_NUM < PAGING_NUM) {
        FWDebugUtil::Log("No support SetCenterOnIndex");
        return;
    }
    const ScrollSurface* slot = Slot(item);
    if (!slot) {
        FWDebugUtil::LogWarning("[M3UIScrollEndless] SetCenterOnIndex: no slot {0} on '{1}' ({2} slots); nothing moves",
                                item, name(), static_cast<std::int32_t>(mPagedSlots.size()));
        return;
    }
    const std::int32_t page = slot->gid();
    SpringTo(slot->transform());
    if (onDragingPage) onDragingPage(page);
}

void M3UIScrollEndless::OnMomentumFinished() {
    std::int32_t page = -1;
    const engine::Transform* closest = nullptr;
    if (side == Side::Vertical)
        closest = VerticalCenterOnChild(page);
    else if (side == Side::Horizontal)
        closest = HorizontalCenterOnChild(page);
    if (!closest) return;
    SpringTo(*closest);
    if (onDragingPage) onDragingPage(page);
}

// Looks at the indexes from..to, both included, for the slot closest to the origin along axis, and
// records it in mCenterOnLastIndex for the next page turn. Distances are cut to whole units and
// ties go to the slot met first. Finding none leaves page and the record unchanged.
engine::Transform* M3UIScrollEndless::Scan(std::int32_t from, std::int32_t dir, std::int32_t to, int axis,
                                           bool activeOnly, std::int32_t& page) {
    const std::int32_t N = static_cast<std::int32_t>(mPagedSlots.size());
    engine::Transform* closest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    bool outside = false;
    for (std::int32_t i = from; dir > 0 ? i <= to : i >= to; i += dir) {
        if (i < 0 || i >= N) {
            outside = true;
            continue;
        }
        ScrollSurface* slot = Slot(i);
        if (!slot || (activeOnly && !M5UITools::GetActive(&slot->sceneObject()))) continue;
        const float d = std::floor(std::fabs(Axis(slot->transform().localPosition(), axis)));
        if (d < best) {
            best = d;
            closest = &slot->transform();
            page = slot->gid();
            mCenterOnLastIndex = i;
        }
    }
    if (outside)
        FWDebugUtil::LogWarning(
            "[M3UIScrollEndless] '{0}': the page scan {1}..{2} passes slots it does not have ({3} slots)",
            name(), from, to, N);
    return closest;
}

// The side on which the last centred slot L lies gives the direction. With spacing 400 the
// threshold is 50: at x = -80 the scan starts at L + 1, so the page turns although L is closer; at
// x = -40 it starts at L, which wins.
engine::Transform* M3UIScrollEndless::HorizontalCenterOnChild(std::int32_t& page) {
    const std::int32_t L = mCenterOnLastIndex;
    const std::int32_t P = PAGING_NUM;
    if (L == -1) return Scan(0, 1, P - 1, 0, true, page);
    const ScrollSurface* last = Slot(L);
    if (!last) {
        FWDebugUtil::LogWarning("[M3UIScrollEndless] '{0}': no slot {1} to page from", name(), L);
        return nullptr;
    }
    const float x = last->transform().localPosition().x;
    const float a = std::floor(x);
    std::int32_t start = L;
    if (std::floor(std::fabs(x)) > static_cast<float>(mSegSurf))
        start = a >= 1 ? std::max(0, L - 1) : std::min(P - 1, L + 1);
    return a >= 1 ? Scan(start, -1, 0, 0, true, page) : Scan(start, 1, P - 1, 0, true, page);
}

// y grows upwards while Vertical's indexes grow downwards, so the signs are swapped against the
// horizontal case: with a threshold of 50, y = 80 scans from L + 1 to higher indexes and y = -80
// from L - 1 down to 0.
engine::Transform* M3UIScrollEndless::VerticalCenterOnChild(std::int32_t& page) {
    const std::int32_t L = mCenterOnLastIndex;
    const std::int32_t P = PAGING_NUM;
    if (L == -1) return Scan(0, 1, 0, 1, true, page);
    const ScrollSurface* last = Slot(L);
    if (!last) {
        FWDebugUtil::LogWarning("[M3UIScrollEndless] '{0}': no slot {1} to page from", name(), L);
        return nullptr;
    }
    const float y = last->transform().localPosition().y;
    const float a = std::floor(y);
    const bool moved = std::floor(std::fabs(y)) > static_cast<float>(mSegSurf);
    if (a >= 1) return Scan(moved ? std::min(P - 1, L + 1) : L, 1, P - 1, 1, false, page);
    return Scan(moved ? std::max(0, L - 1) : L, -1, 0, 1, true, page);
}
