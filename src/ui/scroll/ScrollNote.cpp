/*
 * Watches a scroll frame and writes its layout and movements to the log. Awake prepares the list
 * and hooks its drag callbacks and the sticker's stretch; Update polls the flags set there, the
 * grid and the view, and writes the notes that are due. The layout notes come once each, while the
 * rest note can come again after each movement.
 */
#include "ui/scroll/ScrollNote.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/AwakeNote.h"
#include "engine/FieldTable.h"
#include "ui/scroll/SpringScroll.h"

namespace {

// 2.99999 lies within 0.0001 of 3 and gives "3"; 12.5 gives "12.50".
std::string Num(float v) {
    // Whole numbers as integers, others with two decimals.
    if (std::fabs(v - std::round(v)) < 1e-4f) return std::to_string(static_cast<long>(std::lround(v)));
    // Only values with a fraction (or NaN and infinity) get here. Floats from 2^23 up have no
    // fraction, so a sign, seven digits and two decimals are the longest text.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", v);
    return buffer;
}

std::string Point(engine::Vector3 p) { return "(" + Num(p.x) + ", " + Num(p.y) + ")"; }

}  // namespace

void ScrollNote::Register() { engine::FieldTable::RegisterComponent<ScrollNote>(kTypeName); }

void ScrollNote::RegisterFields(engine::FieldTable& table) {
    table.Add("sticker", &ScrollNote::sticker);
    table.Add("label", &ScrollNote::label);
    table.Add("list", &ScrollNote::list);
    table.Add("grid", &ScrollNote::grid);
    table.Add("view", &ScrollNote::view);
}

void ScrollNote::Note(const std::string& line) const { engine::AwakeNote::Write("[ScrollNote] " + line); }

void ScrollNote::Awake() {
    if (M3UIScrollObjects* l = list.Get()) {
        l->Init();
        l->RepositionNow();
        // The callbacks are kept by the list, which may outlast this component, so they hold a Ref
        // and check it instead of capturing this.
        engine::Ref<ScrollNote> self(this);
        l->onDragWhenStarted = [self] {
            if (ScrollNote* n = self.Get()) {
                n->NoteList("drag start");
                // Set here as well as in Update, so that a drag which is over before Update next
                // polls the view still gets its rest note.
                n->mMoving = true;
            }
        };
        l->onDragWhenFinished = [self] {
            if (ScrollNote* n = self.Get()) n->NoteList("drag finish");
        };
    }
    if (StretchedSticker* s = sticker.Get()) {
        // Noted in the frame after the stretch, once every listener of the sticker has run.
        engine::Ref<ScrollNote> self(this);
        auto after = [self] {
            if (ScrollNote* n = self.Get()) n->mStretched = true;
        };
        // A sticker that has already started is marked at once. Without a sticker mStretched stays
        // false, and the label and items are not noted.
        if (s->GetIsStarted())
            mStretched = true;
        else
            s->AddOnAfterStretched(after, true, this);
    }
}

void ScrollNote::OnStretched() {
    if (StretchedSticker* s = sticker.Get())
        Note("sticker " + std::to_string(s->rawWidth()) + " x " + std::to_string(s->rawHeight()) + ", pixel size " +
             Num(s->pixelSize()));
    if (engine::SceneObject* l = label.Get()) Note("label at " + Point(l->transform().localPosition()));
    if (M3UIScrollObjects* l = list.Get()) {
        auto& items = l->children();
        std::string line = "items";
        for (std::int32_t i = 0; i < items.Count(); ++i)
            if (const engine::SceneObject* item = items.Item(i).Get())
                line += " " + item->name() + " " + Point(item->transform().localPosition());
        Note(line);
        NoteList("list after layout");
    }
}

void ScrollNote::NoteList(const char* what) const {
    if (const M3UIScrollObjects* l = list.Get())
        Note(std::string(what) + ": list at " + Point(l->transform().localPosition()));
}

void ScrollNote::Update() {
    if (mStretched && !mStretchNoted) {
        mStretchNoted = true;
        OnStretched();
    }
    // Tried again each frame until the grid has both finished its setup and disabled itself.
    if (!mGridNoted)
        if (M3UIGrid* g = grid.Get(); g && g->initDone() && !g->enabled()) {
            mGridNoted = true;
            std::string line = "grid";
            for (engine::Transform* t : g->GetChildList())
                line += " " + t->sceneObject().name() + " " + Point(t->localPosition());
            Note(line);
        }
    M3UIScrollView* v = view.Get();
    if (!v) return;
    const SpringScroll* spring = v->GetComponent<SpringScroll>();
    const bool springing = spring && spring->enabled();
    const bool moving = v->pressed() || v->shouldMoveState() || springing;
    // A press, the view's moving state or an enabled spring keeps mMoving set. The first frame
    // with none of them clears it and logs, so a release that passes into a spring gives one note,
    // at the spring's end.
    if (moving) {
        mMoving = true;
    } else if (mMoving) {
        mMoving = false;
        NoteList("at rest");
    }
}
