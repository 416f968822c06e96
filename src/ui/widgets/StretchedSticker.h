// The stretched sticker: stretches its object to a width and then runs its after-stretch
// callbacks. This is the least record the board's placement needs: the width it stretched
// to, whether its start-up stretch has run, and the callbacks; Stretch runs one stretch.
//
// Template fields: "rawWidth" (number), "runOnlyOnce" (boolean).
#pragma once

#include <functional>
#include <vector>

#include "board/BoardStickerParts.h"
#include "engine/Component.h"

namespace engine {
class FieldTable;
}

class StretchedSticker : public engine::Component, public IStretchedSticker {
public:
    static constexpr const char* kTypeName = "StretchedSticker";

    float rawWidth = 0;
    bool runOnlyOnce = false;

    bool GetIsStarted() const override { return mIsStarted; }
    float GetRawWidth() const override { return rawWidth; }
    bool GetRunOnlyOnce() const override { return runOnlyOnce; }
    void AddOnAfterStretched(std::function<void()> callback, bool once) override;

    // One stretch to `width`: the start-up flag set, then the callbacks in the order added
    // (the one-shot ones dropped). A callback added by a callback waits for the next stretch.
    void Stretch(float width);

    std::size_t callbackCount() const { return mCallbacks.size(); }

    static void Register();
    static void RegisterFields(engine::FieldTable& table);

private:
    struct Entry {
        std::function<void()> callback;
        bool once = false;
    };
    std::vector<Entry> mCallbacks;
    bool mIsStarted = false;
};
