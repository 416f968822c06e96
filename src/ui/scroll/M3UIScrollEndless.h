// The endless pager: the content of a scroll view whose side is ScrollLoop. It shows a long
// list of items through SURFACE_NUM slots (ScrollSurface) made from `TemplateSurf`; slots
// that leave the clip area on one side move to the other end of the row with the next item
// index, so any number of items can be browsed. Scrolling moves the pager's children, never
// the pager itself; a slot's place in the view is mBasedOnPos + its local position.
//
// Row position of slot i: Horizontal (mBaseSoftness + i * spacing, 0, z), Vertical (0,
// mBaseSoftness - i * spacing, z), VerticalBottom (0, mBaseSoftness + i * spacing, z). A slot is
// shown while its item index lies in [0, PAGING_NUM). The optional marker child (tag
// "HideWithIn") is shown only while the list has fewer items than slots.
//
// ForceAwake binds the view above (mSegSurf = ceil(spacing / 8), the softness of the view's
// panel on the row's axis, the view's step callback); Init builds the hidden slots "Scroll-i"
// with indexes 0..N-1 without announcing them. Recycling (MoveDrag, after each drag sample,
// momentum step and spring step) turns whole spacings of the accumulated movement into back
// or forward moves of the row's ends; a move whose condition fails empties the accumulator.
// It never runs in paging mode (centerOnChild) or while every item has a slot.
//
// Paging mode: a release springs the page chosen by HorizontalCenterOnChild or
// VerticalCenterOnChild (the neighbouring page once the centred one moved beyond mSegSurf)
// to the centre and reports its index to onDragingPage; VerticalBottom has no paging.
//
// Faults kept safe: slot indexes outside the slot array (SetCenterOnIndex, the page scans up
// to PAGING_NUM - 1) are logged and left out; a count below 0 counts as 0; a slot destroyed
// behind the pager's back is skipped by every step; a jump shows only the slots whose index
// lies in [0, PAGING_NUM).
//
// Template fields: "mSegSurf", "mCenterOnChild", "side" (0 Horizontal, 1 Vertical, 2
// VerticalBottom), "TemplateSurf" ({"asset": name}), "spacing", "SURFACE_NUM", "PAGING_NUM".
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Template.h"
#include "engine/Vector4.h"
#include "platform/ScriptHandles.h"
#include "ui/scroll/M3UIScrollView.h"
#include "ui/scroll/ScrollSurface.h"

class M3UIScrollEndless : public engine::Component, public IScrollPager {
public:
    static constexpr const char* kTypeName = "M3UIScrollEndless";
    static constexpr const char* kHideTag = "HideWithIn";
    static constexpr float kSpringStrength = 13;

    enum class Side : std::uint8_t { Horizontal = 0, Vertical = 1, VerticalBottom = 2 };

    std::int32_t mSegSurf = 70;
    std::int32_t mCenterOnLastIndex = -1;
    bool mCenterOnChild = false;
    Side side = Side::Horizontal;
    engine::StrongRef<engine::Template> TemplateSurf;
    std::int32_t spacing = 210;
    std::int32_t SURFACE_NUM = 0;
    std::vector<engine::Ref<ScrollSurface>> mPagedSlots;
    std::int32_t pagedCar = 0;
    std::int32_t PAGING_NUM = 5;
    std::int32_t mArrangeCapacity = 0;
    engine::Transform* mTrans = nullptr;
    engine::Vector3 mBasedOnDelta{0, 0, 0};
    engine::Vector3 mBasedOnPos{0, 0, 0};
    engine::Vector3 mBasedOnTe{0, 40, 6};
    float mBaseSoftness = 2;
    engine::Ref<engine::SceneObject> mHideWithIn;
    std::function<void(std::int32_t)> onDragingPage;
    engine::Ref<M3UIScrollView> mScroll;

    void ForceAwake();
    void Init();
    void ResetPosition();
    void SetCapacity(std::int32_t maxCount);
    std::int32_t Capa() const { return mArrangeCapacity; }
    std::int32_t GapOnSurf() const { return mSegSurf; }
    void SetGapOnSurf(std::int32_t gap) { mSegSurf = gap; }
    bool centerOnChild() const { return mCenterOnChild; }
    void SetCenterOnChild(bool on);
    const std::vector<engine::Ref<ScrollSurface>>& GetTab() const { return mPagedSlots; }
    static void SetScrollSurface(ScrollSurface* slot, bool shown);

    // IScrollPager
    void SaveBasePosition() override;
    void MoveDrag(const engine::Vector4& clipRegion) override;

    void OnDragScroll(engine::Vector3 delta);
    void SetDragScroll(float delta);
    void SetDragMomentum(float amount);
    void RestrainScroll(std::int32_t index);
    void SetCenterOnIndex(std::int32_t item);
    void OnMomentumFinished();
    // The page choice of paging mode: the closest slot's transform (none when no slot
    // qualifies) and its item index in `page`.
    engine::Transform* HorizontalCenterOnChild(std::int32_t& page);
    engine::Transform* VerticalCenterOnChild(std::int32_t& page);

    engine::Vector3 BasedToPos(const engine::Transform& t) const { return mBasedOnPos + t.localPosition(); }
    engine::Vector3 RowPosition(std::int32_t i, float z) const;
    static std::int32_t IndexCompareFunc(std::int32_t l, std::int32_t r) { return l - r; }

    // The paging callback as a script function: a function becomes the callback (the one it
    // replaces is released); none leaves the current callback in place.
    void SetPageFunction(std::shared_ptr<vorn::LuaFunction> function);

    static void Register();
    static void RegisterFields(engine::FieldTable& table);

protected:
    void OnDestroy() override;

private:
    // Slot i, or none when i lies outside the slot array or the slot was destroyed.
    ScrollSurface* Slot(std::int32_t i) const;
    // The recycling step of the pager's side with the clip region.
    void Recycle(const engine::Vector4& clip);
    // The first slot from i on in cyclic order (dir 1 forward, -1 backward) that is not
    // destroyed; -1 when every slot is.
    std::int32_t LiveFrom(std::int32_t i, std::int32_t dir) const;
    // The moves of the recycling step, of c live slots; `step` leads from a slot to the place
    // of the next higher index, headAt is the head's slot index.
    void BackMove(const ScrollSurface& head, std::int32_t headAt, std::int32_t c, engine::Vector3 step);
    void ForwardMove(const ScrollSurface& tail, std::int32_t headAt, std::int32_t c, engine::Vector3 step);
    // The spring of paging mode towards minus the transform's local position.
    void SpringTo(const engine::Transform& t);
    // The scan of a page choice from slot `from` by `dir` (1 or -1) up to slot `to`
    // inclusive, distances on axis (0 x, 1 y); slots outside the array are left out with a
    // log line.
    engine::Transform* Scan(std::int32_t from, std::int32_t dir, std::int32_t to, int axis, bool activeOnly,
                            std::int32_t& page);

    std::shared_ptr<vorn::LuaFunction> mPageFunction;
    // The nearest child of the last step and the slot marked nearest, so that a step whose
    // nearest child stays the same touches no slot.
    engine::Ref<engine::SceneObject> mNearestChild;
    engine::Ref<ScrollSurface> mNearestSlot;
};
