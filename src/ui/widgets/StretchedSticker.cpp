#include "ui/widgets/StretchedSticker.h"

#include <utility>

#include "engine/FieldTable.h"

void StretchedSticker::Register() { engine::FieldTable::RegisterComponent<StretchedSticker>(kTypeName); }

void StretchedSticker::RegisterFields(engine::FieldTable& table) {
    table.Add("rawWidth", &StretchedSticker::rawWidth);
    table.Add("runOnlyOnce", &StretchedSticker::runOnlyOnce);
}

void StretchedSticker::AddOnAfterStretched(std::function<void()> callback, bool once) {
    if (callback) mCallbacks.push_back({std::move(callback), once});
}

void StretchedSticker::Stretch(float width) {
    rawWidth = width;
    mIsStarted = true;
    // Run what was there when the stretch began; the one-shot entries leave first, so a
    // callback that adds or stretches again sees a consistent list.
    std::vector<Entry> run = std::move(mCallbacks);
    mCallbacks.clear();
    for (const Entry& e : run)
        if (!e.once) mCallbacks.push_back(e);
    for (const Entry& e : run) e.callback();
}
