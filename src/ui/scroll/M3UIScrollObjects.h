// The object list: the content of a scroll view whose side is ScrollUpDown. Its direct
// children are the items; it moves itself by each whole-unit step of the view.
//
// Init binds it: its base position is its local position now, its view the nearest
// M3UIScrollView on its object or above, which is bound (ForcePreAwake) and whose three
// callbacks become this list's OnDragScroll, OnDragStarted and OnDragFinished.
//
// `children` is built on first use and kept until RestrainScroll or RepositionNow empties
// it: the direct children in child order, without those tagged "HideWithIn" and (with
// `hideInactive`) those not active in the hierarchy, sorted by name (NameOrder) with
// `sorted`. Items destroyed meanwhile read as none and are skipped.
//
// RepositionVariableSize stacks items by their measured heights (h = ceil of the widgets'
// bounds in y, scaled by the item's local scale): top = ceil(y of the first item); item i
// gets y = top + (sum for Up, -sum for Down) - offset(i), offset 0 for the first and
// `spacing` after; then sum += 2 * spacing + h(i).
//
// Template fields: "sorted", "hideInactive" (default true), "direction" (0 Down, 1 Up),
// "padding" (integer).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "board/BoardStickerParts.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "foundation/SharedList.h"
#include "platform/ScriptHandles.h"
#include "ui/scroll/M3UIScrollView.h"

class M3UIScrollObjects : public engine::Component, public IBoardScrollObjects {
public:
    static constexpr const char* kTypeName = "M3UIScrollObjects";
    static constexpr const char* kHideTag = "HideWithIn";

    enum class Direction : std::int32_t { Down = 0, Up = 1 };
    using ItemList = SharedList<engine::Ref<engine::SceneObject>>;

    bool sorted = false;
    bool hideInactive = true;
    Direction direction = Direction::Down;
    std::int32_t padding = 0;

    std::function<void()> onDragWithinBounds;
    std::function<void()> onDragWhenFinished;
    std::function<void()> onDragWhenStarted;
    std::function<void()> onDragAfterRecycle;
    std::map<std::string, std::shared_ptr<vorn::LuaFunction>> callbackFunc;

    M3UIScrollObjects();
    ~M3UIScrollObjects() override;

    // IBoardScrollObjects
    void Init() override;
    IBoardScrollView* GetScrollView() const override { return mScroll.Get(); }

    M3UIScrollView* scrollView() const { return mScroll.Get(); }
    engine::Vector3 basedOnPos() const { return mBasedOnPos; }
    // The base position becomes the list object's local position now.
    void SaveBasePosition();

    ItemList& children();

    void OnDragStarted();
    void OnDragScroll(engine::Vector3 delta);
    void OnDragFinished();

    void ResetPosition(bool inst);
    void RestrainScroll(std::int32_t index);
    void RepositionNow();
    static void RepositionVariableSize(ItemList& list, std::int32_t spacing, Direction direction);
    void SetDragSvGap(float gap);

    void SetScriptFunc(const std::string& key, std::shared_ptr<vorn::LuaFunction> function);
    void ClearScriptFunc();

    static void Register();
    static void RegisterFields(engine::FieldTable& table);

protected:
    void OnDestroy() override;

private:
    ItemList* mChildren = nullptr;
    engine::Ref<M3UIScrollView> mScroll;
    engine::Vector3 mBasedOnPos{0, 0, 0};
    engine::Transform* mTrans = nullptr;
};
