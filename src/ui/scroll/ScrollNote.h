// The demo's note of a scroll frame: it binds the frame's object list and logs what the
// layout parts did, as "[ScrollNote] ..." lines (through AwakeNote, like UiEventNote).
//
// When created it binds `list` (Init) and stacks it (RepositionNow). In the frame after the
// container's stretch (`sticker`) it logs the sticker's size, the delegate label's position
// (`label`), the items and the list; it logs the grid's children (`grid`) once the grid has
// laid out. It logs the list's position at each drag start and finish, and once
// when the list comes to rest after a drag or a wheel step (no momentum, no spring).
//
// Template fields: "sticker", "label", "list", "grid", "view" (references).
#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "ui/scroll/M3UIGrid.h"
#include "ui/scroll/M3UIScrollObjects.h"
#include "ui/scroll/M3UIScrollView.h"
#include "ui/widgets/StretchedSticker.h"

class ScrollNote : public engine::Component {
public:
    static constexpr const char* kTypeName = "ScrollNote";

    engine::Ref<StretchedSticker> sticker;
    engine::Ref<engine::SceneObject> label;
    engine::Ref<M3UIScrollObjects> list;
    engine::Ref<M3UIGrid> grid;
    engine::Ref<M3UIScrollView> view;

    static void Register();
    static void RegisterFields(engine::FieldTable& table);

protected:
    void Awake() override;
    void Update() override;

private:
    void OnStretched();
    void NoteList(const char* what) const;
    void Note(const std::string& line) const;

    bool mStretched = false;
    bool mStretchNoted = false;
    bool mGridNoted = false;
    bool mMoving = false;
};
