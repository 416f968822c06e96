// The scroll view of a scrolled list: the least record the board's placement needs. Its
// `panel` clips the view; SaveBasePosition keeps the panel object's local position, and
// RestrictWithinBounds records each call (the drag and the spring come with the full view).
//
// Template field: "panel" (a reference to a UiPanel).
#pragma once

#include <cstdint>

#include "board/BoardStickerParts.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/UiPanel.h"

class M3UIScrollView : public engine::Component, public IBoardScrollView {
public:
    static constexpr const char* kTypeName = "M3UIScrollView";

    engine::Ref<engine::UiPanel> panel;

    engine::UiPanel* GetPanel() const override { return panel.Get(); }
    void SaveBasePosition() override;
    bool RestrictWithinBounds(bool instant) override;

    // What the calls recorded.
    engine::Vector3 basePosition() const { return mBasePosition; }
    std::int32_t saveCount() const { return mSaveCount; }
    std::int32_t restrictCount() const { return mRestrictCount; }
    bool lastRestrictInstant() const { return mLastInstant; }

    static void Register();
    static void RegisterFields(engine::FieldTable& table);

private:
    engine::Vector3 mBasePosition{0, 0, 0};
    std::int32_t mSaveCount = 0;
    std::int32_t mRestrictCount = 0;
    bool mLastInstant = false;
};
